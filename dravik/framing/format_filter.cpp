/*
 * Turns commands into what goes to the reader and incoming hex into messages, with one filter
 * class per wire format chosen by name. Send returns the outgoing hex tagged as a command. Receive
 * buffers input in the filter's extractor where it keeps one and returns at most one message per
 * call, so callers call again with empty input to drain what is buffered. NothingBuffered leaves
 * every field at its default; Ignored sets length 0 for input that was consumed without yielding a
 * message.
 */
#include "dravik/framing/format_filter.h"

#include <array>

#include "dravik/framing/hex_text.h"
#include "dravik/framing/slip.h"

namespace dravik {
namespace {

// Both command kinds read "COMMAND", and a code missing from the table keeps the default
// kind_text. The length is in bytes: half the hex characters.
FilterOutput Message(int kind_code, std::string hex) {
  static constexpr std::array<std::pair<int, const char*>, 5> kKindTexts{{
      {kKindCommand, "COMMAND"},
      {kKindFramedCommand, "COMMAND"},
      {kKindResponse, "RESPONSE"},
      {kKindNotification, "NOTIFICATION"},
      {kKindCardData, "CARD DATA"},
  }};
  FilterOutput out;
  out.kind_code = kind_code;
  for (const auto& [code, text] : kKindTexts)
    if (code == kind_code) out.kind_text = text;
  out.length = static_cast<int>(hex.size() / 2);
  out.hex = std::move(hex);
  return out;
}

FilterOutput Ignored() {
  FilterOutput out;
  out.length = 0;
  return out;
}

FilterOutput NothingBuffered() { return FilterOutput{}; }

// Feeds incoming hex into a line extractor and returns the next line as text.
std::optional<std::string> NextLine(MessageExtractor& extractor, std::string_view incoming_hex) {
  if (!incoming_hex.empty()) {
    const auto bytes = ParseHex(incoming_hex);
    if (bytes) extractor.Append(*bytes);
  }
  auto line = extractor.Extract();
  if (!line) return std::nullopt;
  return std::string(line->begin(), line->end());
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::uint16_t DeclaredLength(std::span<const std::uint8_t> packet) {
  return static_cast<std::uint16_t>(packet[1] << 8 | packet[2]);
}

}  // namespace

FilterOutput FormatFilter::Send(std::string_view command_hex) {
  const std::span<const std::uint8_t> characters(reinterpret_cast<const std::uint8_t*>(command_hex.data()),
                                                 command_hex.size());
  return Message(kKindCommand, ToHexUpper(characters));
}

FilterOutput FormatFilter::Receive(std::string_view incoming_hex) {
  // With no framing, any non-empty input is one whole response, uppercased.
  if (incoming_hex.empty()) return NothingBuffered();
  return Message(kKindResponse, Upper(std::string(incoming_hex)));
}

FilterOutput LegacyQuillon::Send(std::string_view command_hex) {
  // "0D", a carriage return, ends the line the reader waits for.
  return Message(kKindCommand, Upper(std::string(command_hex)) + "0D");
}

FilterOutput LegacyQuillon::Receive(std::string_view incoming_hex) {
  while (auto line = NextLine(extractor_, incoming_hex)) {
    // Input is appended only on the first pass; later passes just drain lines already buffered.
    incoming_hex = {};
    // An empty line is consumed. Any other line is the reader's answer as it came, hex or not:
    // one that is not hex still ends the wait for a response, which then holds no data.
    if (line->empty()) continue;
    FilterOutput out = Message(kKindResponse, *line);
    // Example: "ABC" has length 2.
    out.length = static_cast<int>((line->size() + 1) / 2);  // a one-character answer is still an answer
    return out;
  }
  return NothingBuffered();
}

FilterOutput TolmarFilter::Send(std::string_view command_hex) {
  return Message(kKindFramedCommand, Upper(std::string(command_hex)) + "0D");
}

FilterOutput TolmarFilter::Receive(std::string_view incoming_hex) {
  const auto line = NextLine(extractor_, incoming_hex);
  if (!line) return NothingBuffered();
  const auto bytes = ParseHex(*line);
  // Lines that are not hex or are shorter than two bytes are dropped. A first byte of 2 is a
  // notification and keeps the whole line; 4 is a response without its first byte.
  if (!bytes || bytes->size() < 2) return Ignored();
  const std::string hex = Upper(*line);
  if ((*bytes)[0] == 2) return Message(kKindNotification, hex);
  if ((*bytes)[0] == 4) return Message(kKindResponse, hex.substr(2));
  return Ignored();
}

FilterOutput V5SLIP::Send(std::string_view command_hex) {
  const auto command = ParseHex(command_hex);
  // The command's size must fit the two-byte length field.
  if (!command || command->size() > 0xFFFF) return Ignored();
  // Example: command "0102" becomes packet 05 00 02 01 02, which is escaped and then enclosed in
  // END bytes.
  std::vector<std::uint8_t> packet{0x05, static_cast<std::uint8_t>(command->size() >> 8),
                                   static_cast<std::uint8_t>(command->size() & 0xFF)};
  packet.insert(packet.end(), command->begin(), command->end());
  std::vector<std::uint8_t> frame{kSlipEnd};
  const auto escaped = SlipEscape(packet);
  frame.insert(frame.end(), escaped.begin(), escaped.end());
  frame.push_back(kSlipEnd);
  return Message(kKindFramedCommand, ToHexUpper(frame));
}

FilterOutput V5SLIP::Receive(std::string_view incoming_hex) {
  if (!incoming_hex.empty()) {
    const auto bytes = ParseHex(incoming_hex);
    if (bytes) extractor_.Append(*bytes);
  }
  const auto frame = extractor_.Extract();
  if (!frame) return NothingBuffered();
  const auto packet = SlipUnescape(*frame);
  // A packet needs at least one byte after its 3-byte header. Types 0-3 are unpacked (odd types
  // run-length); 4 and 5 are passed on without checking the declared length.
  if (!packet || packet->size() <= 3) return Ignored();
  const std::span<const std::uint8_t> bytes(*packet);
  switch (bytes[0]) {
    case 0: return Message(kKindCardData, ToHexUpper(UnpackPlain(bytes)));
    case 1: return Message(kKindCardData, ToHexUpper(UnpackRunLength(bytes)));
    case 2: return Message(kKindNotification, ToHexUpper(UnpackPlain(bytes)));
    case 3: return Message(kKindNotification, ToHexUpper(UnpackRunLength(bytes)));
    case 4: return Message(kKindResponse, ToHexUpper(bytes.subspan(3)));
    case 5: return Message(kKindCommand, ToHexUpper(bytes.subspan(3)));
    default: return Ignored();
  }
}

std::vector<std::uint8_t> V5SLIP::UnpackPlain(std::span<const std::uint8_t> packet) {
  // Data whose length differs from the declared one comes back empty. Receive still sends the
  // message, with length 0.
  if (packet.size() < 3 || packet.size() != DeclaredLength(packet) + 3u) return {};
  return {packet.begin() + 3, packet.end()};
}

// A byte followed by the same byte starts a run, and the next byte is its count. Example: 41 41 03
// gives 41 41 41, a count of 0 drops the run, and 41 42 stays 41 42. Output beyond
// kRunLengthLimit, a run cut short, or a total other than the declared length gives empty data.
std::vector<std::uint8_t> V5SLIP::UnpackRunLength(std::span<const std::uint8_t> packet) {
  if (packet.size() < 3) return {};
  const std::size_t declared = DeclaredLength(packet);
  std::vector<std::uint8_t> data;
  for (std::size_t i = 3; i < packet.size();) {
    const std::uint8_t byte = packet[i];
    std::size_t copies = 1;
    if (i + 1 < packet.size() && packet[i + 1] == byte) {
      if (i + 2 >= packet.size()) return {};
      copies = packet[i + 2];
      i += 3;
    } else {
      i += 1;
    }
    if (data.size() + copies > kRunLengthLimit) return {};
    data.insert(data.end(), copies, byte);
  }
  if (data.size() != declared) return {};
  return data;
}

// Builds a filter and throws it away, only to test the name.
bool IsFormatFilterName(std::string_view name) { return MakeFormatFilter(name) != nullptr; }

std::unique_ptr<FormatFilter> MakeFormatFilter(std::string_view name) {
  using Factory = std::unique_ptr<FormatFilter> (*)();
  static constexpr std::array<std::pair<std::string_view, Factory>, 4> kRegistry{{
      {"NONE", [] { return std::make_unique<FormatFilter>(); }},
      {"LEGACY", [] { return std::unique_ptr<FormatFilter>(std::make_unique<LegacyQuillon>()); }},
      {"TOLMAR", [] { return std::unique_ptr<FormatFilter>(std::make_unique<TolmarFilter>()); }},
      {"SLIP", [] { return std::unique_ptr<FormatFilter>(std::make_unique<V5SLIP>()); }},
  }};
  // Names must match exactly, case included. An unknown name gives null.
  for (const auto& [filter_name, factory] : kRegistry)
    if (filter_name == name) return factory();
  return nullptr;
}

}  // namespace dravik
