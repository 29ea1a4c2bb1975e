/*
 * Turns text into a Code 128 code set B barcode. Code128Values maps each character to its symbol
 * value and frames the values with the start, check and stop symbols. Code128Widths looks each
 * value up in a table of six bar and space widths and appends the stop symbol's closing bar. A
 * character outside 32 to 127 makes both return nothing.
 */
#include "ovitra/quickinit/code128.h"

#include <array>
#include <cstdint>

namespace ovitra {
namespace {

constexpr int kStartB = 104;
constexpr int kStop = 106;
constexpr int kCheckModulus = 103;
constexpr int kFinalBar = 2;  // the stop symbol's last bar, after its six elements

// Bar, space, bar, space, bar, space widths of every symbol value, 11 modules each.
// clang-format off
constexpr std::array<std::array<std::uint8_t, 6>, 107> kPatterns = {{
    {2,1,2,2,2,2}, {2,2,2,1,2,2}, {2,2,2,2,2,1}, {1,2,1,2,2,3}, {1,2,1,3,2,2}, {1,3,1,2,2,2}, // 0
    {1,2,2,2,1,3}, {1,2,2,3,1,2}, {1,3,2,2,1,2}, {2,2,1,2,1,3}, {2,2,1,3,1,2}, {2,3,1,2,1,2}, // 6
    {1,1,2,2,3,2}, {1,2,2,1,3,2}, {1,2,2,2,3,1}, {1,1,3,2,2,2}, {1,2,3,1,2,2}, {1,2,3,2,2,1}, // 12
    {2,2,3,2,1,1}, {2,2,1,1,3,2}, {2,2,1,2,3,1}, {2,1,3,2,1,2}, {2,2,3,1,1,2}, {3,1,2,1,3,1}, // 18
    {3,1,1,2,2,2}, {3,2,1,1,2,2}, {3,2,1,2,2,1}, {3,1,2,2,1,2}, {3,2,2,1,1,2}, {3,2,2,2,1,1}, // 24
    {2,1,2,1,2,3}, {2,1,2,3,2,1}, {2,3,2,1,2,1}, {1,1,1,3,2,3}, {1,3,1,1,2,3}, {1,3,1,3,2,1}, // 30
    {1,1,2,3,1,3}, {1,3,2,1,1,3}, {1,3,2,3,1,1}, {2,1,1,3,1,3}, {2,3,1,1,1,3}, {2,3,1,3,1,1}, // 36
    {1,1,2,1,3,3}, {1,1,2,3,3,1}, {1,3,2,1,3,1}, {1,1,3,1,2,3}, {1,1,3,3,2,1}, {1,3,3,1,2,1}, // 42
    {3,1,3,1,2,1}, {2,1,1,3,3,1}, {2,3,1,1,3,1}, {2,1,3,1,1,3}, {2,1,3,3,1,1}, {2,1,3,1,3,1}, // 48
    {3,1,1,1,2,3}, {3,1,1,3,2,1}, {3,3,1,1,2,1}, {3,1,2,1,1,3}, {3,1,2,3,1,1}, {3,3,2,1,1,1}, // 54
    {3,1,4,1,1,1}, {2,2,1,4,1,1}, {4,3,1,1,1,1}, {1,1,1,2,2,4}, {1,1,1,4,2,2}, {1,2,1,1,2,4}, // 60
    {1,2,1,4,2,1}, {1,4,1,1,2,2}, {1,4,1,2,2,1}, {1,1,2,2,1,4}, {1,1,2,4,1,2}, {1,2,2,1,1,4}, // 66
    {1,2,2,4,1,1}, {1,4,2,1,1,2}, {1,4,2,2,1,1}, {2,4,1,2,1,1}, {2,2,1,1,1,4}, {4,1,3,1,1,1}, // 72
    {2,4,1,1,1,2}, {1,3,4,1,1,1}, {1,1,1,2,4,2}, {1,2,1,1,4,2}, {1,2,1,2,4,1}, {1,1,4,2,1,2}, // 78
    {1,2,4,1,1,2}, {1,2,4,2,1,1}, {4,1,1,2,1,2}, {4,2,1,1,1,2}, {4,2,1,2,1,1}, {2,1,2,1,4,1}, // 84
    {2,1,4,1,2,1}, {4,1,2,1,2,1}, {1,1,1,1,4,3}, {1,1,1,3,4,1}, {1,3,1,1,4,1}, {1,1,4,1,1,3}, // 90
    {1,1,4,3,1,1}, {4,1,1,1,1,3}, {4,1,1,3,1,1}, {1,1,3,1,4,1}, {1,1,4,1,3,1}, {3,1,1,1,4,1}, // 96
    {4,1,1,1,3,1}, {2,1,1,4,1,2}, {2,1,1,2,1,4}, {2,1,1,2,3,2}, {2,3,3,1,1,1},                // 102
}};
// clang-format on

}  // namespace

std::optional<std::vector<int>> Code128Values(std::string_view text) {
  std::vector<int> values{kStartB};
  // The start symbol counts once with weight 1, so the running sum begins at its value; each
  // character's value is then weighted by its position, counting from 1.
  int sum = kStartB;
  int position = 1;
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code < kCode128FirstChar || code > kCode128LastChar) return std::nullopt;
    const int value = code - kCode128FirstChar;
    values.push_back(value);
    // Reducing after each step keeps the sum below 103. For "A" (code 65, value 33): (104 + 33) %
    // 103 = 34, so the values are 104, 33, 34, 106.
    sum = (sum + position++ * value) % kCheckModulus;
  }
  // With no characters the loop never runs and the sum is still 104, so this reduction gives a
  // check value of 1; otherwise the sum is already below 103 and stays unchanged.
  values.push_back(sum % kCheckModulus);
  values.push_back(kStop);
  return values;
}

std::optional<std::vector<int>> Code128Widths(std::string_view text) {
  const auto values = Code128Values(text);
  if (!values) return std::nullopt;
  std::vector<int> widths;
  // Six widths per symbol plus the final bar: "A" has four symbols and so 25 widths.
  widths.reserve(values->size() * 6 + 1);
  for (const int value : *values) {
    // Every value lies in 0 to 106: characters give 0 to 95, the check is below 103, and the start
    // and stop are 104 and 106. All fall within the 107 table rows.
    for (const std::uint8_t width : kPatterns[static_cast<std::size_t>(value)]) widths.push_back(width);
  }
  widths.push_back(kFinalBar);
  return widths;
}

}  // namespace ovitra
