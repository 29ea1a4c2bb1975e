#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dravik {

// Two hexadecimal digits per byte, uppercase ("%02X") or lowercase ("%02x").
std::string ToHexUpper(std::span<const std::uint8_t> bytes);
std::string ToHexLower(std::span<const std::uint8_t> bytes);

// Reads hex text of either case, two digits per byte; none when the text has an odd
// length or a character that is not a hex digit.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);

}  // namespace dravik
