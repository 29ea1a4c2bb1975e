/*
 * Builds the read-only ASCII Table dialog: the table text in an unwrapped, fixed-width view that
 * fills the dialog, with an OK button below it on the right that accepts the dialog.
 */
#include "ovitra/ui/ascii_dialog.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ovitra/app/ascii_table.h"
#include "ovitra/ui/control_id.h"

namespace ovitra::ui {

CASCIIDlg::CASCIIDlg(QWidget* parent) : QDialog(parent) {
  WithId(this, 139);
  setWindowTitle(QStringLiteral("ASCII Table"));
  auto* table = WithId(new QPlainTextEdit, 1067);
  table->setReadOnly(true);
  table->setLineWrapMode(QPlainTextEdit::NoWrap);
  table->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics metrics(table->font());
  // Each tab advances six digit widths, so tab-separated text lines up in columns in the fixed
  // font.
  table->setTabStopDistance(metrics.horizontalAdvance(QLatin1Char('0')) * 6);
  // The edit shows "\r\n" line ends as one break each.
  table->setPlainText(QString::fromLatin1(AsciiTableText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The minimum width holds twelve tab stops plus 40 pixels; with an 8-pixel digit that is 8 * 6 *
  // 12 + 40 = 616 pixels. The minimum height is 36 lines.
  table->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('0')) * 6 * 12 + 40, metrics.lineSpacing() * 36);
  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table, 1);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

}  // namespace ovitra::ui
