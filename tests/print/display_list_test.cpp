/*
 * WrapWords breaks text only at spaces into lines whose width, measured through TextMetrics, is at
 * most the given width.
 */
#include "ovitra/print/display_list.h"

#include <gtest/gtest.h>

#include "tests/print/fixed_metrics.h"

namespace ovitra::print {
namespace {

using Lines = std::vector<std::string>;

TEST(WrapWords, BreaksAtSpacesWithinTheWidth) {
  // With ten units per character, width 70 holds seven characters, so "aaa bbb" just fits.
  const testing::FixedMetrics ten(10);
  const struct {
    const char* text;
    int width;
    Lines lines;
  } cases[] = {
      {"", 100, {""}},
      {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},  // exactly the width still fits
      {"aaa bbb ccc", 69, {"aaa", "bbb", "ccc"}},
      {"aaa bbb ccc", 110, {"aaa bbb ccc"}},
      {"a bbbbbbbbbb c", 50, {"a", "bbbbbbbbbb", "c"}},  // a word wider than the line stands alone
      {"  a   b  ", 100, {"a b"}},
      {"Tessel String = ", 600, {"Tessel String ="}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.width));
    // Runs of spaces collapse to one and leading or trailing spaces are dropped, while empty text
    // still yields one empty line.
    EXPECT_EQ(WrapWords(c.text, c.width, FontRole::Report, ten), c.lines);
  }
}

}  // namespace
}  // namespace ovitra::print
