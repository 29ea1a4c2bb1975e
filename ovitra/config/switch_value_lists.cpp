/*
 * Chooses the host-port lists for a MICR type and copies the texts out of the comm mode and enter
 * key tables in table order, so a dialog's list index equals the table index that the switch bits
 * hold.
 */
#include "ovitra/config/switch_value_lists.h"

namespace ovitra {

ValueList BaudListFor(MicrType micr_type) {
  // Only PictavoRs232 gets the image baud list; every other type, None included, gets kBaudList.
  if (micr_type == MicrType::PictavoRs232) return kImageBaudList;
  return kBaudList;
}

ValueList DataFormatListFor(MicrType micr_type) {
  if (micr_type == MicrType::KestivRs232 || micr_type == MicrType::PictavoRs232) return kImageDataFormatList;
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
