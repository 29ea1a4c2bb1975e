#pragma once

#include <iosfwd>

#include "ovitra/config/configure_view.h"
#include "ovitra/transfer/transfer_outcome.h"

namespace ovitra::cli {

// The Configure dialog's status lines and progress bar on a terminal: the status and
// detail texts as lines on err, and, when err is an interactive terminal, a bar drawn
// in place while the upload or download runs.
class ConsoleTransferView final : public HeldConfigureView {
 public:
  ConsoleTransferView(const ReaderConfiguration& configuration, std::ostream& err);

  void ShowStatus(std::string_view text) override;
  void ShowDetail(std::string_view text) override;
  void ShowProgress(bool visible) override;
  void SetProgressPosition(int position) override;
  // Clears the bar's line so that a message starts on a line of its own; the next position draws it again.
  void ClearBarLine();

 private:
  std::ostream& err_;
  bool draw_bar_;
  bool report_progress_;  // as "@progress N" lines, for a command on several readers
  int reported_ = -1;
  bool bar_visible_ = false;
  bool bar_drawn_ = false;
};

// The exit status of an upload or download: 0 done, 1 failed or refused, 3 no reader answered.
int ExitStatusOf(TransferOutcome outcome);

}  // namespace ovitra::cli
