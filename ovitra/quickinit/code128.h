#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace ovitra {

// The first and last character a Code 128 code set B symbol carries.
inline constexpr unsigned char kCode128FirstChar = 32;
inline constexpr unsigned char kCode128LastChar = 127;

// The symbol values of a Code 128 code set B barcode of `text`: the start symbol (104), one
// value per character (its code minus 32), the check symbol and the stop symbol (106).
// Nothing when a character is outside 32 to 127.
std::optional<std::vector<int>> Code128Values(std::string_view text);

// The widths, in modules, of the bars and spaces of that barcode from left to right, starting
// and ending with a bar (the stop symbol's final bar of 2 modules included); no quiet zone.
std::optional<std::vector<int>> Code128Widths(std::string_view text);

}  // namespace ovitra
