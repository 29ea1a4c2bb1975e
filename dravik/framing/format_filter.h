#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/framing/message_extractor.h"

namespace dravik {

// Kind codes of framed and received messages.
inline constexpr int kKindCommand = 1;
inline constexpr int kKindResponse = 2;
inline constexpr int kKindNotification = 3;
inline constexpr int kKindFramedCommand = 5;
inline constexpr int kKindCardData = 17;

// What send and receive hand back. Texts are uppercase hex.
struct FilterOutput {
  // Bytes framed or received; 0 for an ignored message; -1 when no complete message is buffered.
  int length = -1;
  std::string kind_text;
  int kind_code = 0;
  std::string hex;
};

// Turns commands into the bytes a reader of one serial line format expects and cuts the
// incoming byte stream into messages. The base class is the NONE format: no framing.
// An instance belongs to one connection; receive keeps an incomplete message between calls.
class FormatFilter {
public:
  explicit FormatFilter(std::string name = "NONE") : name_(std::move(name)) {}
  virtual ~FormatFilter() = default;
  FormatFilter(const FormatFilter&) = delete;
  FormatFilter& operator=(const FormatFilter&) = delete;

  const std::string& Name() const { return name_; }

  // command_hex: the command byte and its data as hex text.
  virtual FilterOutput Send(std::string_view command_hex);
  // incoming_hex: the bytes just read from the line as hex; call again with empty input
  // until the length is -1 to drain every buffered message.
  virtual FilterOutput Receive(std::string_view incoming_hex);

private:
  std::string name_;
};

// LEGACY: lines of hex digits terminated by carriage return.
class LegacyQuillon : public FormatFilter {
public:
  LegacyQuillon() : FormatFilter("LEGACY") {}
  FilterOutput Send(std::string_view command_hex) override;
  FilterOutput Receive(std::string_view incoming_hex) override;

private:
  MessageExtractor extractor_{std::nullopt, 0x0D};
};

// TOLMAR: carriage-return lines whose first byte tells a notification (2) from a response (4).
class TolmarFilter : public FormatFilter {
public:
  TolmarFilter() : FormatFilter("TOLMAR") {}
  FilterOutput Send(std::string_view command_hex) override;
  FilterOutput Receive(std::string_view incoming_hex) override;

private:
  MessageExtractor extractor_{std::nullopt, 0x0D};
};

// SLIP: V5 packets (type, big-endian length, payload) in RFC 1055 frames.
class V5SLIP : public FormatFilter {
public:
  // The work buffer that a run-length payload must fit once decoded.
  static constexpr std::size_t kRunLengthLimit = 4096;

  V5SLIP() : FormatFilter("SLIP") {}
  FilterOutput Send(std::string_view command_hex) override;
  FilterOutput Receive(std::string_view incoming_hex) override;

  // Payload of a packet; empty when the packet does not carry exactly its declared length
  // (run-length: once decoded, and within kRunLengthLimit).
  static std::vector<std::uint8_t> UnpackRunLength(std::span<const std::uint8_t> packet);
  static std::vector<std::uint8_t> UnpackPlain(std::span<const std::uint8_t> packet);

private:
  MessageExtractor extractor_{0xC0, 0xC0};
};

// The format names a connection text may give; true for NONE, LEGACY, TOLMAR and SLIP.
bool IsFormatFilterName(std::string_view name);
// A new filter of that format, with its own receive buffer; none for an unknown name.
std::unique_ptr<FormatFilter> MakeFormatFilter(std::string_view name);

}  // namespace dravik
