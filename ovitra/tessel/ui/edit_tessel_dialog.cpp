/*
 * Shows a tessel string as typed codes in a fixed-width editor capped at kTextLimit characters. On
 * OK it strips the spaces and hands the result to AcceptTessel, closing only when the string is
 * accepted. The constructor connects the document's changes to HoldToLimit, which trims any
 * insertion past the cap, and the event filter clears any selection each time the edit gains
 * focus.
 */
#include "ovitra/tessel/ui/edit_tessel_dialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/reader_text.h"
#include "ovitra/config/tessel_acceptance.h"

namespace ovitra::ui {

CEditSFLDialog::CEditSFLDialog(std::string_view spaced_tessel, int maximum_size, Prompter& prompter, QWidget* parent)
    : QDialog(parent), maximum_size_(maximum_size), prompter_(prompter) {
  WithId(this, 130);
  setWindowTitle(QStringLiteral("Edit Tessel String"));

  edit_ = WithId(new QPlainTextEdit, 1000);
  edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  edit_->setTabChangesFocus(true);
  // The opening text is cut to the same limit HoldToLimit keeps, so the edit never starts over it.
  edit_->setPlainText(ToQString(spaced_tessel).left(kTextLimit));
  const QFontMetrics metrics(edit_->font());
  // Room for 16 codes a line ("000 " each) and a few lines.
  edit_->setMinimumSize(metrics.horizontalAdvance(QStringLiteral("000 ")) * 16 + 24, metrics.lineSpacing() * 8);
  edit_->installEventFilter(this);
  connect(edit_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int, int added) { HoldToLimit(position, added); });

  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CEditSFLDialog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(edit_, 1);
  layout->addLayout(buttons);
}

bool CEditSFLDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusIn) {
    // No selection to type over by accident; the caret where it was, in view.
    QTextCursor cursor = edit_->textCursor();
    cursor.clearSelection();
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
  }
  return QDialog::eventFilter(watched, event);
}

void CEditSFLDialog::HoldToLimit(int position, int added) {
  // What goes beyond the limit is dropped from the end of the insertion, as a limited edit does.
  const int excess = edit_->document()->characterCount() - 1 - kTextLimit;
  // The removal below fires contentsChange again with nothing added, and that call stops here.
  if (excess <= 0 || added <= 0) return;
  QTextCursor cursor(edit_->document());
  cursor.setPosition(position + added - std::min(excess, added));
  cursor.setPosition(position + added, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
}

void CEditSFLDialog::OnOk() {
  std::string text = ToReaderText(edit_->toPlainText());
  std::erase(text, ' ');
  tessel_ = text;
  if (AcceptTessel(tessel_, maximum_size_, TesselSource::Editor, prompter_)) {
    accept();
    return;
  }
  // A refused string leaves the dialog open with focus back in the edit for correction.
  edit_->setFocus();
}

}  // namespace ovitra::ui
