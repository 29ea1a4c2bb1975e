/*
 * Tests that ParseDesignNumber reads the small decimal numbers of a design, and that
 * CompileFieldDesigns turns up to ten field designs into a tessel string or into the first design
 * error. Table cases pin the exact output: a plain field becomes 005 and its type's code, while a
 * field with edits becomes 002, its code, its edit groups in a fixed order and 007, with prefix
 * and suffix groups around it. Error cases check which field, control and message are reported,
 * and that an error leaves the tessel empty.
 */
#include "ovitra/tessel/field_compiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ovitra {
namespace {

// Field type numbers in the order the designer's list and the file reader's error message give
// them, None first.
constexpr std::uint8_t kNone = 0, kAba = 1, kAccount = 2, kAmount = 3, kCheckDigit = 4, kCheckNumber = 5, kRouting = 6,
                       kStatusCode = 7, kTransit = 8;

// Up to three digits only, with no sign or space; every refused text gives -2, including 0001
// whose value would fit, and empty text gives kDesignNumberNotSet.
TEST(ParseDesignNumberTest, ReadsUpToThreeDigitsWorthAtMost255) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"", kDesignNumberNotSet},
      {"0", 0},
      {"000", 0},
      {"7", 7},
      {"036", 36},
      {"255", 255},
      {"256", -2},
      {"999", -2},
      {"1000", -2},
      {"0001", -2},
      {"abc", -2},
      {"1a", -2},
      {" 12", -2},
      {"12 ", -2},
      {"-1", -2},
      {"+1", -2},
      {"1.5", -2},
      {"\x01", -2},
      {"\xc2\xb2", -2},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDesignNumber(c.text), c.expected) << '"' << c.text << '"';
}

// One design of the given type, changed by edit.
FieldDesigns OneField(std::uint8_t type, const std::function<void(FieldDesign&)>& edit = {}) {
  // Value-initialised, so the other nine designs keep their defaults, which compile to nothing as
  // TenNoneDesigns shows.
  FieldDesigns designs{};
  designs[0].field_type = type;
  if (edit) edit(designs[0]);
  return designs;
}

struct CompileCase {
  const char* name;
  int field_count;
  FieldDesigns designs;
  const char* expected;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const CompileCase& c, std::ostream* os) {
  *os << c.name;
}

class CompileFieldDesignsTest : public ::testing::TestWithParam<CompileCase> {};

// ASSERT first, so an unexpected error stops the test before the tessel is compared and its
// message is streamed into the failure.
TEST_P(CompileFieldDesignsTest, EmitsTheFieldsInOrder) {
  const CompileCase& c = GetParam();
  const CompiledDesigns compiled = CompileFieldDesigns(c.field_count, c.designs);
  ASSERT_FALSE(compiled.error.has_value()) << compiled.error->message;
  EXPECT_EQ(compiled.tessel, c.expected);
}

FieldDesigns AllTypes() {
  FieldDesigns designs{};
  // Type i goes to design i, so designs[0] is None and designs[9] keeps its default; the compiled
  // result skips both and gives one 005 group per type 1 to 8, which pins each type's code.
  for (std::uint8_t i = 0; i < 9; ++i) designs[i].field_type = i;
  return designs;
}

FieldDesigns GapsOfNone() {
  FieldDesigns designs{};
  designs[1].field_type = kAccount;
  // With a count of 6, designs[1] and designs[4] compile back to back with no trace of the None
  // designs between them, and designs[7] is left out.
  designs[4].field_type = kCheckNumber;
  designs[7].field_type = kRouting;  // beyond the field count
  return designs;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompileFieldDesignsTest,
    ::testing::Values(
        CompileCase{"Routing", 1, OneField(kRouting), "005016"},
        CompileCase{"AmountExample", 1,
                    OneField(kAmount,
                             [](FieldDesign& d) {
                               // Traced: 003 036 is the prefix, 002 009 opens the amount field,
                               // 020 removes leading zeros, 017 010 048 fills right to 10 with
                               // character 48, 007 closes the field, and 003 013 is the suffix.
                               d.prefix = "36";
                               d.remove_leading_zeros = true;
                               d.fill = true;
                               d.fill_length = "10";
                               d.fill_character = "48";
                               d.fill_direction = FieldDesign::FillDirection::Right;
                               d.suffix = "13";
                             }),
                    "003036002009020017010048007003013"},
        CompileCase{"EveryFieldCodeInListOrder", 10, AllTypes(), "005015005013005009005010005012005016005004005007"},
        CompileCase{"NoneDesignsLeaveNoGapAndCountLimits", 6, GapsOfNone(), "005013005012"},
        CompileCase{"TenNoneDesigns", 10, FieldDesigns{}, ""},
        CompileCase{"TranslateWithoutIntoIsIgnored", 1, OneField(kAccount, [](FieldDesign& d) { d.translate = "45"; }),
                    "005013"},
        CompileCase{"IntoWithoutTranslateIsIgnored", 1, OneField(kAccount, [](FieldDesign& d) { d.into = "45"; }),
                    "005013"},
        CompileCase{"Translate", 1,
                    OneField(kTransit,
                             [](FieldDesign& d) {
                               // Numbers are written as three digits, so translate 45 becomes 045
                               // and into keeps 032; the field opens with 002 because it has an
                               // edit.
                               d.translate = "45";
                               d.into = "032";
                             }),
                    "002007009045032007"},
        CompileCase{"ZeroMeansNotSet", 1,
                    OneField(kAba,
                             [](FieldDesign& d) {
                               // Zero in any of these counts as not set, so the field compiles as
                               // plain 005 015, and a translate of zero drops into with it.
                               d.prefix = "0";
                               d.suffix = "000";
                               d.max_length = "0";
                               d.translate = "0";
                               d.into = "65";
                             }),
                    "005015"},
        CompileCase{"DashesAndSpaces", 1,
                    OneField(kAccount,
                             [](FieldDesign& d) {
                               // With both on, a single 022 group takes their place; either alone
                               // gives 021 and the ASCII code removed, 045 for the dash or 032 for
                               // the space, as the next two cases show.
                               d.remove_dashes = true;
                               d.remove_spaces = true;
                             }),
                    "002013022007"},
        CompileCase{"DashesAlone", 1, OneField(kAccount, [](FieldDesign& d) { d.remove_dashes = true; }),
                    "002013021045007"},
        CompileCase{"SpacesAlone", 1, OneField(kAccount, [](FieldDesign& d) { d.remove_spaces = true; }),
                    "002013021032007"},
        CompileCase{"EditingOrder", 1,
                    OneField(kCheckNumber,
                             [](FieldDesign& d) {
                               // The edits come out as dashes (021 045), leading zeros (020),
                               // translate (009 065 066) and max length (026 255); 255 is the
                               // largest max length accepted.
                               d.remove_dashes = true;
                               d.remove_leading_zeros = true;
                               d.translate = "65";
                               d.into = "66";
                               d.max_length = "255";
                             }),
                    "002012021045020009065066026255007"},
        CompileCase{"FillLeftWithDefaultSpace", 1,
                    OneField(kStatusCode,
                             [](FieldDesign& d) {
                               // With no direction set, fill gives 014, while Right gives 017; the
                               // default fill character compiles as 032.
                               d.fill = true;
                               d.fill_length = "5";
                             }),
                    "002004014005032007"},
        CompileCase{"FillOffIgnoresFillTexts", 1,
                    OneField(kCheckDigit,
                             [](FieldDesign& d) {
                               // With fill off, fill length and fill character are not checked,
                               // even when invalid.
                               d.fill_length = "abc";
                               d.fill_character = "";
                             }),
                    "005010"},
        CompileCase{"CountAboveTenIsHeldToTen", 200, AllTypes(), "005015005013005009005010005012005016005004005007"},
        CompileCase{"CountBelowOneCompilesNothing", 0, OneField(kRouting), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// edit puts the fault into design 3; control and message are what the reported error must carry.
struct ErrorCase {
  const char* name;
  std::function<void(FieldDesign&)> edit;
  DesignControl control;
  const char* message;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

// Compared as exact text, carriage return included, so a change of wording must be made here as
// well.
constexpr const char* kPrefixMessage =
    "Prefix should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
constexpr const char* kSuffixMessage =
    "Suffix should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
constexpr const char* kTranslateMessage =
    "Translate should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
// Max length and fill length share the range 1 to 255 but each has its own wording.
constexpr const char* kMaxLengthMessage = "Max length should be a number in the range 1 to 255";
constexpr const char* kFillLengthMessage = "Fill length should be a number in the range 1 to 255";
constexpr const char* kFillCharacterMessage =
    "Fill character should be a decimal valued represenation of an ASCII character.\rIts value should be in the range "
    "1 "
    "to 127.";

class DesignErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// Field 1 is correct and field 3 carries the fault, so the error must name field 3.
TEST_P(DesignErrorTest, NamesTheFieldTheControlAndTheRule) {
  // designs[1] stays at its default and is skipped; field numbers count from 1, so the fault in
  // designs[2] is reported as field 3.
  const ErrorCase& c = GetParam();
  FieldDesigns designs{};
  designs[0].field_type = kRouting;
  designs[2].field_type = kAmount;
  c.edit(designs[2]);
  const CompiledDesigns compiled = CompileFieldDesigns(3, designs);
  ASSERT_TRUE(compiled.error.has_value()) << compiled.tessel;
  EXPECT_EQ(*compiled.error, (DesignError{3, c.control, c.message}));
  // An error leaves no partial tessel, not even the routing field that was already valid.
  EXPECT_EQ(compiled.tessel, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DesignErrorTest,
    ::testing::Values(
        ErrorCase{"Prefix128", [](FieldDesign& d) { d.prefix = "128"; }, DesignControl::Prefix, kPrefixMessage},
        ErrorCase{"PrefixLetters", [](FieldDesign& d) { d.prefix = "a"; }, DesignControl::Prefix, kPrefixMessage},
        ErrorCase{"Suffix200", [](FieldDesign& d) { d.suffix = "200"; }, DesignControl::Suffix, kSuffixMessage},
        ErrorCase{"Translate256", [](FieldDesign& d) { d.translate = "256"; }, DesignControl::Translate,
                  kTranslateMessage},
        ErrorCase{"IntoUsesTheTranslateMessage", [](FieldDesign& d) { d.into = "130"; }, DesignControl::Into,
                  kTranslateMessage},
        ErrorCase{"MaxLength256", [](FieldDesign& d) { d.max_length = "256"; }, DesignControl::MaxLength,
                  kMaxLengthMessage},
        ErrorCase{"MaxLength1000", [](FieldDesign& d) { d.max_length = "1000"; }, DesignControl::MaxLength,
                  kMaxLengthMessage},
        ErrorCase{"FillLengthEmpty",
                  [](FieldDesign& d) {
                    // Fill on with an empty length is an error, whereas fill off ignores the
                    // length.
                    d.fill = true;
                    d.fill_length = "";
                  },
                  DesignControl::FillLength, kFillLengthMessage},
        ErrorCase{"FillLengthZero",
                  [](FieldDesign& d) {
                    // Zero is refused here, though zero means not set for max length.
                    d.fill = true;
                    d.fill_length = "0";
                  },
                  DesignControl::FillLength, kFillLengthMessage},
        ErrorCase{"FillCharacterEmpty",
                  [](FieldDesign& d) {
                    // The fill length is valid, so the empty fill character is the one reported.
                    d.fill = true;
                    d.fill_length = "10";
                    d.fill_character = "";
                  },
                  DesignControl::FillCharacter, kFillCharacterMessage},
        ErrorCase{"FillCharacter128",
                  [](FieldDesign& d) {
                    d.fill = true;
                    d.fill_length = "10";
                    d.fill_character = "128";
                  },
                  DesignControl::FillCharacter, kFillCharacterMessage},
        // The first rule broken is the one reported: prefix before suffix before max length...
        ErrorCase{"PrefixBeforeSuffix",
                  [](FieldDesign& d) {
                    // Set in the opposite order to the one reported, so the order of the checks,
                    // not of the assignments, decides.
                    d.suffix = "999";
                    d.prefix = "999";
                  },
                  DesignControl::Prefix, kPrefixMessage},
        ErrorCase{"IntoBeforeMaxLength",
                  [](FieldDesign& d) {
                    // Into is checked even with no translate set, and ahead of max length.
                    d.max_length = "x";
                    d.into = "x";
                  },
                  DesignControl::Into, kTranslateMessage},
        ErrorCase{"MaxLengthBeforeFill",
                  [](FieldDesign& d) {
                    // Max length is reported ahead of any fill check.
                    d.max_length = "x";
                    d.fill = true;
                  },
                  DesignControl::MaxLength, kMaxLengthMessage},
        ErrorCase{"FillLengthBeforeFillCharacter",
                  [](FieldDesign& d) {
                    // The default fill length fails once fill is on, and is reported ahead of the
                    // bad fill character.
                    d.fill = true;
                    d.fill_character = "x";
                  },
                  DesignControl::FillLength, kFillLengthMessage},
        ErrorCase{"TypeBeyondTheList", [](FieldDesign& d) { d.field_type = 9; }, DesignControl::FieldType,
                  "The field type is not one of the designer's field types.\rChoose a field type from the list."}),
    [](const auto& info) { return std::string(info.param.name); });

// None designs and designs past the count raise nothing, so their bad prefixes pass and only
// routing compiles.
TEST(CompileFieldDesignsTest, SkipsTheChecksOfNoneDesignsAndDesignsBeyondTheCount) {
  FieldDesigns designs{};
  designs[0].field_type = kNone;
  designs[0].prefix = "999";
  designs[1].field_type = kRouting;
  designs[2].field_type = kAmount;
  designs[2].prefix = "999";
  const CompiledDesigns compiled = CompileFieldDesigns(2, designs);
  EXPECT_FALSE(compiled.error.has_value());
  EXPECT_EQ(compiled.tessel, "005016");
}

// Fields 2 and 3 both break rules; field 2's max length is the one reported, not field 3's prefix.
TEST(CompileFieldDesignsTest, ReportsOnlyTheFirstFieldAtFault) {
  FieldDesigns designs{};
  designs[0].field_type = kRouting;
  designs[1].field_type = kAmount;
  designs[1].max_length = "300";
  designs[2].field_type = kAmount;
  designs[2].prefix = "300";
  const CompiledDesigns compiled = CompileFieldDesigns(3, designs);
  ASSERT_TRUE(compiled.error.has_value());
  EXPECT_EQ(compiled.error->field_number, 2);
  EXPECT_EQ(compiled.error->control, DesignControl::MaxLength);
}

}  // namespace
}  // namespace ovitra
