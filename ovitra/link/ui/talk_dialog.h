#pragma once

#include <QDialog>
#include <QTimer>

#include "ovitra/app/tessel_app.h"
#include "ovitra/link/terminal_session.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

// Communicate With MICR (dialog 138): a terminal on the open reader link. A timer runs
// the TerminalSession, which takes the reader's input and sends what Send queued.
class CTalkDialog final : public QDialog {
 public:
  CTalkDialog(CTesselApp& app, QWidget* parent = nullptr);

  // Done, Escape and the close box all end here: the timer stops, keyboard capture goes
  // off and the port is closed.
  void done(int result) override;

 private:
  void ApplyMode();
  void OnSend();
  void OnTimer();
  void Append(const std::vector<PaneBlock>& blocks);
  void FocusCommand();

  CTesselApp& app_;
  TerminalSession session_;
  QTimer timer_;
  QLineEdit* command_;
  QPushButton* send_;
  QGroupBox* mode_group_;
  QRadioButton* read_cards_;
  QRadioButton* command_mode_;
  QCheckBox* space_as_code_;
  QPlainTextEdit* pane_;
};

}  // namespace ovitra::ui
