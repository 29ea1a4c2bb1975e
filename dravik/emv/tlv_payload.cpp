/*
 * Encodes a card read as nested BER-TLV in uppercase hex text. Inner elements are built first and
 * concatenated; each enclosing tag then takes half the inner text's character count as its length.
 * TlvLength writes the shortest definite-length form for each size.
 */
#include "dravik/emv/tlv_payload.h"

#include <cstdio>

#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

// The length comes in separately and the value text is not measured here, so for track and Fluxel
// elements the record's own count is what goes out.
std::string Element(std::string_view tag, std::uint64_t length, std::string_view value) {
  return std::string(tag) + TlvLength(length) + std::string(value);
}

// A hex text whose length is its byte count.
std::string HexElement(std::string_view tag, std::string_view hex) {
  return Element(tag, hex.size() / 2, hex);
}

}  // namespace

std::string TlvLength(std::uint64_t n) {
  char text[16];
  // Example: 0x7F gives "7F", 0x80 gives "8180", 0x1234 gives "821234". Anything from 2^32 up
  // keeps only its low 32 bits.
  if (n < 0x80) {
    std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(n));
  } else if (n < 0x100) {
    std::snprintf(text, sizeof text, "81%02X", static_cast<unsigned>(n));
  } else if (n < 0x10000) {
    std::snprintf(text, sizeof text, "82%04X", static_cast<unsigned>(n));
  } else if (n < 0x1000000) {
    std::snprintf(text, sizeof text, "83%06X", static_cast<unsigned>(n));
  } else {
    std::snprintf(text, sizeof text, "84%08X", static_cast<unsigned>(n & 0xFFFFFFFF));
  }
  return text;
}

std::string TlvPayload(const CardDataRecord& record) {
  const std::string_view serial = TextOf(record.device_serial);
  // The serial is plain text: each character becomes one byte, two hex digits. Its length at 563
  // is therefore the character count.
  const std::string serial_hex =
      ToHexUpper(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()), serial.size()));
  const std::string card = Element("DFDF37", record.track_length[0], TextOf(record.track[0])) +
                           Element("DFDF39", record.track_length[1], TextOf(record.track[1])) +
                           Element("DFDF3B", record.track_length[2], TextOf(record.track[2])) +
                           Element("DFDF3C", record.fluxel_length, TextOf(record.fluxel)) +
                           HexElement("DFDF3D", TextOf(record.fluxel_status_text)) +
                           HexElement("DFDF50", TextOf(record.ksn));
  // F4 wraps the card elements; FA wraps the serial element together with F4.
  const std::string inner = Element("DFDF25", serial.size(), serial_hex) + HexElement("F4", card);
  return HexElement("FA", inner);
}

}  // namespace dravik
