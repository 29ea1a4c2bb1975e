#include "platform/com_port_numbering.h"

namespace platform {

// POSIX names its serial devices by path; their COM numbers live in the settings.
std::optional<std::string> SystemComPath(int) { return std::nullopt; }
std::optional<int> SystemComNumber(std::string_view) { return std::nullopt; }

}  // namespace platform
