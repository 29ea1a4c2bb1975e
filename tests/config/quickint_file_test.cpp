/*
 * Tests the QuickInt data reader. Each case feeds a text through ParseQuickIntData and checks the
 * order number, order revision, format code and tessel digits it returns, and a path that cannot
 * exist checks that ReadQuickIntFile returns no value. The cases cover one or two header words per
 * line, CR LF endings, data lines too short for the tessel or format code, a file that ends after
 * the header, and an overlong line.
 */
#include "ovitra/config/quickint_file.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ovitra {
namespace {

QuickIntData Parse(const std::string& text) {
  std::istringstream stream(text);
  return ParseQuickIntData(stream);
}

TEST(QuickIntFileTest, OrderTextsFormatCodeAndTesselDigits) {
  struct Case {
    const char* label;
    std::string text;
    QuickIntData expected;
  };
  // The expected values take the format code as four characters from the eighth, "7700", and keep
  // only the tessel's digits: "001 002,003x4" gives "0010020034".
  const std::string data = "A123456770099999999999999 001 002,003x4\n";  // from the 27th character: "001 002,003x4";
                                                                         // the 9s before it are not taken
  const Case cases[] = {
      {"one word a line", "head 1\nhead 2\nORD-77\nREV2\nskipped\n" + data, {"ORD-77", "REV2", "7700", "0010020034"}},
      {"both words on one line",
       "head 1\nhead 2\nORD-77 REV2\n\n\nskipped\n" + data,
       {"ORD-77", "REV2", "7700", "0010020034"}},
      {"lines ending in CR LF",
       "h1\r\nh2\r\nORD REV\r\nskipped\r\nA12345677120000000000000000123\r\n",
       {"ORD", "REV", "7712", "0123"}},
      {"data line of 26 characters", "h1\nh2\nO R\nskipped\nA1234561234000000000000999\n", {"O", "R", "1234", ""}},
      {"data line shorter than the format code", "h1\nh2\nO R\nskipped\nA1234567\n", {"O", "R", "7", ""}},
      {"file ends after the header", "h1\nh2\n", {"", "", "", ""}},
      // A line longer than 199 characters goes on as the next line.
      {"long skipped line",
       "h1\nh2\nO R\n" + std::string(199, 'x') + "A12345600990000000000000000042\nlast\n",
       {"O", "R", "0099", "0042"}},
  };
  for (const Case& c : cases) {
    const QuickIntData read = Parse(c.text);
    EXPECT_EQ(read.order_number, c.expected.order_number) << c.label;
    EXPECT_EQ(read.order_revision, c.expected.order_revision) << c.label;
    EXPECT_EQ(read.format_code, c.expected.format_code) << c.label;
    EXPECT_EQ(read.tessel, c.expected.tessel) << c.label;
  }
}

TEST(QuickIntFileTest, AMissingFileReadsAsNothing) {
  EXPECT_FALSE(ReadQuickIntFile("/nonexistent-folder-of-ovitra/QUICKINT.DAT").has_value());
}

}  // namespace
}  // namespace ovitra
