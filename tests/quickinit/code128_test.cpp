// The Code 128 code set B encoder of item barcodes. Whether printed barcodes read back is
// checked by decoding rendered pages (check_printing_render_test).
#include "ovitra/quickinit/code128.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace ovitra {
namespace {

TEST(Code128, ValuesAreStartCharactersCheckAndStop) {
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"", {104, 1, 106}},  // the check of the start symbol alone: 104 mod 103
      {" ", {104, 0, 1, 106}},
      {"\x7f", {104, 95, (104 + 95) % 103, 106}},
      // 104 + 48 + 2*42 + 3*42 + 4*17 + 5*18 + 6*19 + 7*35 = 879, which is 55 modulo 103
      {"PJJ123C", {104, 48, 42, 42, 17, 18, 19, 35, 55, 106}},
      // an item line: 104 + 16 + 2*29 + 3*17 = 229, 23 modulo 103
      {"0=1", {104, 16, 29, 17, 23, 106}},
  };
  for (const auto& [text, values] : cases) {
    SCOPED_TRACE(text);
    const auto encoded = Code128Values(text);
    ASSERT_TRUE(encoded.has_value());
    EXPECT_EQ(*encoded, values);
  }
}

TEST(Code128, RefusesCharactersOutsideCodeSetB) {
  for (const std::string& text : std::vector<std::string>{"\x1f", "ab\tc", std::string("a\0b", 3), "caf\xe9", "\x80"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Code128Values(text).has_value());
    EXPECT_FALSE(Code128Widths(text).has_value());
  }
}

TEST(Code128, WidthsAreElevenModulesASymbolFromStartBarToFinalBar) {
  for (const std::string text : {"", "S123045067", "34=R01.01.00A ~}|{"}) {
    SCOPED_TRACE(text);
    const auto widths = Code128Widths(text);
    ASSERT_TRUE(widths.has_value());
    const std::size_t symbols = text.size() + 3;  // start, characters, check, stop
    ASSERT_EQ(widths->size(), symbols * 6 + 1);   // bar, space, ... ending with a bar
    EXPECT_EQ(std::accumulate(widths->begin(), widths->end(), 0), static_cast<int>(symbols * 11 + 2));
    EXPECT_EQ(std::vector<int>(widths->begin(), widths->begin() + 6), (std::vector<int>{2, 1, 1, 2, 1, 4}));
    EXPECT_EQ(std::vector<int>(widths->end() - 7, widths->end()), (std::vector<int>{2, 3, 3, 1, 1, 1, 2}));
    for (std::size_t s = 0; s < symbols; ++s) {
      int bars = 0;
      for (std::size_t e = 0; e < 6; e += 2) bars += (*widths)[s * 6 + e];
      EXPECT_EQ(bars % 2, 0) << "symbol " << s << " has an odd bar module count";
    }
  }
}

}  // namespace
}  // namespace ovitra
