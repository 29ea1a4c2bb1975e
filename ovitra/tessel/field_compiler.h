#pragma once

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/tessel/field_design.h"

namespace ovitra {

// Reads a number the user typed into a designer edit.
inline constexpr int kDesignNumberNotSet = -1;
inline constexpr int kDesignNumberInvalid = -2;
// kDesignNumberNotSet for an empty text; kDesignNumberInvalid for a text longer than
// three characters, with anything but decimal digits, or worth more than 255;
// otherwise the value 0 to 255.
int ParseDesignNumber(std::string_view text);

// The designer's controls a design error can point at, by control id.
enum class DesignControl {
  FieldType = 1029,
  Prefix = 1035,
  Suffix = 1037,
  Into = 1038,
  Translate = 1039,
  MaxLength = 1040,
  FillLength = 1044,
  FillCharacter = 1045,
};

// The label the designer shows next to the control ("Prefix", "Fill Length", ...).
std::string_view DesignControlName(DesignControl control);

struct DesignError {
  int field_number = 0;  // 1 to 10
  DesignControl control = DesignControl::Prefix;
  std::string message;
  bool operator==(const DesignError&) const = default;
};

struct CompiledDesigns {
  std::string tessel;                // the tessel string in stored form when error is empty
  std::optional<DesignError> error;  // the first design error found; nothing is compiled then
};

// The field type list of the designer, in list order; the index is FieldDesign::field_type.
inline constexpr std::string_view kFieldTypeNames[] = {
    "None", "ABA", "Account", "Amount", "Check Digit", "Check Number", "Routing", "Status Code", "Transit"};
inline constexpr int kFieldTypeCount = static_cast<int>(std::size(kFieldTypeNames));

// Compiles designs 1 to field_count (a count outside 1 to 10 is held to 0 to 10)
// into a tessel string; designs of type "None" are skipped.
CompiledDesigns CompileFieldDesigns(int field_count, const FieldDesigns& designs);

}  // namespace ovitra
