#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace dravik {

// Cuts a byte stream into delimited messages. Every connection owns its own extractor,
// so an incomplete message of one line never mixes with the bytes of another.
class MessageExtractor {
public:
  // Bytes kept while no complete message arrives; a longer stretch without delimiters is
  // line noise, and holding it would only let the buffer grow without end.
  static constexpr std::size_t kBufferLimit = 65536;

  // A start delimiter of none means every message starts at the first buffered byte.
  MessageExtractor(std::optional<std::uint8_t> start, std::uint8_t end) : start_(start), end_(end) {}

  void Append(std::span<const std::uint8_t> bytes);

  // The next complete message without its first and last byte (the delimiters, or with no
  // start delimiter the byte that precedes the line and the terminator); none when the
  // buffer holds no complete message, in which case the buffer is unchanged.
  std::optional<std::vector<std::uint8_t>> Extract();

  std::size_t Buffered() const { return buffer_.size(); }

private:
  std::optional<std::uint8_t> start_;
  std::uint8_t end_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace dravik
