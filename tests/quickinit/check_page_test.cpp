// Check pages as display lists: copies, bands and pages by kind, and what each check shows.
#include "ovitra/quickinit/check_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ovitra/quickinit/check_set_builder.h"
#include "ovitra/quickinit/code128.h"
#include "tests/print/fixed_metrics.h"

namespace ovitra {
namespace {

using print::Align;
using print::FontRole;
using print::Page;
using print::PageArea;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FixedMetrics;

// US Letter inside quarter-inch margins: the 11-inch page's top is 25 units above the area's.
constexpr PageArea kArea{800, -1050};
// The page's top sits 25 units above the area's top, and y falls as it moves down, so a band of
// height h ends at kTop - h. Rule and text heights below are written from this value.
constexpr int kTop = 25;

// Fixes the print time so the date line on every check is exact. std::tm counts months from zero
// and years from 1900, and the expected date text in the layout test is built from these fields.
std::tm PrintTime() {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 13;
  time.tm_hour = 3;
  time.tm_min = 4;
  time.tm_sec = 5;
  return time;
}

// Builds a cycle of the digits 0 to 9, for example Digits(12) is "012345678901". Only the length
// matters to how SFL data splits into checks.
std::string Digits(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// Applies the Pictavo RS-232 type defaults, then sets the type and a format code of "0100". That
// code is what the layouts show as "Format: 0100".
ReaderConfiguration PictavoConfiguration() {
  ReaderConfiguration configuration;
  SettingPresence presence;
  ApplyTypeDefaults(configuration, MicrType::PictavoRs232, presence);
  configuration.micr_type = MicrType::PictavoRs232;
  configuration.FC = "0100";
  return configuration;
}

// Expects success with an empty message. On a refusal it returns an empty CheckSet, so the later
// assertions fail instead of reading an empty optional.
CheckSet Built(const QuickInitChoices& choices, ReaderConfiguration configuration = PictavoConfiguration()) {
  CheckSetResult result = BuildCheckSet(choices, configuration);
  EXPECT_EQ(result.message, "");
  return result.check_set.value_or(CheckSet{});
}

// Chooses only the kind, so every other choice keeps its default.
QuickInitChoices Kind(CheckKind kind) {
  QuickInitChoices choices;
  choices.kind = kind;
  return choices;
}

// A Pictavo set whose first `items` settings are checked: one check with up to four items.
CheckSet PictavoWithItems(int items) {
  QuickInitChoices choices = Kind(CheckKind::Pictavo);
  choices.micr_line.SWA = true;
  for (int n = 0; n < items; ++n) choices.bar_codes.settings[static_cast<std::size_t>(n)] = true;
  return Built(choices);
}

// The tessel string becomes `tessel_length` digits. Checking the FC box makes the builder add a
// format check and report the kind SflWithFc.
CheckSet Sfl(std::size_t tessel_length, bool with_fc) {
  ReaderConfiguration configuration = PictavoConfiguration();
  configuration.tessel = Digits(tessel_length);
  QuickInitChoices choices = Kind(CheckKind::Sfl);
  choices.micr_line.FC = with_fc;
  return Built(choices, configuration);
}

// Every test lays out into the same Letter area with fixed metrics and the fixed print time, so
// positions and texts can be compared exactly.
std::vector<Page> Pages(const CheckSet& set) {
  return BuildCheckPages(set, kArea, FixedMetrics(), PrintTime());
}

// Keeps the page's texts in the font `font`, in drawing order.
std::vector<const print::Text*> TextsIn(const Page& page, FontRole font) {
  std::vector<const print::Text*> texts;
  for (const print::Text* text : page.Texts())
    if (text->font == font) texts.push_back(text);
  return texts;
}

// The MICR-font strings of a page, one per drawn MICR line, in drawing order.
std::vector<std::string> MicrLines(const Page& page) {
  std::vector<std::string> lines;
  for (const print::Text* text : TextsIn(page, FontRole::Micr)) lines.push_back(text->text);
  return lines;
}

// The texts that begin with `start`, in drawing order.
std::vector<std::string> TextsStarting(const Page& page, std::string_view start) {
  std::vector<std::string> found;
  for (const print::Text* text : page.Texts())
    if (text->text.starts_with(start)) found.push_back(text->text);
  return found;
}

// Returns the first text equal to `text`, or nullptr. Callers assert it is not null before reading
// it.
const print::Text* FindText(const Page& page, std::string_view text) {
  for (const print::Text* t : page.Texts())
    if (t->text == text) return t;
  return nullptr;
}

// The y of every line drawn across the page.
std::vector<int> RuleHeights(const Page& page) {
  std::vector<int> heights;
  for (const print::Item& item : page.items) {
    if (const auto* line = std::get_if<print::Line>(&item)) {
      // Each rule must span the whole width and be horizontal, otherwise the test fails here
      // rather than comparing heights.
      EXPECT_EQ(line->x1, 0);
      EXPECT_EQ(line->x2, kArea.right);
      EXPECT_EQ(line->y1, line->y2);
      heights.push_back(line->y1);
    }
  }
  return heights;
}

// Only filled boxes are barcode bars. Unfilled boxes, such as the frame on Kestiv checks, are left
// out.
std::vector<print::Rect> Bars(const Page& page) {
  std::vector<print::Rect> bars;
  for (const print::Item& item : page.items) {
    if (const auto* box = std::get_if<print::Box>(&item); box != nullptr && box->filled) bars.push_back(box->rect);
  }
  return bars;
}

// A calibrate check has no items, so its band is 275 units. The four copies end at 275, 550, 825
// and 1100 units below kTop.
TEST(CheckPages, ACalibrateCheckFillsOnePageWithFourCopiesBetweenRules) {
  const std::vector<Page> pages = Pages(Built(Kind(CheckKind::Calibrate)));
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_THAT(MicrLines(pages[0]), ElementsAre("$$7011$", "$$7011$", "$$7011$", "$$7011$"));
  // Separators between neighbours, then the closing rule under the fourth copy.
  EXPECT_THAT(RuleHeights(pages[0]), ElementsAre(kTop - 275, kTop - 550, kTop - 825, kTop - 1100));
  std::vector<int> micr_heights;
  for (const print::Text* micr : TextsIn(pages[0], FontRole::Micr)) micr_heights.push_back(micr->y);
  // Each copy's MICR line sits 37 units above the rule that closes its band.
  EXPECT_THAT(micr_heights, ElementsAre(kTop - 275 + 37, kTop - 550 + 37, kTop - 825 + 37, kTop - 1100 + 37));
}

TEST(CheckPages, ASingleCheckWithItemsHasFewerCopies) {
  // Pairs of item count and expected copies. Below kTop there are 1075 units down to the area's
  // bottom at -1050. One item gives a 305-unit band, and three bands (915) fit while four do not.
  // Three items give 365, so two bands (730) fit while three (1095) do not.
  const std::pair<int, std::size_t> cases[] = {{1, 3}, {2, 3}, {3, 2}, {4, 2}};
  for (const auto& [items, copies] : cases) {
    SCOPED_TRACE(items);
    const CheckSet set = PictavoWithItems(items);
    ASSERT_EQ(set.check_count, 1);
    const std::vector<Page> pages = Pages(set);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(MicrLines(pages[0]), std::vector<std::string>(copies, MicrFontText(set.lines[0])));
    // Every copy prints every item, as text over its barcode.
    std::vector<std::string> expected_items;
    for (std::size_t copy = 0; copy < copies; ++copy)
      for (int k = 1; k <= items; ++k) expected_items.push_back(set.lines[static_cast<std::size_t>(k)]);
    std::vector<std::string> printed_items;
    for (const print::Text* text : TextsIn(pages[0], FontRole::Label))
      if (text->x == 12 && text->text.find('=') != std::string::npos) printed_items.push_back(text->text);
    EXPECT_EQ(printed_items, expected_items);
    // Bands grow by 30 units an item line.
    const int band = 275 + 30 * items;
    std::vector<int> rules;
    for (std::size_t copy = 1; copy <= copies; ++copy) rules.push_back(kTop - band * static_cast<int>(copy));
    // For these four cases the lowest expected rule is -980, with two items, so the pop does not
    // happen here.
    if (rules.back() < -1081) rules.pop_back();  // no closing rule that low
    EXPECT_EQ(RuleHeights(pages[0]), rules);
  }
}

TEST(CheckPages, ANineCheckSflSetPrintsThreeChecksAPageNumberedOneToNine) {
  // 42 tessel characters fill one SFL check, so 378 characters make nine checks. Their 260-unit
  // bands place three on each page.
  const CheckSet set = Sfl(9 * 42, false);
  ASSERT_EQ(set.check_count, 9);
  const std::vector<Page> pages = Pages(set);
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    std::vector<std::string> expected_micr, expected_numbers;
    for (std::size_t c = 3 * p; c < 3 * p + 3; ++c) {
      expected_micr.push_back(MicrFontText(set.lines[c]));
      expected_numbers.push_back("Check: " + std::to_string(c + 1) + " of 9");
    }
    EXPECT_EQ(MicrLines(pages[p]), expected_micr);
    EXPECT_EQ(TextsStarting(pages[p], "Check: "), expected_numbers);
    EXPECT_THAT(RuleHeights(pages[p]), ElementsAre(kTop - 260, kTop - 520, kTop - 780));
  }
  // The MICR line shows the transit symbol for its 'T'.
  EXPECT_EQ(MicrLines(pages[0])[0].substr(6, 1), "A");
}

TEST(CheckPages, AnSflSetWithItsFcCheckPrintsEachCheckFourTimesOnAPageOfItsOwn) {
  // 43 characters make two SFL checks, and the FC box adds the format check, giving three lines.
  // Each line gets a page with four copies, numbered out of 3.
  const CheckSet set = Sfl(43, true);
  ASSERT_EQ(set.kind, CheckKind::SflWithFc);
  ASSERT_EQ(set.lines.size(), 3u);
  const std::vector<Page> pages = Pages(set);
  ASSERT_EQ(pages.size(), 3u);
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(MicrLines(pages[p]), std::vector<std::string>(4, MicrFontText(set.lines[p])));
    EXPECT_EQ(TextsStarting(pages[p], "Check: "),
              std::vector<std::string>(4, "Check: " + std::to_string(p + 1) + " of 3"));
    // The format description belongs to the FC check alone.
    EXPECT_EQ(TextsStarting(pages[p], "Format: 0100").size(), p == 2 ? 4u : 0u);
  }
}

// With two-line MICR each copy draws its MICR text twice. One sits 6 units above and one 6 units
// below the usual place, both centred and clipped to the same rectangle.
TEST(CheckPages, TwoLineMicrPrintsEachMicrLineTwiceTwelveHundredthsApart) {
  QuickInitChoices choices = Kind(CheckKind::Hw);
  choices.flags.two_line_micr = true;
  const std::vector<Page> pages = Pages(Built(choices));
  ASSERT_EQ(pages.size(), 1u);
  const auto micr = TextsIn(pages[0], FontRole::Micr);
  ASSERT_EQ(micr.size(), 8u);
  for (std::size_t copy = 0; copy < 4; ++copy) {
    SCOPED_TRACE(copy);
    // The single-line MICR position of this copy, as in the calibrate test: 37 units above its
    // band's closing rule.
    const int line = kTop - 275 * static_cast<int>(copy + 1) + 37;
    EXPECT_EQ(micr[2 * copy]->y, line + 6);
    EXPECT_EQ(micr[2 * copy + 1]->y, line - 6);
    for (const print::Text* text : {micr[2 * copy], micr[2 * copy + 1]}) {
      EXPECT_EQ(text->text, micr[0]->text);
      EXPECT_EQ(text->x, kArea.right / 2);
      EXPECT_EQ(text->align, Align::Center);
      // The clip runs from 10 units above the usual MICR line to 20 below it, and from the left
      // content edge to the right edge of the area.
      EXPECT_EQ(text->clip, (print::Rect{12, line + 10, kArea.right, line - 20}));
    }
  }
  EXPECT_NE(micr[0]->text.find('C'), std::string::npos) << "the on-us symbol for 'U'";
}

TEST(CheckPages, BarcodesAreModulesOfTwoUnitsOrOneWithHiRes) {
  for (const bool hires : {false, true}) {
    SCOPED_TRACE(hires);
    QuickInitChoices choices = Kind(CheckKind::Pictavo);
    choices.flags.hires = hires;
    choices.bar_codes.settings[36] = true;
    const CheckSet set = Built(choices);
    const std::vector<Page> pages = Pages(set);
    const std::vector<print::Rect> bars = Bars(pages.at(0));
    const std::vector<int> widths = Code128Widths(set.lines.at(1)).value();
    const int module = hires ? 1 : 2;
    // The first copy's bars: rising 19 units from the item line, 12 units from the left.
    const int y = kTop - 25 - 223;
    int x = 12;
    std::vector<print::Rect> expected;
    for (std::size_t e = 0; e < widths.size(); ++e) {
      // Even-indexed widths are bars and become filled rectangles. Odd ones are spaces, and they
      // only move x forward.
      if (e % 2 == 0) expected.push_back({x, y + 19, x + widths[e] * module, y});
      x += widths[e] * module;
    }
    // Later copies draw their own barcodes, so only the leading bars are compared with the first
    // copy's.
    ASSERT_GE(bars.size(), expected.size());
    EXPECT_EQ(std::vector<print::Rect>(bars.begin(), bars.begin() + static_cast<long>(expected.size())), expected);
  }
}

// The print_text flag only decides whether the item's text is drawn. The barcode is drawn in both
// cases.
TEST(CheckPages, ItemTextsArePrintedOnlyWithPrintText) {
  for (const bool print_text : {true, false}) {
    QuickInitChoices choices = Kind(CheckKind::Pictavo);
    choices.flags.print_text = print_text;
    choices.bar_codes.settings[36] = true;
    const CheckSet set = Built(choices);
    const Page page = Pages(set).at(0);
    EXPECT_EQ(FindText(page, set.lines[1]) != nullptr, print_text);
    EXPECT_FALSE(Bars(page).empty());
  }
}

// Settings 20 and 23 hold 31 and 40 characters, more than the 30 a normal barcode item carries.
// The builder leaves them out and lists them in too_long.
TEST(CheckPages, SnippetsLeftOutAreNamedUnderTheChecks) {
  ReaderConfiguration configuration = PictavoConfiguration();
  configuration.settings.SetText(20, std::string(31, 'a'));
  configuration.settings.SetText(23, std::string(40, 'b'));
  QuickInitChoices choices = Kind(CheckKind::Pictavo);
  choices.bar_codes.settings[20] = choices.bar_codes.settings[23] = true;
  const CheckSet set = Built(choices, configuration);
  ASSERT_EQ(set.too_long, (std::vector<int>{20, 23}));
  const Page page = Pages(set).at(0);
  const print::Text* notice = FindText(page, "Properties too long to be printed as barcodes: 20, 23, ");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->x, 0);
  // The expected y is -1105, which is 5 units below the fourth band's closing rule measured from
  // the content origin.
  EXPECT_EQ(notice->y, (kTop - 4 * 275) - kTop - 5);  // under the fourth copy
}

// Where each kind writes what, relative to the band's content origin (25 units below the top).
TEST(CheckPages, EachKindWritesItsTextsWhereItsLayoutSays) {
  // One expected text: its string, its x, its depth below the content origin and its font.
  struct Placed {
    std::string text;
    int x;
    int offset;  // below the content origin
    FontRole font;
  };
  QuickInitChoices hw = Kind(CheckKind::Hw);
  hw.texts.title = "TITLE";
  hw.texts.description = "SET HW00000000";
  QuickInitChoices parse = Kind(CheckKind::ParseInit);
  parse.parse_action = ParseAction::AddChange;
  parse.parse_text = "123456789";
  parse.texts.notes = "Rev: 5.0";
  QuickInitChoices pictavo = Kind(CheckKind::Pictavo);
  pictavo.micr_line.FC = true;
  pictavo.texts.description = "SWITCHES";
  // The notes hold two backslashes, which split them into the lines "Rev: R01" and "File: ",
  // expected at 125 and 149 below the origin.
  pictavo.texts.notes = "Rev: R01\\\\File: ";
  pictavo.flags.permanent = false;
  QuickInitChoices sfl = Kind(CheckKind::Sfl);
  sfl.texts.description = "CONFIGURATION";
  // The date line built from the PrintTime fields, with the month shown counting from one.
  const std::string date = "Printed on 12-13-2026 at 03:04:05";
  // The footer's first byte is drawn as its own text and raised. The rest is drawn 7 units to its
  // right, so the cases below look each part up separately.
  const std::string footer = "\xA9 2026 VARNOK";
  const std::pair<QuickInitChoices, std::vector<Placed>> cases[] = {
      {hw,
       {{"TITLE", 12, 12, FontRole::Title},
        {date, 12, 70, FontRole::Date},
        {"SET HW00000000", 12, 120, FontRole::Date},
        {"\xA9", 442, 170 - 5, FontRole::Date},  // raised a quarter of its height
        {footer.substr(1), 442 + 7, 170, FontRole::Date}}},
      {parse,
       {{"Check Type: Clear Table", 12, 50, FontRole::Date},
        {"MICR DATA is:", 12, 150, FontRole::Date},
        {"Transit Number: 123456789", 12, 72, FontRole::Label},
        {"Rev: 5.0", 602, 125, FontRole::Label},
        {date, 602, 175, FontRole::Label}}},
      {pictavo,
       {{"Change Type: Temporary", 12, 60, FontRole::Label},
        {"Check: 1 of 1", 592, 70, FontRole::Label},
        {"SWITCHES", 12, 75, FontRole::Label},
        {"Format: 0100", 12, 90, FontRole::Label},
        {"Rev: R01", 592, 125, FontRole::Label},
        {"File: ", 592, 149, FontRole::Label},
        {date, 592, 185, FontRole::Label},
        {footer.substr(1), 442 + 7, 160, FontRole::Date}}},
      {sfl,
       {{"CONFIGURATION", 12, 70, FontRole::Label},
        {"Change Type: Permanent", 12, 85, FontRole::Label},
        {"Check: 1 of 1", 592, 70, FontRole::Label},
        {date, 592, 175, FontRole::Label}}},
  };
  for (const auto& [choices, placed] : cases) {
    SCOPED_TRACE(static_cast<int>(choices.kind));
    ReaderConfiguration configuration = PictavoConfiguration();
    // A three-character tessel string keeps the SFL case to a single check.
    configuration.tessel = "001";
    CheckSet set = Built(choices, configuration);
    // The description is replaced on the built set, so the test places a known ParseInit
    // description without going through the dialog.
    if (choices.kind == CheckKind::ParseInit) set.texts.description = "Check Type: Clear Table";
    const Page page = Pages(set).at(0);
    for (const Placed& p : placed) {
      SCOPED_TRACE(p.text);
      const print::Text* text = FindText(page, p.text);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(text->x, p.x);
      // The expression reduces to -offset, because the content origin lies exactly kTop below the
      // page top.
      EXPECT_EQ(text->y, kTop - kTop - p.offset);
      EXPECT_EQ(text->font, p.font);
    }
  }
  // Clearing the table names no entry.
  EXPECT_TRUE(TextsStarting(Pages(Built(Kind(CheckKind::ParseInit))).at(0), "Transit Number").empty());
}

TEST(CheckPages, KestivChecksCentreTheDescriptionBetweenTheOrderTexts) {
  QuickInitChoices choices = Kind(CheckKind::Kestiv);
  choices.texts.description = "SWITCHES";  // 8 characters, 56 units wide at 7 a character
  choices.texts.check_type = "Swaplet";    // "Check Type: Swaplet", 19 characters
  choices.texts.order_rev = "B";           // "Order Rev#: B", 13 characters
  choices.texts.order_number = "77";
  choices.micr_line.FC = true;
  const CheckSet set = Built(choices);
  const Page page = Pages(set).at(0);
  // The 420-unit frame is centred in the 800-unit area, so it starts at x 190. Right-column texts
  // start 91 units inside its right edge, at 519.
  const int box = (800 - 420) / 2;
  const std::tuple<std::string, int, int> cases[] = {
      {"Order#: 77", box, 39},
      {"Check Type: Swaplet", box, 51},
      {"Order Rev#: B", box + 420 - 91, 39},
      {"Check: 1 of 1", box + 420 - 91, 51},
      {"SWITCHES", box + 133 + (420 - 56 - 133 - 91) / 2, 40},
      {"Format: 0100", box + 2, 66 + 12},  // the description's second line
  };
  for (const auto& [text, x, offset] : cases) {
    SCOPED_TRACE(text);
    const print::Text* found = FindText(page, text);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->x, x);
    EXPECT_EQ(found->y, -offset);
  }
  bool framed = false;
  for (const print::Item& item : page.items) {
    if (const auto* box_item = std::get_if<print::Box>(&item); box_item != nullptr && !box_item->filled)
      framed = framed || box_item->rect == print::Rect{box, -64, box + 420, -189};
  }
  EXPECT_TRUE(framed);
}

// A leading '|' centres the title at x 400, half of 800, and the backslash splits it into lines
// drawn 36 units apart.
TEST(CheckPages, ATitleBeginningWithABarIsCentredLineByLine) {
  QuickInitChoices choices = Kind(CheckKind::Calibrate);
  choices.texts.title = "|FIRST\\SECOND";
  const Page page = Pages(Built(choices)).at(0);
  const print::Text* first = FindText(page, "FIRST");
  const print::Text* second = FindText(page, "SECOND");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (const print::Text* text : {first, second}) {
    EXPECT_EQ(text->align, Align::Center);
    EXPECT_EQ(text->x, 400);
  }
  EXPECT_EQ(first->y, -12);
  EXPECT_EQ(second->y, -12 - 36);
}

TEST(CheckPages, AMultiCheckPictavoSetStartsAPageWhenTheNextCheckDoesNotFit) {
  QuickInitChoices choices = Kind(CheckKind::Pictavo);
  choices.texts.description = "SWITCHES";
  // Sixteen checked settings at four items a check make four checks. Each band is 275 + 30 * 4 =
  // 395 units.
  for (int n = 0; n < 16; ++n) choices.bar_codes.settings[static_cast<std::size_t>(n)] = true;
  const CheckSet set = Built(choices);
  ASSERT_EQ(set.check_count, 4);
  const std::vector<Page> pages = Pages(set);
  // Bands of 395 units: two fit under the 25-unit top of a 1050-unit area, a third does not.
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> numbers;
  for (const Page& page : pages) {
    EXPECT_EQ(MicrLines(page).size(), 2u);
    for (const std::string& number : TextsStarting(page, "Check: ")) numbers.push_back(number);
  }
  EXPECT_THAT(numbers, ElementsAre("Check: 1 of 4", "Check: 2 of 4", "Check: 3 of 4", "Check: 4 of 4"));
  // Only the first check carries the description.
  EXPECT_EQ(TextsStarting(pages[0], "SWITCHES").size(), 1u);
  EXPECT_EQ(TextsStarting(pages[1], "SWITCHES").size(), 0u);
}

}  // namespace
}  // namespace ovitra
