#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/link/tessel_app.h"

namespace ovitra {

// A text as the terminal pane shows it: printable bytes as they are (a space only when
// `show_space_literally`), every other byte as "<decimal>", and a line break after a
// CR that is not the last byte.
std::string FormatForDisplay(std::string_view text, bool show_space_literally);

// What the terminal sends for a typed command: ESC + command in Quillon mode; else GS +
// command + CR on RS232, and the command set's framing on the wedge and USB KB
// (commands of up to 255 characters there).
std::string TerminalOutgoing(const CTesselApp& app, std::string_view command, bool quillon);

// One block of the communication pane: a header line and the formatted text under it,
// with the bytes that were sent or received (for the hex view and logs).
struct PaneBlock {
  std::string header;
  std::string text;
  std::string bytes;
};

// The terminal's traffic, run by a timer: each tick takes the reader's input once it
// has stopped growing and sends the one pending command when no input is in progress.
class TerminalSession {
 public:
  enum class SendOutcome { kQueued, kQuillonOn, kQuillonOff, kStillSending };
  struct Tick {
    std::vector<PaneBlock> blocks;  // to append to the pane, in order
    bool sent = false;              // a command went out (the dialog re-selects the command edit)
  };

  explicit TerminalSession(CTesselApp& app) : app_(app) {}

  // The Send button: "/IS" or "/is" toggles Quillon mode; otherwise queues the text
  // unless a command is still pending.
  SendOutcome Send(std::string_view text);
  // One timer tick; a tick that starts while another runs (during its waits) does nothing.
  Tick OnTick();

  bool Quillon() const { return quillon_; }
  bool Pending() const { return !pending_.empty(); }

 private:
  std::string ReceivedHeader() const;
  void PollInput(Tick& tick);

  CTesselApp& app_;
  std::string pending_;
  bool quillon_ = false;
  std::size_t last_seen_ = 0;
  bool ticking_ = false;
};

inline constexpr std::string_view kStillSendingMessage = "Still sending previous command!";
inline constexpr std::string_view kQuillonOnMessage = "Quillon mode has been turned on";
inline constexpr std::string_view kQuillonOffMessage = "Quillon mode has been turned off";

}  // namespace ovitra
