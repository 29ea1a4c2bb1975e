/*
 * Turns a check set into display-list pages. BuildCheckPage asks PlanCheckPage which bands fall on
 * the requested page, then a CheckPageWriter draws each band (the kind's texts and pictures, the
 * item lines with their Code 128 bars, and the MICR line) and closes the page with a rule and the
 * too-long notice. BuildCheckPages repeats this page by page until a plan reports the set's last
 * page. Texts and pictures inside a band are placed relative to its content origin T, while
 * separator, closing and MICR lines use the running Y from the plan. The date strings come from
 * the one local time passed in, so every page of a run carries the same stamp.
 */
#include "ovitra/quickinit/check_page.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ovitra/quickinit/check_layout.h"
#include "ovitra/quickinit/code128.h"

namespace ovitra {
namespace {

using print::Align;
using print::Box;
using print::FontRole;
using print::Line;
using print::Picture;
using print::Rect;
using print::Text;

constexpr char kCopyrightSign = '\xA9';
constexpr char kCentreMark = '|';
constexpr int kBoxWidth = 420;             // the Kestiv box
constexpr int kLowestClosingLine = -1081;  // no closing line below this
constexpr int kItemTop = 223;              // the first item line, below the band's content origin
constexpr int kBarHeight = 19;
constexpr int kMicrLift = 37;  // the MICR line above the band's lower edge
constexpr int kTwoLineOffset = 6;

// Every Text field not set here keeps its default, so such a text has no clip, unlike the MICR
// line.
Text Written(int x, int y, std::string text, FontRole font, Align align = Align::Left) {
  Text written;
  written.x = x;
  written.y = y;
  written.text = std::move(text);
  written.font = font;
  written.align = align;
  return written;
}

// The format is copied into a std::string because a string_view need not end in a terminator.
// snprintf cuts output longer than 63 characters, so the result always fits the buffer; for
// example, ("Check: %d of %d", 2, 5) gives "Check: 2 of 5".
std::string Format(std::string_view format, int a, int b) {
  std::array<char, 64> buffer{};
  std::snprintf(buffer.data(), buffer.size(), std::string(format).c_str(), a, b);
  return buffer.data();
}

// Writes what a page of checks holds, with the content origin T of the band being drawn.
class CheckPageWriter {
 public:
  // The page top and both date strings are computed once here, so every band on the page shares
  // them.
  CheckPageWriter(const CheckSet& set, print::PageArea area, const print::TextMetrics& metrics,
                  const std::tm& local_time)
      : set_(set),
        area_(area),
        metrics_(metrics),
        top_(CheckPageTop(area)),
        date_line_(CheckDateLine(local_time)),
        footer_(CheckFooter(local_time)) {}

  void Band(const CheckBand& band) {
    // The first band of a page has top equal to top_, so its T is 0; later bands get negative
    // origins.
    const int origin = band.top - top_;  // T
    // The first band gets no separator line; each later band is divided from the one above it by a
    // line at its top.
    if (band.top != top_) page_.Add(Line{0, band.top, area_.right, band.top});
    if (set_.kind != CheckKind::Kestiv && set_.kind != CheckKind::SflWithFc)
      page_.Add(Picture{kReaderPictureId, 687, origin - 50, kReaderPictureSize.width, kReaderPictureSize.height});
    Content(band, origin);
    for (int k = 1; k <= band.items; ++k) {
      // Item k sits 30 units below item k - 1; with T = -275, item 1 is at -498 and item 2 at
      // -528.
      const int y = origin - kItemTop - kItemLineHeight * (k - 1);
      const std::string& item = set_.lines[band.line + static_cast<std::size_t>(k)];
      if (set_.flags.print_text) page_.Add(Written(12, y, item, FontRole::Label));
      Barcode(12, y, item);
    }
    // This is the same height the planner subtracts for the band: a Pictavo band at top 500 with 2
    // items has its lower edge at 500 - 60 - 275 = 165, which puts the MICR line at 202.
    const int lower_edge = band.top - kItemLineHeight * band.items - CheckBandHeight(set_.kind);
    MicrLine(lower_edge + kMicrLift, set_.lines[band.line]);
  }

  // What ends every page: a closing line under the last check and the too-long notice.
  void Close(int y) {
    // The rule is dropped when the running Y has fallen below -1081, but the notice is still
    // placed relative to it.
    if (y >= kLowestClosingLine) page_.Add(Line{0, y, area_.right, y});
    if (set_.too_long.empty()) return;
    std::string notice = "Properties too long to be printed as barcodes: ";
    for (const int number : set_.too_long) notice += std::to_string(number) + ", ";
    // The notice goes 5 units under y, converted into the T frame by subtracting the page top.
    page_.Add(Written(0, y - top_ - 5, notice, FontRole::Label));
  }

  // The page is moved out, so the writer holds nothing useful after this call.
  print::Page Take() { return std::move(page_); }

 private:
  void Content(const CheckBand& band, int t) {
    const CheckTexts& texts = set_.texts;
    const std::string check = Format("Check: %d of %d", band.check_number, set_.check_count);
    const std::string change = std::string("Change Type: ") + (set_.flags.permanent ? "Permanent" : "Temporary");
    switch (set_.kind) {
      case CheckKind::Pictavo:
        MultiLine(FontRole::Title, 12, t - 12, texts.title);
        MultiLine(FontRole::Date, 442, t - 160, footer_);
        page_.Add(Written(592, t - 70, check, FontRole::Label));
        MultiLine(FontRole::Label, 592, t - 125, texts.notes);
        page_.Add(Written(592, t - 185, date_line_, FontRole::Label));
        page_.Add(Written(12, t - 60, change, FontRole::Label));
        if (band.line == 0) {
          MultiLine(FontRole::Label, 12, t - 75, texts.description);
          MultiLine(FontRole::Label, 12, t - 90, set_.format_description);
        }
        break;
      case CheckKind::Sfl:
        MultiLine(FontRole::Title, 12, t - 12, texts.title);
        MultiLine(FontRole::Date, 442, t - 150, footer_);
        page_.Add(Written(592, t - 70, check, FontRole::Label));
        page_.Add(Written(592, t - 175, date_line_, FontRole::Label));
        page_.Add(Written(12, t - 85, change, FontRole::Label));
        MultiLine(FontRole::Label, 12, t - 70, texts.description);
        break;
      case CheckKind::Kestiv:
      case CheckKind::SflWithFc: {
        // The 420-unit box is centred across the printable width; for example, a right edge of 800
        // puts it at x = 190.
        const int box = (area_.right - kBoxWidth) / 2;
        MultiLine(FontRole::Title, 12, t, texts.title);
        const std::string type = "Check Type: " + texts.check_type;
        const std::string revision = "Order Rev#: " + texts.order_rev;
        const int w1 = metrics_.Width(FontRole::Label, type);
        const int w2 = metrics_.Width(FontRole::Label, revision);
        page_.Add(Written(box, t - 39, "Order#: " + texts.order_number, FontRole::Label));
        page_.Add(Written(box, t - 51, type, FontRole::Label));
        // The revision and the check count both end at the box's right edge, because both are
        // placed using the width of the revision text.
        page_.Add(Written(box + kBoxWidth - w2, t - 39, revision, FontRole::Label));
        page_.Add(Written(box + kBoxWidth - w2, t - 51, check, FontRole::Label));
        // Centred in the room between the check type and the order revision.
        const int d = metrics_.Width(FontRole::Description, texts.description);
        // For example, with w1 = 100, w2 = 80 and d = 60, the description starts at box + 100 +
        // 90.
        MultiLine(FontRole::Description, box + w1 + (kBoxWidth - d - w1 - w2) / 2, t - 40, texts.description);
        page_.Add(Box{Rect{box, t - 64, box + kBoxWidth, t - 189}});
        MultiLine(FontRole::Notes, box + kBoxWidth + 8, t - 64, texts.notes);
        page_.Add(Picture{kMakerLogoId, 0, t - 40, kMakerLogoSize.width, kMakerLogoSize.height});
        // This text is printed only when this band's MICR line is the set's last line. For
        // SflWithFc, that band is the FC check.
        if (band.line + 1 >= set_.lines.size()) MultiLine(FontRole::Label, box + 2, t - 66, set_.format_description);
        break;
      }
      case CheckKind::ParseInit: {
        const std::string& line = set_.lines[band.line];
        MultiLine(FontRole::Title, 12, t - 12, texts.title);
        MultiLine(FontRole::Date, 442, t - 150, footer_);
        MultiLine(FontRole::Date, 12, t - 50, texts.description);
        // The backslash makes MultiLine put the MICR data on the line below its label.
        MultiLine(FontRole::Date, 12, t - 150, "MICR DATA is:\\" + line);
        // The eighth character is the action digit; the table entry follows it.
        if (line.size() > 8 && line[7] != '0')
          page_.Add(Written(12, t - 72, "Transit Number: " + line.substr(8, 9), FontRole::Label));
        MultiLine(FontRole::Label, 602, t - 125, texts.notes);
        page_.Add(Written(602, t - 175, date_line_, FontRole::Label));
        break;
      }
      default:  // HW, Calibrate, Monitor Mode, Custom
        MultiLine(FontRole::Title, 12, t - 12, texts.title);
        page_.Add(Written(12, t - 70, date_line_, FontRole::Date));
        MultiLine(FontRole::Date, 12, t - 120, texts.description);
        MultiLine(FontRole::Date, 442, t - 170, footer_);
        break;
    }
  }

  // A text split at backslashes into lines one text height apart. A leading '|' centres
  // every line on the page; a leading copyright sign is raised by a quarter of its height.
  void MultiLine(FontRole font, int x, int y, std::string_view text) {
    // A centred text ignores x and is placed at half the printable width, and so is every one of
    // its lines.
    const bool centred = !text.empty() && text.front() == kCentreMark;
    if (centred) text.remove_prefix(1);
    const int height = metrics_.LineHeight(font);
    bool first = true;
    while (true) {
      // When no backslash is left, find returns npos; capping it at the size makes the last piece
      // take the rest of the text.
      const std::size_t end = std::min(text.find('\\'), text.size());
      std::string_view line = text.substr(0, end);
      int left = x;
      // Only the first line is tested for the sign. It is raised by a quarter of the line height
      // (10 units for a height of 40), and the rest of that line starts after the sign's width.
      if (first && !line.empty() && line.front() == kCopyrightSign) {
        const std::string sign(1, kCopyrightSign);
        page_.Add(Written(x, y + height / 4, sign, font));
        left += metrics_.Width(font, sign);
        line.remove_prefix(1);
      }
      // An empty piece adds no text but still moves y down, so two backslashes in a row leave a
      // blank line.
      if (!line.empty()) {
        if (centred)
          page_.Add(Written(area_.right / 2, y, std::string(line), font, Align::Center));
        else
          page_.Add(Written(left, y, std::string(line), font));
      }
      // An empty text forms a single empty piece and stops here without adding anything.
      if (end == text.size()) break;
      text.remove_prefix(end + 1);
      y -= height;
      first = false;
    }
  }

  // Code 128 bars rising from y; one module is 2 units, or 1 with HiRes.
  void Barcode(int x, int y, std::string_view text) {
    // The element widths run bar, space, bar and so on, starting with a bar. Each element moves x
    // along, but only the even-indexed ones are drawn. For example, widths 2, 1, 2 with module 2
    // give bars 4 units wide at x and at x + 6.
    const auto widths = Code128Widths(text);
    if (!widths) return;  // the builder refuses such items; nothing readable could be drawn
    const int module = set_.flags.hires ? 1 : 2;
    for (std::size_t e = 0; e < widths->size(); ++e) {
      const int width = (*widths)[e] * module;
      if (e % 2 == 0) page_.Add(Box{Rect{x, y + kBarHeight, x + width, y}, true});
      x += width;
    }
  }

  void MicrLine(int y, std::string_view line) {
    // The MICR text is clipped to a strip from 10 units above y to 20 units below it, running from
    // x = 12 to the right edge.
    const std::string shown = MicrFontText(line);
    const Rect clip{12, y + 10, area_.right, y - 20};
    const int centre = area_.right / 2;
    // The two-line form prints the same text twice, 6 units above and below y; for example, y =
    // 202 gives texts at 208 and 196.
    if (set_.flags.two_line_micr) {
      page_.Add(Text{centre, y + kTwoLineOffset, shown, FontRole::Micr, Align::Center, clip});
      page_.Add(Text{centre, y - kTwoLineOffset, shown, FontRole::Micr, Align::Center, clip});
    } else {
      page_.Add(Text{centre, y, shown, FontRole::Micr, Align::Center, clip});
    }
  }

  // The set and the metrics are held by reference and must outlive the writer; BuildCheckPage
  // keeps both alive for the writer's whole life.
  const CheckSet& set_;
  print::PageArea area_;
  const print::TextMetrics& metrics_;
  int top_;
  std::string date_line_;
  std::string footer_;
  print::Page page_;
};

}  // namespace

// For example, "T123U" becomes "A123C". An 'A' or 'C' already in the line is left as it is, so
// after this step it reads the same as a converted symbol.
std::string MicrFontText(std::string_view line) {
  std::string shown(line);
  std::replace(shown.begin(), shown.end(), 'T', 'A');
  std::replace(shown.begin(), shown.end(), 'U', 'C');
  return shown;
}

// strftime returns 0 when the text does not fit, which gives an empty string here; the fixed
// format fits easily in 64 characters.
std::string CheckDateLine(const std::tm& local_time) {
  std::array<char, 64> buffer{};
  const std::size_t length =
      std::strftime(buffer.data(), buffer.size(), "Printed on %m-%d-%Y at %H:%M:%S", &local_time);
  return std::string(buffer.data(), length);
}

// tm_year counts years from 1900, so a value of 126 prints 2026.
std::string CheckFooter(const std::tm& local_time) {
  // Short enough to end before the notes column at 592.
  return std::string(1, kCopyrightSign) + " " + std::to_string(local_time.tm_year + 1900) + " VARNOK";
}

// Close runs with plan.end even when the plan holds no bands, so every built page gets its closing
// rule, unless y is too low, and its notice.
CheckPage BuildCheckPage(const CheckSet& set, print::PageArea area, const print::TextMetrics& metrics, int page,
                         const std::tm& local_time) {
  const CheckPagePlan plan = PlanCheckPage(set, area, page);
  CheckPageWriter writer(set, area, metrics, local_time);
  for (const CheckBand& band : plan.bands) writer.Band(band);
  writer.Close(plan.end);
  return {writer.Take(), plan.last_page};
}

std::vector<print::Page> BuildCheckPages(const CheckSet& set, print::PageArea area, const print::TextMetrics& metrics,
                                         const std::tm& local_time) {
  std::vector<print::Page> pages;
  // Every page holds at least one line of the set, so this many pages always reach its end.
  const int most = static_cast<int>(set.lines.size()) + 1;
  // The loop stops at the first page whose plan names a last page no later than itself; a set
  // whose last page is 3 yields exactly three pages.
  for (int page = 1; page <= most; ++page) {
    CheckPage built = BuildCheckPage(set, area, metrics, page, local_time);
    pages.push_back(std::move(built.page));
    if (built.last_page && *built.last_page <= page) break;
  }
  return pages;
}

}  // namespace ovitra
