#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ovitra {

// One field of the tessel designer, as the user typed it: numbers stay texts
// until the compiler reads them.
struct FieldDesign {
  enum class FillDirection : std::uint8_t { Left = 0, Right = 1 };

  std::uint8_t field_type = 0;  // index of the designer's field list, 0 = "None" .. 8 = "Transit"
  std::string prefix;           // decimal ASCII value of a character sent before the field
  std::string suffix;           // ... and after it
  std::string translate;        // decimal ASCII value of a character to translate
  std::string into;             // ... and of its replacement
  std::string max_length;
  bool remove_dashes = false;
  bool remove_spaces = false;
  bool remove_leading_zeros = false;
  bool fill = false;
  std::string fill_length;
  std::string fill_character = "32";
  FillDirection fill_direction = FillDirection::Left;

  bool operator==(const FieldDesign&) const = default;
};

inline constexpr int kFieldDesignCount = 10;
// The last index of the designer's field type list ("Transit").
inline constexpr std::uint8_t kHighestFieldType = 8;
using FieldDesigns = std::array<FieldDesign, kFieldDesignCount>;

}  // namespace ovitra
