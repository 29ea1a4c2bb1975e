/*
 * Checks the print::Page that ConfigurationReportPage lays out from a configuration's report
 * lines. The document name is a centred title, the report lines form a left-aligned column centred
 * in the printable area, and the tessel string is wrapped into a clipped box below the FC line.
 * FixedMetrics gives known text widths, so the wrapping can be checked against the 600-unit
 * column.
 */
#include "ovitra/document/report_page.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ovitra/document/configuration_document.h"
#include "ovitra/document/report_lines.h"
#include "tests/document/mic_test_files.h"
#include "tests/print/fixed_metrics.h"

namespace ovitra {
namespace {

using print::Align;
using print::PageArea;
using testing::FilledConfiguration;
using testing::FixedMetrics;

// 118 codes, the longest tessel string a reader takes.
std::string LongTessel() {
  // Each code is i*2 mod 256, zero-padded to three digits. For example, i = 5 gives "010" and i =
  // 130 gives 260 mod 256, which is "004".
  std::string tessel;
  for (int i = 0; i < 118; ++i) {
    const std::string code = std::to_string(i * 2 % 256);
    tessel += std::string(3 - code.size(), '0') + code;
  }
  return tessel;
}

// Splits on whitespace, so the wrapped and unwrapped tessel texts compare equal no matter where
// the lines broke.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

SettingPresence Everything() {
  SettingPresence presence;
  presence.SetAll(true);
  return presence;
}

TEST(ReportPage, TitleColumnAndTesselBoxFollowThePrintableArea) {
  ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
  c.tessel = LongTessel();
  const SettingPresence presence = Everything();
  const std::vector<std::string> lines = ConfigurationReportLines(c, presence);
  const FixedMetrics metrics;
  // The column is 600 units wide and the block is 960 units high, centred in the area. For 800 by
  // -1050, x = (800-600)/2 = 100 and y0 = (-1050+960)/2 = -45. For 801 by -1051, -91/2 truncates
  // to -45, and A4-like gives 90 and -80.
  const struct {
    PageArea area;
    int x;
    int y0;
  } cases[] = {
      {{800, -1050}, 100, -45},  // US Letter with quarter-inch margins
      {{801, -1051}, 100, -45},  // odd sizes: halves are cut towards zero, as integer division does
      {{780, -1120}, 90, -80},   // A4-like
      {{600, -960}, 0, 0},       // exactly the column and the block
  };
  for (const auto& [area, x, y0] : cases) {
    SCOPED_TRACE(std::to_string(area.right) + " x " + std::to_string(area.bottom));
    const print::Page page = ConfigurationReportPage("pictavo.mic", c, presence, area, metrics);
    const auto texts = page.Texts();
    // The page must hold the title and the column lines before the loops below index into them.
    ASSERT_GT(texts.size(), lines.size());
    EXPECT_EQ(texts[0]->text, "pictavo.mic");
    EXPECT_EQ(texts[0]->x, area.right / 2);
    // The title sits 20 units below the top whatever the area, and only its x follows the area's
    // width.
    EXPECT_EQ(texts[0]->y, -20);
    EXPECT_EQ(texts[0]->align, Align::Center);

    // Every line but the tessel string's, one under the other, 16 units apart.
    const std::size_t column_lines = lines.size() - 1;
    for (std::size_t i = 0; i < column_lines; ++i) {
      const print::Text& text = *texts[1 + i];
      EXPECT_EQ(text.text, lines[i]);
      EXPECT_EQ(text.x, x);
      // Line i of the column sits 16*i units below the first line at y0.
      EXPECT_EQ(text.y, y0 - 16 * static_cast<int>(i));
      EXPECT_EQ(text.align, Align::Left);
      EXPECT_FALSE(text.clip.has_value());
    }

    // The tessel string wrapped in the column, from 32 units below the FC line down to y0 - 960.
    const int fc_y = texts[column_lines]->y;
    ASSERT_EQ(texts[column_lines]->text, "FC = 7700");
    // The box starts 32 units below the FC line, which is the last column line, and ends at the
    // bottom of the 960-unit block, y0 - 960.
    const print::Rect box{x, fc_y - 32, x + 600, y0 - 960};
    std::string wrapped;
    for (std::size_t i = 1 + column_lines; i < texts.size(); ++i) {
      const print::Text& text = *texts[i];
      EXPECT_EQ(text.x, x);
      // Wrapped lines step down 14 units from the box top, and each one is clipped to the box.
      EXPECT_EQ(text.y, box.top - 14 * static_cast<int>(i - 1 - column_lines));
      EXPECT_EQ(text.clip, box);
      EXPECT_LE(metrics.Width(text.font, text.text), 600) << text.text;
      // A line's 14-unit height must end at or above the box bottom, so no wrapped line is cut
      // off.
      EXPECT_GE(text.y - 14, box.bottom) << "a line falls out of the box";
      wrapped += text.text + " ";
    }
    EXPECT_GT(texts.size() - 1 - column_lines, 1u) << "118 codes do not fit one 6-inch line";
    // Wrapping breaks only between words and loses none, label included.
    EXPECT_EQ(Words(wrapped), Words(lines.back()));
  }
}

TEST(ReportPage, ImageTypeLinesAppearOnlyForTheImageType) {
  // Prefixes of lines that only the image type prints; a line matches if it starts with one of
  // them.
  const char* image_labels[] = {
      "SWD = ",   "SWE = ",       "SWF = ",         "SWI = ",         "MICR IP ",     "Router IP ",
      "FTP ",     "File Name = ", "DNS ",           "Phone = ",       "User ID = ",   "User Password = ",
      "Snippet ", "MinLen, ",     "MICR Threshold", "MICR Amp Scale", "Modem Init = "};
  const FixedMetrics metrics;
  const struct {
    MicrType type;
    bool image_lines;
  } cases[] = {
      {MicrType::None, false},
      {MicrType::Rs232Fullset, false},
      {MicrType::PictavoRs232, true},
  };
  // Every presence flag is on, so the type alone decides whether any image line appears.
  for (const auto& [type, image_lines] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    const print::Page page =
        ConfigurationReportPage("t.mic", FilledConfiguration(type), Everything(), {800, -1050}, metrics);
    for (const char* label : image_labels) {
      bool found = false;
      for (const print::Text* text : page.Texts()) found = found || text->text.starts_with(label);
      EXPECT_EQ(found, image_lines) << label;
    }
  }
}

// The second password contains a space, which counts too, so eleven characters give eleven
// asterisks.
TEST(ReportPage, PasswordsArePrintedAsAsterisksOfTheirLength) {
  ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
  c.settings.SetText(setting::kFtpPasswordFixed, "hunter2");
  c.settings.SetText(setting::kUserPassword, "s3cr3t pass");
  const print::Page page = ConfigurationReportPage("t.mic", c, Everything(), {800, -1050}, FixedMetrics());
  std::vector<std::string> printed;
  for (const print::Text* text : page.Texts()) {
    EXPECT_EQ(text->text.find("hunter2"), std::string::npos);
    EXPECT_EQ(text->text.find("s3cr3t"), std::string::npos);
    printed.push_back(text->text);
  }
  EXPECT_NE(std::find(printed.begin(), printed.end(), "FTP Password Fixed = *******"), printed.end());
  EXPECT_NE(std::find(printed.begin(), printed.end(), "User Password = ***********"), printed.end());
}

// A new document prints the title, seven column lines and one tessel text without the trailing
// space its report line has.
TEST(ReportPage, NewDocumentPrintsTheCommonLinesAndAnEmptyTesselString) {
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  const print::Page page =
      ConfigurationReportPage("Ovitr", document.configuration, SettingPresence{}, {800, -1050}, FixedMetrics());
  std::vector<std::string> printed;
  for (const print::Text* text : page.Texts()) printed.push_back(text->text);
  EXPECT_EQ(printed, (std::vector<std::string>{"Ovitr", "MICR Type = None", "Download Option = All",
                                               "SWA = ", "SWB = ", "SWC = ", "HW = ", "FC = ", "Tessel String ="}));
}

}  // namespace
}  // namespace ovitra
