#include "ovitra/quickinit/quickinit_checksum.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ovitra {
namespace {

struct ChecksumCase {
  const char* line;
  const char* expected;
};

void PrintTo(const ChecksumCase& c, std::ostream* out) {
  *out << '"' << c.line << '"';
}

class QuickInitChecksumTable : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(QuickInitChecksumTable, ReplacesTheFirstXXAndBlanksWhatALineMayNotHold) {
  EXPECT_EQ(QuickInitChecksum(GetParam().line), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, QuickInitChecksumTable, ::testing::Values(
    // 36 + 36 + 48 + 48 + 84 + 55 + 55 + 48 + 48 + 36 = 494.
    ChecksumCase{"$$00XXT7700$", "$$0094T7700$"},
    // The sum wraps at every 100: 168 -> 68, + 'U' -> 53, + '-' -> 98, + '2' -> 48, + '$' -> 84.
    ChecksumCase{"$$00XXU-2$", "$$0084U-2$"},
    // A sum below 10 keeps its leading zero.
    ChecksumCase{"XX", "00"},
    ChecksumCase{"1XX", "149"},
    ChecksumCase{"$XX", "$36"},
    // Later X's stay; only the first pair takes the sum.
    ChecksumCase{"XX1X", "491X"},
    // Characters outside digits, $, -, T, U and X become spaces and add nothing.
    ChecksumCase{"$$A1b\x99XX$", "$$ 1  57$"},
    // Without an X only the disallowed characters change.
    ChecksumCase{"$T12 C-U$", "$T12  -U$"},
    ChecksumCase{"", ""},
    // A lone X at the end has no room for two digits and stays.
    ChecksumCase{"$$12X", "$$12X"}));
// clang-format on

TEST(ChecksumCustomLine, RefusesALineWhoseFirstXIsItsLastCharacter) {
  const CustomChecksumResult refused = ChecksumCustomLine("$$12A5X");
  EXPECT_FALSE(refused.text.has_value());
  EXPECT_NE(refused.message.find("no room for the two checksum digits"), std::string::npos);

  const CustomChecksumResult done = ChecksumCustomLine("$$00XXT7700$");
  ASSERT_TRUE(done.text.has_value());
  EXPECT_EQ(*done.text, "$$0094T7700$");
  EXPECT_TRUE(done.message.empty());

  // An X earlier in the line leaves room, even when another X ends it.
  EXPECT_EQ(ChecksumCustomLine("XX$X").text, "36$X");
  // A line without X is accepted and only cleaned.
  EXPECT_EQ(ChecksumCustomLine("$$a1$").text, "$$ 1$");
}

}  // namespace
}  // namespace ovitra
