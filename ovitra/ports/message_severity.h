#pragma once

#include <string_view>

namespace ovitra {

enum class MessageSeverity { kInformation, kWarning, kCritical };

// How grave one of the program's messages is, which picks the icon of its box: a transfer
// that failed part-way, a reader that may hold half a configuration, or work that could
// not be written is critical; what stops an action until the user mends it (no reader,
// no printer, a refused entry, an operation stopped on request) is a warning; the rest
// informs.
// `at_least` raises it where the caller knows more (a download's failure is critical
// whatever words the command layer found for it).
MessageSeverity SeverityOf(std::string_view text, MessageSeverity at_least = MessageSeverity::kInformation);

}  // namespace ovitra
