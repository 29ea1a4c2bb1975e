#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dravik {

// SLIP framing bytes (RFC 1055).
inline constexpr std::uint8_t kSlipEnd = 0xC0;
inline constexpr std::uint8_t kSlipEsc = 0xDB;
inline constexpr std::uint8_t kSlipEscEnd = 0xDC;
inline constexpr std::uint8_t kSlipEscEsc = 0xDD;

// Replaces END by ESC ESC_END and ESC by ESC ESC_ESC; adds no frame delimiters.
std::vector<std::uint8_t> SlipEscape(std::span<const std::uint8_t> packet);

// Undoes SlipEscape. None for a malformed frame: an ESC followed by anything but
// ESC_END or ESC_ESC, or an ESC as the last byte.
std::optional<std::vector<std::uint8_t>> SlipUnescape(std::span<const std::uint8_t> frame);

}  // namespace dravik
