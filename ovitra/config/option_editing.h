#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ovitra/config/option_table.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// Options by name over a whole configuration, with the encoding and the entry rules of
// the Configure family of dialogs. The application's MICR type is taken to be the
// configuration's, as it is after the document was opened.

struct OptionValue {
  const OptionInfo* option = nullptr;
  std::string label;                  // as shown for this configuration ("RFU" under the USB KB rule)
  std::optional<std::string> value;   // nothing: a list without a selection, a radio group with none set
  std::vector<std::string> accepted;  // the value texts of a flag, list, radio or source; empty for entries
  std::string accepts;                // the accepted values in words
  bool changeable = true;             // false while another option fixes it (see `fixed_by`)
  std::string fixed_by;               // e.g. "comm-mode", for an option that is not changeable
};

// The options the configuration's MICR type shows, as far as its reader has them
// (`presence`), with their values, in table order.
std::vector<OptionValue> DescribeOptions(const ReaderConfiguration& configuration, const SettingPresence& presence);

// The value of one option, when the configuration has it.
std::optional<OptionValue> DescribeOption(const OptionInfo& option, const ReaderConfiguration& configuration,
                                          const SettingPresence& presence);

// Why the configuration cannot take the option at all (another type, a register or
// setting its reader lacks), or empty.
std::string OptionUnavailable(const OptionInfo& option, const ReaderConfiguration& configuration,
                              const SettingPresence& presence);

struct OptionAssignment {
  std::string name;
  std::string value;  // in the configuration's 8-bit code page
};

struct OptionRefusal {
  std::string name;     // the option refused (or the unknown name)
  std::string message;  // a sentence that names the option and what it accepts
};

// Sets the options as the Configure family would after the same choices: switch options
// are packed by EncodeSwitches (only SWF when only SWF options change) and
// EncodeImageSwitches, the format code is completed, a tessel must pass the editor's
// checks and, when it is not empty, come with a format code beginning with 77 unless the
// same call sets the format code, and entries pass the checks of their dialog. The first
// refusal leaves the configuration exactly as it was.
std::optional<OptionRefusal> SetOptions(ReaderConfiguration& configuration, const SettingPresence& presence,
                                        std::span<const OptionAssignment> assignments);

}  // namespace ovitra
