/*
 * Shows the Configure dialog's status and detail texts as lines on err and, while a transfer runs,
 * reports its position in one of two ways. When IsFleetMember() holds, each changed position is
 * written as an "@progress N" line. Otherwise, if err is a terminal, a 40-column bar is redrawn in
 * place with carriage returns. Every text line first clears a drawn bar so the text starts on a
 * line of its own, and the next position draws the bar again.
 */
#include "ovitra/cli/transfer_view.h"

#include <ostream>
#include <string>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/fleet.h"
#include "platform/console.h"

namespace ovitra::cli {
namespace {

constexpr int kBarWidth = 40;

}  // namespace

// Both modes are fixed here, once: a view never switches between the bar and "@progress" lines
// later.
ConsoleTransferView::ConsoleTransferView(const ReaderConfiguration& configuration, std::ostream& err)
    : HeldConfigureView(configuration),
      err_(err),
      draw_bar_(platform::IsTerminal(platform::StandardStream::kError)),
      report_progress_(IsFleetMember()) {}

void ConsoleTransferView::ShowStatus(std::string_view text) {
  if (text.empty()) return;
  ClearBarLine();
  err_ << text << std::endl;
}

void ConsoleTransferView::ShowDetail(std::string_view text) {
  if (text.empty()) return;
  ClearBarLine();
  err_ << text << std::endl;
}

void ConsoleTransferView::ShowProgress(bool visible) {
  if (!visible) ClearBarLine();
  bar_visible_ = visible;
}

void ConsoleTransferView::SetProgressPosition(int position) {
  // Fleet reporting wins even on a terminal, and a repeated position writes nothing, so only
  // changes reach the line.
  if (report_progress_) {
    // For the reader's line of a command on several readers (fleet.h).
    if (position != reported_) err_ << "@progress " << position << std::endl;
    reported_ = position;
    return;
  }
  if (!draw_bar_ || !bar_visible_) return;
  // For example, position 50 gives 50 * 40 / 100 = 20 '#' followed by 20 spaces.
  const int filled = position * kBarWidth / 100;
  err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << position << "%" << std::flush;
  bar_drawn_ = true;
}

void ConsoleTransferView::ClearBarLine() {
  if (!bar_drawn_) return;
  // 48 spaces cover the widest bar line, "[" plus 40 columns plus "] " plus "100%", which is 47
  // characters.
  err_ << '\r' << std::string(kBarWidth + 8, ' ') << '\r' << std::flush;
  bar_drawn_ = false;
}

// Failed, and any value the switch does not name, fall through to kExitFailed.
int ExitStatusOf(TransferOutcome outcome) {
  switch (outcome) {
    case TransferOutcome::Done:
      return kExitOk;
    case TransferOutcome::NoConnection:
      return kExitNoConnection;
    case TransferOutcome::Failed:
      break;
  }
  return kExitFailed;
}

}  // namespace ovitra::cli
