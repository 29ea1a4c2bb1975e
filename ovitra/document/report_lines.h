#pragma once

#include <string>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"

namespace ovitra {

// The lines of the configuration report, "label = value", in report order: every value
// the configuration's reader type has, as far as `presence` says the reader has it, and
// last the tessel string in its spaced form. Passwords appear as asterisks of their length
// unless `show_secrets`.
std::vector<std::string> ConfigurationReportLines(const ReaderConfiguration& configuration,
                                                  const SettingPresence& presence, bool show_secrets = false);

}  // namespace ovitra
