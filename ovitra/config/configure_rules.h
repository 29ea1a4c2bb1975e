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

// Which groups of the Configure dialog's controls a configuration type shows.
struct ConfigureVisibility {
  bool common =
      false;         // SWB, SWC, format code, DOWNload, STX/ESC/ETX, send options, CMC-7, download option, last source
  bool swa = false;  // SWA
  bool tessel_and_cards = false;  // HW, tessel size and buttons, tracks, ID card, EMF detect, card data single
  bool host_port = false;         // host port group, comm mode, invalid command response
  bool cr_and_lf = false;         // <CR>, Trailing <LF>
  bool wedge = false;             // trailing ESC, <ENTER> key, wedge and keypad groups
  bool data_header = false;
  bool y_option = false;
  bool extended_replies = false;  // 'No MICR' response, extended replies
  bool swf = false;               // SWF text, extended status, suppress MICR, MICR scanning, progress messages
  bool more_options = false;

  bool operator==(const ConfigureVisibility&) const = default;
};

// The type 6 rows depend on the reader: SWF options only with presence flag 62 (SWF),
// More Options only with flag 60 (SWD).
ConfigureVisibility ConfigureVisibilityFor(MicrType type, const SettingPresence& presence);

// Before the More Options dialog opens: the fixed MICR IP address, and the DNS addresses
// the reader has, become "0.0.0.0" when they are not valid address texts. A MICR IP
// address the reader lacks keeps its not-present marker, so that it stays absent.
void NormaliseAddressesForMoreOptions(ReaderConfiguration& configuration, const SettingPresence& presence);

}  // namespace ovitra
