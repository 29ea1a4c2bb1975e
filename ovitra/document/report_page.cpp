/*
 * Lays out the configuration report as a print::Page. The title is centred, then the report lines
 * in a fixed-width column, one pitch apart. The last line, the tessel string, is word-wrapped in a
 * box below them. Y falls as lines go down the page, starting from a block centred vertically.
 */
#include "ovitra/document/report_page.h"

#include "ovitra/document/report_lines.h"

namespace ovitra {
namespace {

constexpr int kColumnWidth = 600;
constexpr int kBlockHeight = 960;
constexpr int kLinePitch = 16;
constexpr int kTitleY = -20;
constexpr int kTesselGap = 32;  // from the FC line's top to the tessel string's box

}  // namespace

print::Page ConfigurationReportPage(std::string_view title, const ReaderConfiguration& configuration,
                                    const SettingPresence& presence, print::PageArea area,
                                    const print::TextMetrics& metrics) {
  using print::FontRole;
  print::Page page;
  page.Add(print::Text{area.right / 2, kTitleY, std::string(title), FontRole::Report, print::Align::Center, {}});

  // Centres the column: with area.right 850, x is (850 - 600) / 2 = 125.
  const int x = (area.right - kColumnWidth) / 2;
  const int y0 = (area.bottom + kBlockHeight) / 2;
  std::vector<std::string> lines = ConfigurationReportLines(configuration, presence);
  // Taken out of the list so it can be wrapped instead of drawn as one line.
  const std::string tessel_line = std::move(lines.back());  // the last line is the tessel string's
  lines.pop_back();
  int y = y0;
  for (std::string& line : lines) {
    page.Add(print::Text{x, y, std::move(line), FontRole::Report, print::Align::Left, {}});
    y -= kLinePitch;
  }

  // Steps back up to the last line drawn, which is the FC line, because the tessel line was
  // removed.
  const int fc_line_y = y + kLinePitch;
  // The box runs from 32 units below the FC line down to the block's bottom, y0 - 960.
  const print::Rect box{x, fc_line_y - kTesselGap, x + kColumnWidth, y0 - kBlockHeight};
  int line_y = box.top;
  for (std::string& line : print::WrapWords(tessel_line, kColumnWidth, FontRole::Report, metrics)) {
    page.Add(print::Text{x, line_y, std::move(line), FontRole::Report, print::Align::Left, box});
    line_y -= metrics.LineHeight(FontRole::Report);
  }
  return page;
}

}  // namespace ovitra
