/*
 * Runs the terminal dialog for talking to the reader: commands typed in the line edit go to a
 * TerminalSession, and a QTimer polls that session for blocks to show, which Append adds to the
 * text pane, the hex pane and, while one is open, the log file. For interfaces other than RS232
 * the dialog switches between reading cards, with keyboard capture on and command entry off, and
 * sending commands. Up and Down in the command line recall earlier commands from history_. Closing
 * stops the timer and the log, turns keyboard capture off and closes the port, in that order.
 */
#include "ovitra/link/ui/talk_dialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTime>
#include <QVBoxLayout>
#include <optional>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/link/exchange.h"

namespace {

// Objects of the terminal's own tools, which have no control ids of the dialog resource.
constexpr char kSaveSession[] = "saveSession";
constexpr char kLogToFile[] = "logToFile";
constexpr char kTimestamps[] = "timestamps";
constexpr char kHexView[] = "hexView";
constexpr char kHexPane[] = "hexPane";

// Sets the object name and returns the same pointer, so it can wrap a new expression the way
// WithId does.
template <typename T>
T* Named(T* object, const char* name) {
  object->setObjectName(QString::fromLatin1(name));
  return object;
}

}  // namespace

namespace ovitra::ui {

CTalkDialog::CTalkDialog(CTesselApp& app, QWidget* parent) : QDialog(parent), app_(app), session_(app) {
  WithId(this, 138);
  setWindowTitle(QStringLiteral("Communicate With MICR"));

  command_ = WithId(new QLineEdit, 1066);
  send_ = WithId(new QPushButton(QStringLiteral("Send")), 1065);
  // Send is the default button while Done and Clear have autoDefault off, so Enter in the command
  // line sends.
  send_->setDefault(true);
  auto* done = WithId(new QPushButton(QStringLiteral("Done")), 1);
  done->setAutoDefault(false);
  auto* clear = WithId(new QPushButton(QStringLiteral("Clear")), 1064);
  clear->setAutoDefault(false);
  GiveMnemonic(send_, QLatin1Char('S'));
  GiveMnemonic(clear, QLatin1Char('C'));
  mode_group_ = WithId(new QGroupBox(QStringLiteral("Dialog Type")), 1146);
  read_cards_ = WithId(new QRadioButton(QStringLiteral("Read Cards/Checks")), 1143);
  command_mode_ = WithId(new QRadioButton(QStringLiteral("Send Commands/Receive Response")), 1144);
  space_as_code_ = WithId(new QCheckBox(QStringLiteral("Display Space As <32>")), 1148);
  pane_ = WithId(new QPlainTextEdit, 1062);
  pane_->setReadOnly(true);
  pane_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pane_->setMinimumSize(520, 280);
  hex_pane_ = Named(new QPlainTextEdit, kHexPane);
  hex_pane_->setReadOnly(true);
  hex_pane_->setFont(pane_->font());
  // Wide enough for 50 zero digits in the pane's fixed font, 16 × 3 + 2 characters.
  hex_pane_->setMinimumWidth(hex_pane_->fontMetrics().horizontalAdvance(QString(16 * 3 + 2, QLatin1Char('0'))));
  // Hidden until Hex View is checked; that box's toggled signal drives the pane's visibility
  // directly.
  hex_pane_->hide();
  auto* save_session = Named(new QPushButton(QStringLiteral("Save Session...")), kSaveSession);
  save_session->setAutoDefault(false);
  log_button_ = Named(new QPushButton(QStringLiteral("Log to File...")), kLogToFile);
  log_button_->setAutoDefault(false);
  // Checkable so its state shows whether a log is open; the code sets it with signals blocked
  // wherever OnLogToggled must not run again.
  log_button_->setCheckable(true);
  timestamps_ = Named(new QCheckBox(QStringLiteral("Time Stamps")), kTimestamps);
  auto* hex_view = Named(new QCheckBox(QStringLiteral("Hex View")), kHexView);
  GiveMnemonic(save_session, QLatin1Char('V'));
  GiveMnemonic(log_button_, QLatin1Char('L'));

  auto* mode_layout = new QHBoxLayout(mode_group_);
  mode_layout->addWidget(read_cards_);
  mode_layout->addWidget(command_mode_);
  mode_layout->addStretch();

  auto* command_label = new QLabel(QStringLiteral("MICR Command"));
  command_label->setBuddy(command_);
  auto* pane_label = new QLabel(QStringLiteral("Communication Dialog"));
  pane_label->setBuddy(pane_);

  auto* command_row = new QHBoxLayout;
  command_row->addWidget(command_label);
  command_row->addWidget(command_, 1);
  command_row->addWidget(send_);

  auto* options = new QHBoxLayout;
  options->addWidget(mode_group_, 1);
  options->addWidget(space_as_code_, 0, Qt::AlignBottom);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addWidget(save_session);
  buttons->addWidget(log_button_);
  buttons->addWidget(timestamps_);
  buttons->addWidget(hex_view);
  buttons->addStretch();
  buttons->addWidget(done);

  auto* panes = new QHBoxLayout;
  panes->addWidget(pane_, 3);
  panes->addWidget(hex_pane_, 2);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(command_row);
  layout->addLayout(options);
  layout->addWidget(pane_label);
  layout->addLayout(panes, 1);
  layout->addLayout(buttons);

  connect(send_, &QPushButton::clicked, this, &CTalkDialog::OnSend);
  connect(clear, &QPushButton::clicked, this, [this] {
    pane_->clear();
    hex_pane_->clear();
  });
  connect(save_session, &QPushButton::clicked, this, &CTalkDialog::OnSaveSession);
  connect(log_button_, &QPushButton::toggled, this, &CTalkDialog::OnLogToggled);
  connect(hex_view, &QCheckBox::toggled, hex_pane_, &QWidget::setVisible);
  // The filter catches Up and Down in the command line for the history.
  command_->installEventFilter(this);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(read_cards_, &QRadioButton::clicked, this, [this] {
    app_.read_cards_mode = true;
    ApplyMode();
  });
  connect(command_mode_, &QRadioButton::clicked, this, [this] {
    app_.read_cards_mode = false;
    ApplyMode();
  });
  // The box is the inverse of show_space_literally: checked means spaces are displayed as <32>.
  connect(space_as_code_, &QCheckBox::toggled, this, [this](bool checked) { app_.show_space_literally = !checked; });
  connect(&timer_, &QTimer::timeout, this, &CTalkDialog::OnTimer);

  // RS232 has no read-cards mode, so the mode group is hidden and ApplyMode is not run. The timer
  // polls every 300 ms at baud index 0, the slowest rate in the baud list, and every 150 ms
  // otherwise.
  if (app_.settings.interface_type == kInterfaceRs232) {
    mode_group_->hide();
    timer_.setInterval(app_.settings.baud_index == 0 ? 300 : 150);
  } else {
    // The capture text is emptied and the last mode is restored from the application, and
    // ApplyMode sets keyboard capture to match it.
    app_.capture_text.clear();
    (app_.read_cards_mode ? read_cards_ : command_mode_)->setChecked(true);
    ApplyMode();
    timer_.setInterval(150);
  }
  space_as_code_->setChecked(!app_.show_space_literally);
  timer_.start();
}

// Read-cards mode turns keyboard capture on and disables command entry; command mode turns capture
// off, enables the line and Send, and puts the cursor there.
void CTalkDialog::ApplyMode() {
  app_.keyboard_capture = app_.read_cards_mode;
  command_->setEnabled(!app_.read_cards_mode);
  send_->setEnabled(!app_.read_cards_mode);
  if (!app_.read_cards_mode) FocusCommand();
}

// Selecting the whole line lets the next typing replace the previous command.
void CTalkDialog::FocusCommand() {
  command_->selectAll();
  command_->setFocus();
}

void CTalkDialog::OnSend() {
  // The command is sent as Latin-1 bytes. Only a queued command enters the history; one refused
  // because a previous command is still being sent shows a message and leaves the text for another
  // try.
  switch (session_.Send(command_->text().toLatin1().toStdString())) {
    case TerminalSession::SendOutcome::kQuillonOn:
      app_.services.prompter.Show(kQuillonOnMessage);
      FocusCommand();
      break;
    case TerminalSession::SendOutcome::kQuillonOff:
      app_.services.prompter.Show(kQuillonOffMessage);
      FocusCommand();
      break;
    case TerminalSession::SendOutcome::kStillSending:
      app_.services.prompter.Show(kStillSendingMessage);
      break;
    case TerminalSession::SendOutcome::kQueued:
      history_.Add(command_->text().toLatin1().toStdString());
      break;
  }
}

// Each tick advances the session; the command line gets focus back once a command has gone out,
// and whatever the tick produced is shown.
void CTalkDialog::OnTimer() {
  const TerminalSession::Tick tick = session_.OnTick();
  if (tick.sent) FocusCommand();
  Append(tick.blocks);
}

// Rebuilds both panes from their full text with the new pieces appended, then scrolls each to the
// end. With Time Stamps checked each block gets one stamp, taken now; each piece builder is told
// whether its own target is still empty, so the pane, the hex pane and the log file each judge
// their first piece separately.
void CTalkDialog::Append(const std::vector<PaneBlock>& blocks) {
  if (blocks.empty()) return;
  QString text = pane_->toPlainText();
  QString hex = hex_pane_->toPlainText();
  for (const PaneBlock& block : blocks) {
    const std::string stamp =
        timestamps_->isChecked() ? QTime::currentTime().toString(QStringLiteral("[hh:mm:ss.zzz]")).toStdString() : "";
    const std::string piece = TranscriptPiece(block, text.isEmpty(), stamp);
    if (log_.isOpen()) {
      // Each block is flushed at once so the file on disk keeps pace with the pane.
      log_.write(TranscriptPiece(block, log_.size() == 0, stamp).c_str());
      log_.flush();
    }
    text += QString::fromLatin1(piece);
    hex += QString::fromLatin1(HexPiece(block, hex.isEmpty(), stamp));
  }
  pane_->setPlainText(text);
  pane_->verticalScrollBar()->setValue(pane_->verticalScrollBar()->maximum());
  hex_pane_->setPlainText(hex);
  hex_pane_->verticalScrollBar()->setValue(hex_pane_->verticalScrollBar()->maximum());
}

// Up recalls an older command and Down a newer one; both keys are consumed even when the history
// has nothing to give, so the line edit never handles them. Every other event goes to the default
// handling.
bool CTalkDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == command_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      const std::optional<std::string> recalled = key == Qt::Key_Up ? history_.Older() : history_.Newer();
      if (recalled) command_->setText(QString::fromLatin1(*recalled));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool CTalkDialog::SaveSessionTo(const QString& path) {
  QSaveFile file(path);  // an old file stays whole until the new one is complete
  // Writes only the text pane, as Latin-1 with a final newline; a failure in open, write or commit
  // shows the path with the file's error text and returns false.
  if (!file.open(QIODevice::WriteOnly) || file.write(pane_->toPlainText().toLatin1() + "\n") < 0 || !file.commit()) {
    app_.services.prompter.Show("The session could not be saved in " + path.toStdString() + ": " +
                                file.errorString().toStdString() + ". Choose a folder you can write to and save again.");
    return false;
  }
  return true;
}

void CTalkDialog::OnSaveSession() {
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Session"), QStringLiteral("session.txt"),
                                                    QStringLiteral("Text files (*.txt);;All files (*)"));
  // An empty path means the file dialog was cancelled.
  if (!path.isEmpty()) SaveSessionTo(path);
}

bool CTalkDialog::StartLog(const QString& path) {
  // Any log already open is closed first. The file is opened for appending, so an existing log
  // keeps its content; on failure the button is unchecked with its signals blocked, so no second
  // toggle reaches OnLogToggled.
  StopLog();
  log_.setFileName(path);
  if (!log_.open(QIODevice::WriteOnly | QIODevice::Append)) {
    app_.services.prompter.Show("The log file " + path.toStdString() + " could not be opened: " +
                                log_.errorString().toStdString() + ". Choose a folder you can write to.");
    const QSignalBlocker quiet(log_button_);
    log_button_->setChecked(false);
    return false;
  }
  const QSignalBlocker quiet(log_button_);
  log_button_->setChecked(true);
  log_button_->setToolTip(QStringLiteral("Logging to %1").arg(path));
  return true;
}

void CTalkDialog::StopLog() {
  if (log_.isOpen()) {
    // A non-empty log gets a closing newline, which separates this session's text from whatever is
    // appended to the file later.
    if (log_.size() > 0) log_.write("\n");
    log_.close();
  }
  // The button is unchecked quietly even when no log was open, so it ends up matching the file's
  // state.
  const QSignalBlocker quiet(log_button_);
  log_button_->setChecked(false);
}

void CTalkDialog::OnLogToggled(bool on) {
  if (!on) {
    StopLog();
    return;
  }
  // Overwrite confirmation is off because the chosen file is appended to, not replaced.
  const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Log to File"), QStringLiteral("terminal.log"),
                                                    QStringLiteral("Log files (*.log *.txt);;All files (*)"),
                                                    nullptr, QFileDialog::DontConfirmOverwrite);
  // A cancelled file dialog or a file that would not open leaves the button unchecked.
  if (path.isEmpty() || !StartLog(path)) {
    const QSignalBlocker quiet(log_button_);
    log_button_->setChecked(false);
  }
}

// The timer stops first so no tick runs after the port is closed; the log is finished and keyboard
// capture turned off before the port closes.
void CTalkDialog::done(int result) {
  timer_.stop();
  StopLog();
  app_.keyboard_capture = false;
  ClosePort(app_);
  QDialog::done(result);
}

}  // namespace ovitra::ui
