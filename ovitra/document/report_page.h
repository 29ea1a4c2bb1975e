#pragma once

#include <string_view>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/print/display_list.h"

namespace ovitra {

// The configuration report's one page: the document title centred at the top, then the
// report's lines in a 6-inch column centred on the page, a 9.6-inch block centred
// vertically, 16 units apart; the tessel string last, word-wrapped within the column.
print::Page ConfigurationReportPage(std::string_view title, const ReaderConfiguration& configuration,
                                    const SettingPresence& presence, print::PageArea area,
                                    const print::TextMetrics& metrics);

}  // namespace ovitra
