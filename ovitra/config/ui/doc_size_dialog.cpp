/*
 * Builds the Document Size Limits dialog as four digit-only edits, each tied by setting number to
 * one limit in the dialog's copy of the extended settings. Lengths sit on the left and heights on
 * the right. When focus leaves an edit, SizeLimitProblem checks its text, and any problem is shown
 * through the prompter. OK writes all four edits back through SizeLimitOnOk and accepts. Cancel
 * rejects and leaves the copy as given.
 */
#include "ovitra/config/ui/doc_size_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/reader_text.h"
#include "ovitra/config/entry_checks.h"

namespace ovitra::ui {

CDoc_Size::CDoc_Size(const ExtendedSettingValues& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent), settings_(settings), prompter_(prompter) {
  WithId(this, 158);
  setWindowTitle(QStringLiteral("Document Size Limits"));

  // Each row pairs a control id with the setting it edits and gives the grid cell of its label and
  // edit.
  struct Row {
    int id;
    int number;
    const char* label;
    int row;
    int column;
  };
  // Lengths in the left column, heights in the right.
  const Row rows[] = {{1225, setting::kMinLength, "Minimum Length", 0, 0},
                      {1222, setting::kMinHeight, "Minimum Height", 0, 1},
                      {1223, setting::kMaxLength, "Maximum Length", 1, 0},
                      {1224, setting::kMaxHeight, "Maximum Height", 1, 1}};
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(12);
  // A single validator serves all four edits; its pattern also matches an empty text, so
  // SizeLimitProblem decides what an empty entry means.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  for (const Row& row : rows) {
    auto* edit = WithId(new QLineEdit(ToQString(settings_.Text(row.number))), row.id);
    edit->setValidator(digits);
    // Caps the edit at the width of nine zeros in its own font.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000000")));
    auto* label = new QLabel(QString::fromLatin1(row.label));
    label->setBuddy(edit);
    // Each logical column takes two grid columns, label then edit: Minimum Height (row 0, column
    // 1) puts its label at (0, 2) and its edit at (0, 3).
    grid->addWidget(label, row.row, row.column * 2);
    grid->addWidget(edit, row.row, row.column * 2 + 1);
    // limits_ keeps the rows' order and lets OnOk read each edit back by setting number.
    limits_.push_back({row.number, edit});
    // The number is captured by value because `row` is a reference into the loop's array.
    CheckOnLeave(edit, [this, edit, number = row.number] {
      const std::string_view problem = SizeLimitProblem(number, ToReaderText(edit->text()));
      if (problem.empty()) return true;
      prompter_.Show(problem, PromptButtons::Ok);
      return false;
    });
  }

  auto* note = new QLabel(QStringLiteral("Note:  Set any entry to zero to disable it."));

  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  // Without this, Cancel could take Enter while it has focus; with it, Enter goes to the default
  // OK.
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CDoc_Size::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(note);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDoc_Size::OnOk() {
  for (const Limit& limit : limits_) {
    // All four limits are written, edited or not, each passed through SizeLimitOnOk before it is
    // stored.
    settings_.SetText(limit.number, SizeLimitOnOk(limit.number, ToReaderText(limit.edit->text())));
  }
  accept();
}

}  // namespace ovitra::ui
