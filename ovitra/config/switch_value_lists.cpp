#include "ovitra/config/switch_value_lists.h"

namespace ovitra {

ValueList BaudListFor(std::uint8_t micr_type) {
  if (micr_type == 6) return kImageBaudList;
  return kBaudList;
}

ValueList DataFormatListFor(std::uint8_t micr_type) {
  if (micr_type == 3 || micr_type == 6) return kImageDataFormatList;
  return kDataFormatList;
}

std::array<std::string_view, kCommModes.size()> CommModeTexts() {
  std::array<std::string_view, kCommModes.size()> texts;
  for (std::size_t i = 0; i < kCommModes.size(); ++i) texts[i] = kCommModes[i].text;
  return texts;
}

std::array<std::string_view, kEnterKeys.size()> EnterKeyTexts() {
  std::array<std::string_view, kEnterKeys.size()> texts;
  for (std::size_t i = 0; i < kEnterKeys.size(); ++i) texts[i] = kEnterKeys[i].text;
  return texts;
}

}  // namespace ovitra
