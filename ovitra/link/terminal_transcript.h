#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/link/terminal_session.h"

namespace ovitra {

// The commands typed into the terminal, recalled with Up and Down as a shell does.
class CommandHistory {
 public:
  // A sent command; an empty one or a repeat of the newest is not kept twice.
  void Add(std::string_view command);
  // Up: the command before the one recalled last, staying at the oldest; nothing when
  // no command was sent yet.
  std::optional<std::string> Older();
  // Down: the command after the one recalled last; past the newest an empty line;
  // nothing when Up was not pressed.
  std::optional<std::string> Newer();

 private:
  std::vector<std::string> commands_;
  std::size_t position_ = 0;  // commands_.size() while nothing is recalled
};

// The text a pane block adds to the terminal's transcript, with "\n" line breaks: a line
// break unless the transcript is empty, the header (after the time stamp when one is
// given), a line break and the formatted text.
std::string TranscriptPiece(const PaneBlock& block, bool transcript_empty, std::string_view time_stamp = {});

// The hex view of a pane block: its header, then its bytes as upper-case hexadecimal
// pairs, sixteen to a line.
std::string HexPiece(const PaneBlock& block, bool transcript_empty, std::string_view time_stamp = {});

}  // namespace ovitra
