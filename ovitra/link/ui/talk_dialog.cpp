#include "ovitra/link/ui/talk_dialog.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ovitra/app/ui/control_id.h"
#include "ovitra/app/ui/mnemonic.h"
#include "ovitra/link/exchange.h"

namespace ovitra::ui {

CTalkDialog::CTalkDialog(CTesselApp& app, QWidget* parent) : QDialog(parent), app_(app), session_(app) {
  WithId(this, 138);
  setWindowTitle(QStringLiteral("Communicate With MICR"));

  command_ = WithId(new QLineEdit, 1066);
  send_ = WithId(new QPushButton(QStringLiteral("Send")), 1065);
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
  buttons->addStretch();
  buttons->addWidget(done);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(command_row);
  layout->addLayout(options);
  layout->addWidget(pane_label);
  layout->addWidget(pane_, 1);
  layout->addLayout(buttons);

  connect(send_, &QPushButton::clicked, this, &CTalkDialog::OnSend);
  connect(clear, &QPushButton::clicked, pane_, &QPlainTextEdit::clear);
  connect(done, &QPushButton::clicked, this, &QDialog::accept);
  connect(read_cards_, &QRadioButton::clicked, this, [this] {
    app_.read_cards_mode = true;
    ApplyMode();
  });
  connect(command_mode_, &QRadioButton::clicked, this, [this] {
    app_.read_cards_mode = false;
    ApplyMode();
  });
  connect(space_as_code_, &QCheckBox::toggled, this, [this](bool checked) { app_.show_space_literally = !checked; });
  connect(&timer_, &QTimer::timeout, this, &CTalkDialog::OnTimer);

  if (app_.settings.interface_type == kInterfaceRs232) {
    mode_group_->hide();
    timer_.setInterval(app_.settings.baud_index == 0 ? 300 : 150);
  } else {
    app_.capture_text.clear();
    (app_.read_cards_mode ? read_cards_ : command_mode_)->setChecked(true);
    ApplyMode();
    timer_.setInterval(150);
  }
  space_as_code_->setChecked(!app_.show_space_literally);
  timer_.start();
}

void CTalkDialog::ApplyMode() {
  app_.keyboard_capture = app_.read_cards_mode;
  command_->setEnabled(!app_.read_cards_mode);
  send_->setEnabled(!app_.read_cards_mode);
  if (!app_.read_cards_mode) FocusCommand();
}

void CTalkDialog::FocusCommand() {
  command_->selectAll();
  command_->setFocus();
}

void CTalkDialog::OnSend() {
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
      break;
  }
}

void CTalkDialog::OnTimer() {
  const TerminalSession::Tick tick = session_.OnTick();
  if (tick.sent) FocusCommand();
  Append(tick.blocks);
}

void CTalkDialog::Append(const std::vector<PaneBlock>& blocks) {
  if (blocks.empty()) return;
  QString text = pane_->toPlainText();
  for (const PaneBlock& block : blocks) {
    std::string piece = text.isEmpty() ? "" : "\r\n";
    piece += block.header + "\r\n" + block.text;
    // The pane shows each "\r\n" as one line break.
    text += QString::fromLatin1(piece).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  pane_->setPlainText(text);
  pane_->verticalScrollBar()->setValue(pane_->verticalScrollBar()->maximum());
}

void CTalkDialog::done(int result) {
  timer_.stop();
  app_.keyboard_capture = false;
  ClosePort(app_);
  QDialog::done(result);
}

}  // namespace ovitra::ui
