/*
 * Turns hex command text into reader reports, and reader responses back into lowercase hex text.
 * Short text becomes one simple report: command byte, data length, then data. Text with a colon,
 * or long text, becomes a chain of extended packets. Each packet carries a 16-bit offset and the
 * 16-bit total, so the data can be put back together. The decoders read these same layouts back
 * and zero-fill any bytes a response declares but does not carry.
 */
#include "dravik/protocols/command_framing.h"

#include <algorithm>

#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

// Writes the low 16 bits big-endian, high byte first; any higher bits are dropped.
void PutWord(std::vector<std::uint8_t>& out, std::size_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Reads a big-endian 16-bit value; the caller must make sure at + 1 lies inside bytes.
std::size_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
}

}  // namespace

// An odd trailing character is dropped, so "1A2" decodes as the single byte 0x1A; limit counts
// bytes, not characters.
std::optional<std::vector<std::uint8_t>> DecodeCommandText(std::string_view text, std::size_t limit) {
  const std::size_t pairs = text.size() / 2;
  if (pairs > limit) return std::nullopt;
  return ParseHex(text.substr(0, pairs * 2));
}

// report[0] is left to the caller. Example: "1A0203" stores 1A at [1], 2 at [2] and 02 03 at
// [3..4], then returns 5, the frame length including [0]; report must hold at least that many
// bytes.
std::optional<std::size_t> FrameSimpleCommand(std::string_view text, std::span<std::uint8_t> report,
                                              std::size_t work_buffer) {
  const auto bytes = DecodeCommandText(text, work_buffer);
  if (!bytes || bytes->empty() || bytes->size() + 1 >= report.size()) return std::nullopt;
  report[1] = bytes->front();
  report[2] = static_cast<std::uint8_t>(bytes->size() - 1);
  std::copy(bytes->begin() + 1, bytes->end(), report.begin() + 3);
  return bytes->size() + 2;
}

std::vector<std::uint8_t> FrameExtendedCommand(std::uint8_t first, std::uint8_t second,
                                               std::span<const std::uint8_t> data) {
  std::vector<std::uint8_t> out;
  std::size_t offset = 0;
  // A do-while, so empty data still yields one packet with no payload.
  do {
    const std::size_t payload = std::min(kExtendedPacketData, data.size() - offset);
    out.push_back(0x01);
    out.push_back(kExtendedCommandByte);
    // The length byte counts the six header bytes after it plus the payload.
    out.push_back(static_cast<std::uint8_t>(payload + 6));
    PutWord(out, offset);
    out.push_back(first);
    out.push_back(second);
    PutWord(out, data.size());
    out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
               data.begin() + static_cast<std::ptrdiff_t>(offset + payload));
    offset += payload;
  } while (offset < data.size());
  return out;
}

std::optional<std::vector<std::uint8_t>> FrameSabrelCommand(std::string_view text, std::size_t limit) {
  const std::size_t colon = text.find(':');
  // Short text without a colon takes the simple frame; report[0] is set here because
  // FrameSimpleCommand leaves it alone.
  if (colon == std::string_view::npos && text.size() < kExtendedTextLength) {
    std::vector<std::uint8_t> report(limit, 0);
    report[0] = 0x01;
    const auto size = FrameSimpleCommand(text, report, kSabrelWorkBuffer);
    if (!size) return std::nullopt;
    report.resize(*size);
    return report;
  }
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::optional<std::vector<std::uint8_t>> data;
  // With a colon, the part before it must decode to exactly two command bytes; without one, only
  // the first hex pair is the command and second stays zero.
  if (colon != std::string_view::npos) {
    const auto command = DecodeCommandText(text.substr(0, colon), 2);
    if (!command || command->size() != 2) return std::nullopt;
    first = (*command)[0];
    second = (*command)[1];
    data = DecodeCommandText(text.substr(colon + 1), kExtendedCommandDataLimit);
  } else {
    const auto command = DecodeCommandText(text.substr(0, 2), 1);
    if (!command || command->empty()) return std::nullopt;
    first = command->front();
    data = DecodeCommandText(text.substr(2), kExtendedCommandDataLimit);
  }
  if (!data) return std::nullopt;
  auto packets = FrameExtendedCommand(first, second, *data);
  // limit caps the combined size of all packets, not each one.
  if (packets.size() > limit) return std::nullopt;
  return packets;
}

DecodedResponse DecodeSimpleResponse(std::span<const std::uint8_t> response) {
  DecodedResponse decoded;
  if (response.size() < 3) {
    decoded.status = decoded.result_code = kResultTransferFailed;
    return decoded;
  }
  // Example: 01 00 04 AA BB gives status 0 and text "aabb0000".
  decoded.status = decoded.result_code = response[1];
  // Data the report ends before reads as zero bytes, as in a zeroed receive buffer.
  std::vector<std::uint8_t> data(response[2], 0);
  const std::size_t available = std::min<std::size_t>(data.size(), response.size() - 3);
  std::copy_n(response.begin() + 3, available, data.begin());
  decoded.text = ToHexLower(data);
  return decoded;
}

DecodedResponse DecodeExtendedResponse(std::span<const std::uint8_t> packets) {
  DecodedResponse decoded;
  // Fewer bytes than one nine-byte packet header counts as a protocol error.
  if (packets.size() < 9) {
    decoded.status = decoded.result_code = kResultProtocolError;
    return decoded;
  }
  // The first packet's total sizes the buffer, and every later packet must repeat it.
  const std::size_t total = Word(packets, 7);
  std::vector<std::uint8_t> data(total, 0);
  std::size_t position = 0;
  while (position + 9 <= packets.size()) {
    // A length byte of 0 is read as 256.
    const std::size_t payload = packets[position + 2] == 0 ? 256 : packets[position + 2];
    const std::size_t offset = Word(packets, position + 3);
    if (Word(packets, position + 7) != total) {
      decoded.status = decoded.result_code = kResultProtocolError;
      decoded.text.clear();
      return decoded;
    }
    // The result code of the last packet read is the one kept.
    decoded.result_code = static_cast<int>(Word(packets, position + 5));
    const std::size_t length = payload >= 6 ? payload - 6 : 0;
    // Never past the declared total nor past the bytes collected.
    const std::size_t copied = offset >= total ? 0
                               : std::min({length, total - offset, packets.size() - (position + 9)});
    std::copy_n(packets.begin() + static_cast<std::ptrdiff_t>(position + 9), copied,
                data.begin() + static_cast<std::ptrdiff_t>(offset));
    if (offset + length >= total) break;
    // Steps past the report ID, command byte and length byte plus the counted bytes; a length byte
    // of 0x0A puts the next packet 13 bytes on.
    position += payload + 3;
  }
  // Status is OK even when the packets stop before total is reached; the unfilled bytes stay zero.
  decoded.status = kResultOk;
  decoded.text = ToHexLower(data);
  return decoded;
}

}  // namespace dravik
