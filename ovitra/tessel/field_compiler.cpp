/*
 * Turns the designer's field designs into a tessel string made of three-digit instruction codes.
 * First every used design is checked option by option into a ParsedField; only after all of them
 * pass is each one emitted in order. The first failed check returns an empty tessel and a
 * DesignError naming the 1-based field number and the control. ParseDesignNumber is the number
 * reader shared by all options, and DesignControlName gives each control's label.
 */
#include "ovitra/tessel/field_compiler.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace ovitra {
namespace {

constexpr std::string_view kPrefixMessage =
    "Prefix should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
constexpr std::string_view kSuffixMessage =
    "Suffix should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
constexpr std::string_view kTranslateMessage =
    "Translate should be a decimal valued represenation of an ASCII character.\rIts value should be in the range 1 to "
    "127.";
constexpr std::string_view kMaxLengthMessage = "Max length should be a number in the range 1 to 255";
constexpr std::string_view kFillLengthMessage = "Fill length should be a number in the range 1 to 255";
constexpr std::string_view kFillCharacterMessage =
    "Fill character should be a decimal valued represenation of an ASCII character.\rIts value should be in the "
    "range 1 to 127.";

// Field code of each field type; "None" has none.
constexpr std::array<int, kFieldTypeCount> kFieldCodes = {0, 15, 13, 9, 10, 12, 16, 4, 7};

// Instructions the compiler emits.
constexpr int kOpenEditedField = 2;
constexpr int kLiteralCharacter = 3;
constexpr int kUneditedField = 5;
constexpr int kCloseEditedField = 7;
constexpr int kTranslate = 9;
constexpr int kFillLeft = 14;
constexpr int kFillRight = 17;
constexpr int kRemoveLeadingZeros = 20;
constexpr int kRemoveCharacter = 21;
constexpr int kRemoveDashesAndSpaces = 22;
constexpr int kMaxLength = 26;
constexpr int kDash = 45;
constexpr int kSpace = 32;

// Because 0 also means not set, a written 0 for a prefix, suffix, translate or max length is
// treated as absent rather than rejected, and nothing is emitted for it.
constexpr int kNotSet = 0;  // a parsed option of 0 counts as not set

// A design whose options all passed the checks; numbers are 0 when not set.
struct ParsedField {
  int field_code = 0;
  int prefix = kNotSet;
  int suffix = kNotSet;
  int translate = kNotSet;
  int into = kNotSet;
  int max_length = kNotSet;
  bool remove_dashes = false;
  bool remove_spaces = false;
  bool remove_leading_zeros = false;
  bool fill = false;
  int fill_length = kNotSet;
  int fill_character = kNotSet;
  bool fill_right = false;
};

// The option's value with 0 and not set both as kNotSet; invalid stays kDesignNumberInvalid.
int ReadOption(std::string_view text) {
  // For example, "" and "0" both give kNotSet, and "65" gives 65.
  const int value = ParseDesignNumber(text);
  return value == kDesignNumberNotSet ? kNotSet : value;
}

// Both ends are included, so InRange(127, 1, 127) is true.
bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// Checks one design in the order the designer reports errors; returns the first error.
std::optional<DesignError> ParseField(int field_number, const FieldDesign& design, ParsedField& field) {
  const auto error = [field_number](DesignControl control, std::string_view message) {
    return DesignError{field_number, control, std::string(message)};
  };
  // The caller has already rejected any field_type at or beyond kFieldTypeCount, so this index
  // stays inside the table.
  field.field_code = kFieldCodes[design.field_type];
  // The members are references, so each pass of the loop writes straight into `field`. The list
  // order (prefix, suffix, translate, into) decides which error is reported first.
  struct CharacterOption {
    const std::string& text;
    int& value;
    DesignControl control;
    std::string_view message;
  };
  for (const CharacterOption& option : {
           CharacterOption{design.prefix, field.prefix, DesignControl::Prefix, kPrefixMessage},
           CharacterOption{design.suffix, field.suffix, DesignControl::Suffix, kSuffixMessage},
           CharacterOption{design.translate, field.translate, DesignControl::Translate, kTranslateMessage},
           CharacterOption{design.into, field.into, DesignControl::Into, kTranslateMessage},
       }) {
    option.value = ReadOption(option.text);
    // For example, a prefix of "200" reads as 200, fails 1 to 127, and reports the Prefix error. A
    // blank prefix passes.
    if (option.value != kNotSet && !InRange(option.value, 1, 127)) return error(option.control, option.message);
  }
  field.max_length = ReadOption(design.max_length);
  if (field.max_length != kNotSet && !InRange(field.max_length, 1, 255)) {
    return error(DesignControl::MaxLength, kMaxLengthMessage);
  }
  field.fill = design.fill;
  // Fill length and fill character are checked only when fill is on, and then they are required: a
  // blank reads as 0 and fails the range check.
  if (field.fill) {
    field.fill_length = ReadOption(design.fill_length);
    if (!InRange(field.fill_length, 1, 255)) return error(DesignControl::FillLength, kFillLengthMessage);
    field.fill_character = ReadOption(design.fill_character);
    if (!InRange(field.fill_character, 1, 127)) return error(DesignControl::FillCharacter, kFillCharacterMessage);
  }
  field.remove_dashes = design.remove_dashes;
  field.remove_spaces = design.remove_spaces;
  field.remove_leading_zeros = design.remove_leading_zeros;
  field.fill_right = design.fill_direction == FieldDesign::FillDirection::Right;
  return std::nullopt;
}

// Writes each code as exactly three digits; for example, {3, 65} appends "003065". The 4-byte
// buffer holds three digits plus the terminator, which is enough for every value here, since each
// is at most 255.
void Emit(std::string& tessel, std::initializer_list<int> codes) {
  for (const int code : codes) {
    char text[4];
    std::snprintf(text, sizeof text, "%03d", code);
    tessel += text;
  }
}

// The output order is prefix, then the field body, then suffix. For example, prefix 36, remove
// dashes and max length 10 on field code F give "003036", "002F", "021045", "026010", "007".
void EmitField(std::string& tessel, const ParsedField& field) {
  if (field.prefix != kNotSet) Emit(tessel, {kLiteralCharacter, field.prefix});
  // Translating needs both values. If only one of them is set, it is still range-checked but emits
  // nothing.
  const bool translates = field.translate != kNotSet && field.into != kNotSet;
  // Any editing option wraps the field in an open and close pair of instructions; with none, a
  // single unedited-field instruction is emitted.
  const bool edited = field.remove_dashes || field.remove_spaces || field.remove_leading_zeros || translates ||
                      field.max_length != kNotSet || field.fill;
  if (edited) {
    Emit(tessel, {kOpenEditedField, field.field_code});
    // Dashes and spaces together use one combined instruction; either one alone uses
    // remove-character with its ASCII code, 45 for a dash or 32 for a space.
    if (field.remove_dashes && field.remove_spaces) {
      Emit(tessel, {kRemoveDashesAndSpaces});
    } else if (field.remove_dashes) {
      Emit(tessel, {kRemoveCharacter, kDash});
    } else if (field.remove_spaces) {
      Emit(tessel, {kRemoveCharacter, kSpace});
    }
    if (field.remove_leading_zeros) Emit(tessel, {kRemoveLeadingZeros});
    if (translates) Emit(tessel, {kTranslate, field.translate, field.into});
    if (field.max_length != kNotSet) Emit(tessel, {kMaxLength, field.max_length});
    if (field.fill) Emit(tessel, {field.fill_right ? kFillRight : kFillLeft, field.fill_length, field.fill_character});
    Emit(tessel, {kCloseEditedField});
  } else {
    Emit(tessel, {kUneditedField, field.field_code});
  }
  if (field.suffix != kNotSet) Emit(tessel, {kLiteralCharacter, field.suffix});
}

}  // namespace

int ParseDesignNumber(std::string_view text) {
  // Accepts one to three digits and nothing else. For example, "42" gives 42, while "0042" (too
  // long), "300" (over 255) and "-1" (not a digit) are all invalid.
  if (text.empty()) return kDesignNumberNotSet;
  if (text.size() > 3) return kDesignNumberInvalid;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return kDesignNumberInvalid;
    value = value * 10 + (c - '0');
  }
  return value > 255 ? kDesignNumberInvalid : value;
}

std::string_view DesignControlName(DesignControl control) {
  switch (control) {
    case DesignControl::FieldType:
      return "Field Type";
    case DesignControl::Prefix:
      return "Prefix";
    case DesignControl::Suffix:
      return "Suffix";
    case DesignControl::Into:
      return "Into";
    case DesignControl::Translate:
      return "Translate";
    case DesignControl::MaxLength:
      return "Max Length";
    case DesignControl::FillLength:
      return "Fill Length";
    case DesignControl::FillCharacter:
      return "Fill Character";
  }
  return "";
}

CompiledDesigns CompileFieldDesigns(int field_count, const FieldDesigns& designs) {
  // A negative count yields no fields and an empty tessel; a count above kFieldDesignCount is cut
  // to it.
  const int count = std::clamp(field_count, 0, kFieldDesignCount);
  std::vector<ParsedField> fields;
  for (int number = 1; number <= count; ++number) {
    const FieldDesign& design = designs[number - 1];
    // Type 0 has no field code, so such a design is skipped without any check and emits nothing.
    if (design.field_type == 0) continue;
    // A type beyond the list can only come from a damaged document; it has no field code.
    if (design.field_type >= kFieldTypeCount) {
      return {"", DesignError{number, DesignControl::FieldType,
                              "The field type is not one of the designer's field types.\rChoose a field type from "
                              "the list."}};
    }
    ParsedField field;
    // The first failing design stops the loop, so an error never comes with a partial tessel.
    if (auto error = ParseField(number, design, field)) return {"", std::move(error)};
    fields.push_back(field);
  }
  CompiledDesigns compiled;
  // Emission runs only once every design has passed, in field-number order.
  for (const ParsedField& field : fields) EmitField(compiled.tessel, field);
  return compiled;
}

}  // namespace ovitra
