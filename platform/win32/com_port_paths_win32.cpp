#include "platform/com_port_numbering.h"

namespace platform {

std::optional<std::string> SystemComPath(int number) {
  // A number outside 1 to kMaxNumber, such as 0, has no path.
  if (number < 1 || number > ComPortNumbering::kMaxNumber) return std::nullopt;
  return "\\\\.\\" + ComName(number);
}

std::optional<int> SystemComNumber(std::string_view path) {
  constexpr std::string_view kDevicePrefix = "\\\\.\\";
  // The prefix is removed once, so both the prefixed and the bare form of a name reach
  // ParseComName.
  if (path.starts_with(kDevicePrefix)) path.remove_prefix(kDevicePrefix.size());
  return ParseComName(path);
}

}  // namespace platform
