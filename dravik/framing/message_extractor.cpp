/*
 * Buffers incoming bytes and hands out one delimited message per Extract call, discarding
 * everything up to and including its end byte, while Append caps the buffer at kBufferLimit.
 */
#include "dravik/framing/message_extractor.h"

#include <algorithm>

namespace dravik {

void MessageExtractor::Append(std::span<const std::uint8_t> bytes) {
  if (buffer_.size() + bytes.size() > kBufferLimit) buffer_.clear();
  if (bytes.size() > kBufferLimit) bytes = bytes.last(kBufferLimit);
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> MessageExtractor::Extract() {
  auto start = buffer_.begin();
  if (start_) {
    start = std::find(buffer_.begin(), buffer_.end(), *start_);
    if (start == buffer_.end()) return std::nullopt;
  }
  if (start == buffer_.end()) return std::nullopt;
  // Searching from start + 1 lets the start and end bytes be the same: with 0xC0 for both, C0 01
  // 02 C0 yields 01 02.
  const auto end = std::find(start + 1, buffer_.end(), end_);
  if (end == buffer_.end()) return std::nullopt;
  std::vector<std::uint8_t> message(start + 1, end);
  buffer_.erase(buffer_.begin(), end + 1);
  return message;
}

}  // namespace dravik
