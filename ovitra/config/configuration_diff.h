#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// One difference between two configurations, by option name: "micr-type", an option of
// the option table, or a switch register ("SWA") whose kept bits differ where no option
// shows it. A value is nothing where that side lacks the option or a list has no selection.
struct OptionDifference {
  std::string name;
  std::optional<std::string> old_value;
  std::optional<std::string> new_value;
  bool secret = false;  // a password: show it masked

  bool operator==(const OptionDifference&) const = default;
};

// What differs from `old_configuration` to `new_configuration`. With `reader_values` the
// comparison is limited to what a reader holds (the document's download option is left out).
std::vector<OptionDifference> DiffConfigurations(const ReaderConfiguration& old_configuration,
                                                 const SettingPresence& old_presence,
                                                 const ReaderConfiguration& new_configuration,
                                                 const SettingPresence& new_presence, bool reader_values);

}  // namespace ovitra
