/*
 * Exercises the tessel helpers, which treat a tessel as a run of three-digit decimal codes grouped
 * into instructions. ScanTessel reports the first bad code's position and the length of the first
 * chunk, and SplitTesselPieces cuts the string into chunks on instruction boundaries. TesselSize
 * counts whole codes, and SpacedTessel spaces them for display. The scan and split tests are
 * tables of named cases run through value-parameterised suites. A last test checks that the pieces
 * of a long mixed string each fit the chunk limit, scan cleanly on their own and join back into
 * the input.
 */
#include "ovitra/tessel/tessel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovitra {
namespace {

// Builds test strings by concatenating the piece; a times of zero or less gives the empty string.
std::string Repeat(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One row of the scan table: the input, whether the whole string is scanned or only up to the
// first chunk, and the expected {error position, chunk length} pair.
struct ScanCase {
  const char* name;
  std::string tessel;
  bool whole_string;
  TesselScan expected;
};

// Makes gtest print only the case name for a failing parameter instead of dumping the struct's
// bytes.
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class ScanTesselTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTesselTest, FindsTheBadCodeAndTheChunk) {
  const ScanCase& c = GetParam();
  // TesselScan is compared as a whole, so both the error position and the chunk length must match;
  // every failing case expects a chunk of 0.
  EXPECT_EQ(ScanTessel(c.tessel, c.whole_string), c.expected);
}

// Going by the expectations, opcode 7 stands alone, 5 and 49 take one operand and 9 takes two,
// while 50 and values above 255 are rejected. With whole_string false the scan stops after the
// first chunk of at most 96 characters, so a fault at 120 goes unseen and the result is {-1, 96}.
// Nine-character instructions fit ten to a chunk (90), because an eleventh would end at 99.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTesselTest,
    ::testing::Values(
        ScanCase{"Empty", "", true, {-1, 0}}, ScanCase{"EmptyPartial", "", false, {-1, 0}},
        ScanCase{"OneCharacter", "5", true, {0, 0}}, ScanCase{"OpcodeWithoutOperand", "005", true, {3, 0}},
        ScanCase{"OpcodeFifty", "050016", true, {0, 0}}, ScanCase{"OpcodeAbove255", "300", true, {0, 0}},
        ScanCase{"OperandAbove255", "005256", true, {3, 0}}, ScanCase{"LetterInOpcode", "00a016", true, {0, 0}},
        ScanCase{"LetterInLastOperand", "0090650x6", true, {6, 0}},
        ScanCase{"SpaceIsNotADigit", "005 16", true, {3, 0}}, ScanCase{"SignIsNotADigit", "005+16", true, {3, 0}},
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

// Counts only complete three-character codes and drops a trailing fragment: "0050160030" has 10
// characters, giving 3 codes.
TEST(TesselSizeTest, CountsWholeCodes) {
  EXPECT_EQ(TesselSize(""), 0);
  EXPECT_EQ(TesselSize("5"), 0);
  EXPECT_EQ(TesselSize("005016"), 2);
  EXPECT_EQ(TesselSize("0050160030"), 3);
  EXPECT_EQ(TesselSize(Repeat("007", 118)), 118);
}

// A trailing fragment shorter than three characters is kept as its own group after a space, and no
// space is added at the end.
TEST(SpacedTesselTest, SpacesEveryCodeWithoutATrailingSpace) {
  EXPECT_EQ(SpacedTessel(""), "");
  EXPECT_EQ(SpacedTessel("5"), "5");
  EXPECT_EQ(SpacedTessel("005"), "005");
  EXPECT_EQ(SpacedTessel("005016003013"), "005 016 003 013");
  EXPECT_EQ(SpacedTessel("0050160"), "005 016 0");
}

struct PiecesCase {
  const char* name;
  std::string tessel;
  std::vector<std::string> pieces;
  // -1 when the tessel is valid; otherwise the position of the fault, and pieces is then expected
  // to be empty.
  int error_position;
};

void PrintTo(const PiecesCase& c, std::ostream* os) {
  *os << c.name;
}

class SplitTesselPiecesTest : public ::testing::TestWithParam<PiecesCase> {};

// Checks the error position and the exact pieces: 33 routings of 6 characters give 16+16+1, since
// 16×6=96.
TEST_P(SplitTesselPiecesTest, CutsOnInstructionsWithinTheChunkLimit) {
  const PiecesCase& c = GetParam();
  const TesselPieces split = SplitTesselPieces(c.tessel);
  EXPECT_EQ(split.error_position, c.error_position);
  EXPECT_EQ(split.pieces, c.pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTesselPiecesTest,
    ::testing::Values(
        PiecesCase{"Empty", "", {}, -1}, PiecesCase{"OnePiece", "005016003013", {"005016003013"}, -1},
        PiecesCase{
            "ThirtyThreeRoutings", Repeat("005016", 33), {Repeat("005016", 16), Repeat("005016", 16), "005016"}, -1},
        PiecesCase{"HundredEnds",
                   Repeat("007", 100),
                   {Repeat("007", 32), Repeat("007", 32), Repeat("007", 32), Repeat("007", 4)},
                   -1},
        PiecesCase{
            "ThreeByteInstructions", Repeat("009065066", 12), {Repeat("009065066", 10), Repeat("009065066", 2)}, -1},
        // 31 one-byte codes then a three-byte instruction that would end at 102.
        PiecesCase{"InstructionNeverSplit", Repeat("007", 31) + "009065066", {Repeat("007", 31), "009065066"}, -1},
        PiecesCase{"ExactlyTheLimit", Repeat("007", 32), {Repeat("007", 32)}, -1},
        // A fault beyond the first piece would leave the rest unsent: nothing is sent.
        PiecesCase{"FaultInALaterPiece", Repeat("005016", 20) + "050", {}, 120},
        PiecesCase{"IncompleteCode", "00501", {}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The repeated unit is 24 characters of two-, three-, one- and two-code instructions, so
// successive 96-character limits fall at different points inside it.
TEST(SplitTesselPiecesTest, PiecesOfLongStringsRejoinToTheString) {
  // A mix of instruction lengths so that the cuts fall at every offset.
  const std::string tessel = Repeat("005016009065066007003013", 20);
  const TesselPieces split = SplitTesselPieces(tessel);
  std::string joined;
  for (const std::string& piece : split.pieces) {
    // Every piece has to respect the chunk limit.
    EXPECT_LE(piece.size(), static_cast<std::size_t>(kTesselChunkLimit));
    // Each piece must be a valid tessel on its own, which shows that no cut fell inside an
    // instruction.
    EXPECT_EQ(ScanTessel(piece, true).error_position, -1) << piece;
    joined += piece;
  }
  // Pieces must cover the input exactly, in order, with nothing dropped or duplicated.
  EXPECT_EQ(joined, tessel);
}

}  // namespace
}  // namespace ovitra
