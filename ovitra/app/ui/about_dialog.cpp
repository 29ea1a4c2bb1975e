/*
 * Builds the About dialog: the program icon on the left, the version, part number and build lines
 * stacked beside it, and an OK button at the top right that accepts the dialog.
 */
#include "ovitra/app/ui/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/program_icon.h"
#include "project_version.h"

namespace ovitra::ui {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
  WithId(this, 100);
  setWindowTitle(QStringLiteral("About Ovitra"));
  auto* icon = new QLabel;
  icon->setPixmap(ProgramPixmap(48));
  icon->setAlignment(Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(QStringLiteral("Ovitra Version: 8.6")));
  texts->addWidget(new QLabel(QStringLiteral("Part Number: 58316947")));
  // The build line uses the OVITRA_PROJECT_VERSION macro, the same one main prints for --version.
  texts->addWidget(new QLabel(QStringLiteral("Build: %1").arg(QStringLiteral(OVITRA_PROJECT_VERSION))));
  texts->addStretch();
  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* top = new QHBoxLayout;
  top->addWidget(icon);
  top->addSpacing(12);
  top->addLayout(texts, 1);
  top->addSpacing(12);
  top->addWidget(ok, 0, Qt::AlignTop);
  setLayout(top);
  // The fixed size constraint holds the dialog at its layout's size, so it cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace ovitra::ui
