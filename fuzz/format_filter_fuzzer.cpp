// Feeds an arbitrary byte stream to the receive side of one serial line format (FUZZED_FORMAT,
// set by the build: one target per format), cut into chunks as reads would deliver it: each
// chunk is preceded by its length byte. After every chunk the buffered messages are drained as
// the serial connection does, and every message is checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dravik/framing/format_filter.h"
#include "dravik/framing/hex_text.h"

#ifndef FUZZED_FORMAT
#error "FUZZED_FORMAT names the format filter this target receives with"
#endif

namespace {

using dravik::FilterOutput;

bool IsUpperHex(std::string_view text) {
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

std::string_view KindTextOf(int code) {
  switch (code) {
    case dravik::kKindCommand:
    case dravik::kKindFramedCommand: return "COMMAND";
    case dravik::kKindResponse: return "RESPONSE";
    case dravik::kKindNotification: return "NOTIFICATION";
    case dravik::kKindCardData: return "CARD DATA";
    default: return {};
  }
}

// -1 nothing buffered, 0 an ignored or empty message, else the message's size in bytes.
void Check(const FilterOutput& out) {
  if (out.length < -1) std::abort();
  if (out.length <= 0 && !out.hex.empty()) std::abort();
  if (out.length == -1 && (out.kind_code != 0 || !out.kind_text.empty())) std::abort();
  if (out.length > 0) {
    if (out.kind_text.empty() || out.kind_text != KindTextOf(out.kind_code)) std::abort();
    // A LEGACY reader's answer comes back as the line it sent, hex or not, its length
    // counting the line's characters in pairs.
    const bool line_as_sent = std::string_view(FUZZED_FORMAT) == "LEGACY" && out.kind_code == dravik::kKindResponse;
    if (line_as_sent) {
      if ((out.hex.size() + 1) / 2 != static_cast<std::size_t>(out.length)) std::abort();
    } else if (out.hex.size() != 2 * static_cast<std::size_t>(out.length) || !IsUpperHex(out.hex)) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::unique_ptr<dravik::FormatFilter> filter = dravik::MakeFormatFilter(FUZZED_FORMAT);
  if (!filter) std::abort();
  std::size_t fed = 0;
  for (std::size_t at = 0; at < size;) {
    const std::size_t length = std::min<std::size_t>(data[at], size - at - 1);
    const std::span<const std::uint8_t> chunk(data + at + 1, length);
    at += 1 + length;
    fed += length;
    const std::string hex = dravik::ToHexUpper(chunk);
    FilterOutput out = filter->Receive(hex);
    Check(out);
    // Without framing every read is one response, exactly as read.
    if (std::string_view(FUZZED_FORMAT) == "NONE" && !hex.empty() && out.hex != hex) std::abort();
    // Every further message needs at least one byte of its own, so draining ends.
    for (std::size_t drained = 0; out.length != -1; ++drained) {
      if (drained > fed) std::abort();
      out = filter->Receive("");
      Check(out);
    }
  }

  // A framed command received back is that command (SLIP frames carry their own type).
  // (Up to the size a receive buffer keeps: every byte may be escaped into two.)
  if (std::string_view(FUZZED_FORMAT) == "SLIP" && size > 0 && 2 * size + 5 <= dravik::MessageExtractor::kBufferLimit) {
    const std::string command = dravik::ToHexUpper(std::span(data, size));
    const FilterOutput framed = dravik::MakeFormatFilter(FUZZED_FORMAT)->Send(command);
    const FilterOutput received = dravik::MakeFormatFilter(FUZZED_FORMAT)->Receive(framed.hex);
    if (received.kind_code != dravik::kKindCommand || received.hex != command) std::abort();
  }
  return 0;
}
