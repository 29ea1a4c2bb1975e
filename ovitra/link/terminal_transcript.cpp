/*
 * Keeps the terminal's command recall, and turns pane blocks into transcript text or hex-view text
 * under a shared header with an optional time stamp.
 */
#include "ovitra/link/terminal_transcript.h"

namespace ovitra {
namespace {

constexpr std::size_t kHexBytesPerLine = 16;

std::string Header(const PaneBlock& block, bool transcript_empty, std::string_view time_stamp) {
  std::string piece = transcript_empty ? "" : "\n";
  if (!time_stamp.empty()) piece.append(time_stamp).append(" ");
  return piece + block.header + "\n";
}

}  // namespace

void CommandHistory::Add(std::string_view command) {
  // Only a repeat of the newest command is skipped; the recall position goes back to the end even
  // when nothing is added.
  if (!command.empty() && (commands_.empty() || commands_.back() != command)) commands_.emplace_back(command);
  position_ = commands_.size();
}

std::optional<std::string> CommandHistory::Older() {
  if (commands_.empty()) return std::nullopt;
  // With three commands and nothing recalled (position 3), Up gives the one at 2, then 1, then 0,
  // and at 0 it keeps returning the oldest.
  if (position_ > 0) --position_;
  return commands_[position_];
}

std::optional<std::string> CommandHistory::Newer() {
  if (position_ >= commands_.size()) return std::nullopt;
  ++position_;
  // From the newest (position 2 of 3), Down moves to 3 and gives an empty line; at 3 it gives
  // nothing.
  return position_ == commands_.size() ? std::string() : commands_[position_];
}

std::string TranscriptPiece(const PaneBlock& block, bool transcript_empty, std::string_view time_stamp) {
  std::string text;
  // The formatted text breaks its lines with "\r\n" after each shown CR.
  for (std::size_t i = 0; i < block.text.size(); ++i) {
    // Each "\r\n" pair becomes "\n"; a CR not followed by "\n" is kept.
    if (block.text[i] == '\r' && i + 1 < block.text.size() && block.text[i + 1] == '\n') continue;
    text += block.text[i];
  }
  return Header(block, transcript_empty, time_stamp) + text;
}

std::string HexPiece(const PaneBlock& block, bool transcript_empty, std::string_view time_stamp) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::size_t i = 0; i < block.bytes.size(); ++i) {
    // A space between bytes, and a line break before byte 16, 32 and so on.
    if (i != 0) hex += i % kHexBytesPerLine == 0 ? '\n' : ' ';
    const auto b = static_cast<unsigned char>(block.bytes[i]);
    // The high and low nibble each pick a digit, so 0x1D becomes "1D".
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0f];
  }
  return Header(block, transcript_empty, time_stamp) + hex;
}

}  // namespace ovitra
