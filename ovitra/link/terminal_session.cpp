/*
 * Runs the terminal pane's traffic on a timer. Send queues one typed command; each tick first
 * polls the reader's input and, once no input is growing, sends the pending command through the
 * application's exchange, returning pane blocks for what went out and what came back. last_seen_
 * holds the input size seen at the last tick, so input is taken only after it stops growing
 * between two ticks. FormatForDisplay gives the pane's text and TerminalOutgoing the bytes
 * actually sent.
 */
#include "ovitra/link/terminal_session.h"

#include <algorithm>

#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/reader_link.h"

namespace ovitra {
namespace {

constexpr std::size_t kMaxUsbCommand = 255;

PaneBlock Block(std::string header, std::string bytes, bool show_space_literally) {
  std::string text = FormatForDisplay(bytes, show_space_literally);
  // The block keeps the raw bytes next to the formatted text, for the hex view.
  return {std::move(header), std::move(text), std::move(bytes)};
}

}  // namespace

std::string FormatForDisplay(std::string_view text, bool show_space_literally) {
  // With the flag off, a space is shown as "<32>".
  const unsigned lowest = show_space_literally ? 32 : 33;
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= lowest && b <= 126) {
      shown += static_cast<char>(b);
    } else {
      shown += "<" + std::to_string(b) + ">";
    }
    // "A\rB" becomes "A<13>\r\nB"; a CR at the very end gets no line break.
    if (b == '\r' && i + 1 < text.size()) shown += "\r\n";
  }
  return shown;
}

std::string TerminalOutgoing(const CTesselApp& app, std::string_view command, bool quillon) {
  // Quillon mode adds no CR and no framing.
  if (quillon) return "\x1b" + std::string(command);
  if (app.settings.interface_type == kInterfaceRs232) return "\x1d" + std::string(command) + "\r";
  // On the wedge and USB KB the command is cut to 255 characters before it is framed.
  return FrameCommand(app, command.substr(0, kMaxUsbCommand));
}

TerminalSession::SendOutcome TerminalSession::Send(std::string_view text) {
  // Only these two exact spellings toggle the mode; the toggle never queues anything.
  if (text == "/IS" || text == "/is") {
    quillon_ = !quillon_;
    return quillon_ ? SendOutcome::kQuillonOn : SendOutcome::kQuillonOff;
  }
  if (!pending_.empty()) return SendOutcome::kStillSending;
  pending_ = text;
  return SendOutcome::kQueued;
}

std::string TerminalSession::ReceivedHeader() const {
  if (quillon_) return "From Quillon :";
  const bool keyboard =
      app_.settings.interface_type == kInterfaceWedge || app_.settings.interface_type == kInterfaceUsbKb;
  return keyboard && app_.read_cards_mode ? "From MICR or Keyboard :" : "From MICR :";
}

void TerminalSession::PollInput(Tick& tick) {
  // Keyboard interfaces: the captured text is shown once its length stays the same over a tick.
  // With length 5 at one tick and 5 again at the next, the block is made and the capture is
  // cleared.
  if (app_.settings.interface_type != kInterfaceRs232) {
    const std::size_t length = app_.capture_text.size();
    if (length > last_seen_) {
      last_seen_ = length;
    } else if (last_seen_ != 0) {
      tick.blocks.push_back(Block(ReceivedHeader(), app_.capture_text, app_.show_space_literally));
      app_.capture_text.clear();
      last_seen_ = 0;
    }
    return;
  }
  ReaderLink& link = app_.Link();
  const std::optional<std::size_t> queued = link.QueuedInput();
  if (!queued) {
    // A failed query discards the input and starts the growth check over.
    link.DiscardInput();
    last_seen_ = 0;
    return;
  }
  if (*queued > last_seen_) {
    last_seen_ = *queued;
    return;
  }
  if (last_seen_ == 0) return;
  // Reads only as much as was seen settled, capped at kMaxSerialRead; a failed read throws the
  // input away.
  if (const std::optional<std::string> received = link.ReadQueued(std::min(last_seen_, kMaxSerialRead))) {
    tick.blocks.push_back(Block(ReceivedHeader(), *received, app_.show_space_literally));
  } else {
    link.DiscardInput();
  }
  last_seen_ = 0;
}

TerminalSession::Tick TerminalSession::OnTick() {
  Tick tick;
  // The exchange's waits can let the timer fire again inside a tick; that nested tick returns an
  // empty result.
  if (ticking_) return tick;
  ticking_ = true;
  PollInput(tick);
  if (last_seen_ == 0 && !pending_.empty()) {
    tick.sent = true;
    std::string received;
    std::string error;  // the pane shows only what went out and what came back
    // The command goes out only if the keyboard could be disabled, but the keyboard is enabled
    // again in either case.
    if (DisableKeyboard(app_)) {
      Exchange(app_, TerminalOutgoing(app_, pending_, quillon_), received, error, std::nullopt, kCommandWaitMs);
    }
    EnableKeyboard(app_);
    // The pane shows the command as typed with ESC or CR, not the framed bytes that
    // TerminalOutgoing produces.
    const std::string sent = quillon_ ? "\x1b" + pending_ : pending_ + "\r";
    tick.blocks.push_back(Block(quillon_ ? "To Quillon :" : "To MICR :", sent, app_.show_space_literally));
    if (!received.empty()) tick.blocks.push_back(Block(ReceivedHeader(), received, app_.show_space_literally));
    pending_.clear();
  }
  ticking_ = false;
  return tick;
}

}  // namespace ovitra
