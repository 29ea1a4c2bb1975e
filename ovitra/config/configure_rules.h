#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ovitra/config/micr_type.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// The rules of the Configure dialog that need no window.

inline constexpr std::string_view kBadFormatCodeMessage = "Bad format code entered!";
inline constexpr std::string_view kTypeChangeQuestion =
    "Configuration will be cleared and changed to defaults!  Continue?";
inline constexpr std::string_view kTesselFormatCode = "7700";

// The format code as typed, completed: one character c becomes "0c00", two characters
// cc become "cc00", four are kept when they are good. Nothing (a bad code) for any other
// length, and for four characters whose first two read as a number other than 0 while
// the last two read as 32 or more.
std::optional<std::string> CompleteFormatCode(std::string_view typed);

// The tessel needs the format code "7700": true when the tessel string is not empty and
// the code does not begin with "77".
bool TesselWantsFormatCode(std::string_view tessel, std::string_view format_code);
// The question that offers to change `format_code` to "7700".
std::string TesselFormatCodeQuestion(std::string_view format_code);

// Before the More Options dialog opens: the fixed MICR IP address, and the DNS addresses
// the reader has, become "0.0.0.0" when they are not valid address texts. A MICR IP
// address the reader lacks keeps its not-present marker, so that it stays absent.
void NormaliseAddressesForMoreOptions(ReaderConfiguration& configuration, const SettingPresence& presence);

}  // namespace ovitra
