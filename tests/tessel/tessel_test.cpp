#include "ovitra/tessel/tessel.h"

#include <gtest/gtest.h>

#include <string>

namespace ovitra {
namespace {

std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

struct ScanCase {
  const char* name;
  std::string tessel;
  bool whole_string;
  TesselScan expected;
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanTesselTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTesselTest, FindsTheBadCodeAndTheChunk) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(ScanTessel(c.tessel, c.whole_string), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTesselTest,
    ::testing::Values(
        ScanCase{"Empty", "", true, {-1, 0}},
        ScanCase{"EmptyPartial", "", false, {-1, 0}},
        ScanCase{"OneCharacter", "5", true, {0, 0}},
        ScanCase{"OpcodeWithoutOperand", "005", true, {3, 0}},
        ScanCase{"OpcodeFifty", "050016", true, {0, 0}},
        ScanCase{"OpcodeAbove255", "300", true, {0, 0}},
        ScanCase{"OperandAbove255", "005256", true, {3, 0}},
        ScanCase{"LetterInOpcode", "00a016", true, {0, 0}},
        ScanCase{"LetterInLastOperand", "0090650x6", true, {6, 0}},
        ScanCase{"SpaceIsNotADigit", "005 16", true, {3, 0}},
        ScanCase{"SignIsNotADigit", "005+16", true, {3, 0}},
        ScanCase{"IncompleteTrailingCode", "00501600", true, {6, 0}},
        ScanCase{"IncompleteTrailingCodeAfterOneByteInstruction", "0070", true, {3, 0}},
        ScanCase{"Routing", "005016", true, {-1, 6}},
        ScanCase{"CompiledAmountExample", "003036002009020017010048007003013", true, {-1, 33}},
        ScanCase{"Opcode49", "049255", true, {-1, 6}},
        ScanCase{"ErrorAfterTheFirstChunkIsFoundWhenWhole", Repeat("005016", 20) + "050", true, {120, 0}},
        ScanCase{"ErrorAfterTheFirstChunkIsNotReachedWhenPartial", Repeat("005016", 20) + "050", false, {-1, 96}},
        ScanCase{"ThirtyThreeRoutingsPartial", Repeat("005016", 33), false, {-1, 96}},
        ScanCase{"ThirtyThreeRoutingsWhole", Repeat("005016", 33), true, {-1, 96}},
        ScanCase{"HundredEndsPartial", Repeat("007", 100), false, {-1, 96}},
        ScanCase{"ThreeByteInstructionsPartial", Repeat("009065066", 12), false, {-1, 90}},
        ScanCase{"ThreeByteInstructionsWhole", Repeat("009065066", 12), true, {-1, 90}},
        ScanCase{"ExactlyNinetySix", Repeat("007", 32), false, {-1, 96}},
        ScanCase{"ShortString", "007", false, {-1, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TesselSizeTest, CountsWholeCodes) {
  EXPECT_EQ(TesselSize(""), 0);
  EXPECT_EQ(TesselSize("5"), 0);
  EXPECT_EQ(TesselSize("005016"), 2);
  EXPECT_EQ(TesselSize("0050160030"), 3);
  EXPECT_EQ(TesselSize(Repeat("007", 118)), 118);
}

TEST(SpacedTesselTest, SpacesEveryCodeWithoutATrailingSpace) {
  EXPECT_EQ(SpacedTessel(""), "");
  EXPECT_EQ(SpacedTessel("5"), "5");
  EXPECT_EQ(SpacedTessel("005"), "005");
  EXPECT_EQ(SpacedTessel("005016003013"), "005 016 003 013");
  EXPECT_EQ(SpacedTessel("0050160"), "005 016 0");
}

}  // namespace
}  // namespace ovitra
