#pragma once

#include <QDialog>
#include <QFile>
#include <QTimer>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/terminal_session.h"
#include "ovitra/link/terminal_transcript.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

// Communicate With MICR (dialog 138): a terminal on the open reader link. A timer runs
// the TerminalSession, which takes the reader's input and sends what Send queued.
// Besides the pane: Up and Down recall the commands sent, the session can be saved or
// logged to a file as it runs, with time stamps on request, and a hex view shows the
// bytes of each block beside it.
class CTalkDialog final : public QDialog {
 public:
  CTalkDialog(CTesselApp& app, QWidget* parent = nullptr);

  // Done, Escape and the close box all end here: the timer stops, keyboard capture goes
  // off, a log is closed and the port is closed.
  void done(int result) override;

  // What the Save Session and Log to File buttons do once a file is chosen; false, after
  // saying why, when the file cannot be written.
  bool SaveSessionTo(const QString& path);
  bool StartLog(const QString& path);
  void StopLog();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyMode();
  void OnSend();
  void OnTimer();
  void Append(const std::vector<PaneBlock>& blocks);
  void FocusCommand();
  void OnSaveSession();
  void OnLogToggled(bool on);

  CTesselApp& app_;
  TerminalSession session_;
  CommandHistory history_;
  QFile log_;
  QTimer timer_;
  QLineEdit* command_;
  QPushButton* send_;
  QGroupBox* mode_group_;
  QRadioButton* read_cards_;
  QRadioButton* command_mode_;
  QCheckBox* space_as_code_;
  QPlainTextEdit* pane_;
  QPlainTextEdit* hex_pane_;
  QCheckBox* timestamps_;
  QPushButton* log_button_;
};

}  // namespace ovitra::ui
