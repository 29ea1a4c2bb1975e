/*
 * Applies and removes SLIP byte stuffing: escaping turns each END or ESC into a two-byte pair, and
 * unescaping reverses it, failing on a broken escape pair.
 */
#include "dravik/framing/slip.h"

namespace dravik {

std::vector<std::uint8_t> SlipEscape(std::span<const std::uint8_t> packet) {
  std::vector<std::uint8_t> escaped;
  // The eight spare bytes cover up to eight escaped bytes before the vector reallocates.
  escaped.reserve(packet.size() + 8);
  for (const std::uint8_t byte : packet) {
    if (byte == kSlipEnd) {
      escaped.push_back(kSlipEsc);
      escaped.push_back(kSlipEscEnd);
    } else if (byte == kSlipEsc) {
      escaped.push_back(kSlipEsc);
      escaped.push_back(kSlipEscEsc);
    } else {
      escaped.push_back(byte);
    }
  }
  return escaped;
}

std::optional<std::vector<std::uint8_t>> SlipUnescape(std::span<const std::uint8_t> frame) {
  std::vector<std::uint8_t> packet;
  packet.reserve(frame.size());
  for (std::size_t i = 0; i < frame.size(); ++i) {
    if (frame[i] != kSlipEsc) {
      packet.push_back(frame[i]);
      continue;
    }
    // A trailing ESC cannot be decoded, so the whole frame fails; DB DC decodes to C0.
    if (i + 1 == frame.size()) return std::nullopt;
    const std::uint8_t next = frame[++i];
    if (next == kSlipEscEnd) {
      packet.push_back(kSlipEnd);
    } else if (next == kSlipEscEsc) {
      packet.push_back(kSlipEsc);
    } else {
      return std::nullopt;
    }
  }
  return packet;
}

}  // namespace dravik
