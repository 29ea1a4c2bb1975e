#include "ovitra/config/ui/ether_modem_dialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/reader_text.h"
#include "ovitra/config/entry_checks.h"

namespace ovitra::ui {
namespace {

QLabel* Label(const char* text, int id = 0) {
  auto* label = new QLabel(QString::fromLatin1(text));
  return id == 0 ? label : WithId(label, id);
}

}  // namespace

CEtherModem::CEtherModem(const ExtendedSettingValues& settings, const SettingPresence& presence, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), settings_(settings), presence_(presence), prompter_(prompter) {
  WithId(this, 154);
  setWindowTitle(QStringLiteral("Network Options"));

  // The six settings that come as a source and a fixed value, one row each.
  struct SourceRow {
    const char* label;
    int list_id;
    int edit_id;
    int fixed;
  };
  const SourceRow source_rows[] = {
      {"MICR IP Address", 1176, 1186, setting::kMicrIpAddressFixed},
      {"Subnet Mask", 1178, 1187, setting::kMicrIpMaskFixed},
      {"Gateway Address", 1180, 1188, setting::kRouterIpAddressFixed},
      {"FTP IP Address", 1182, 1189, setting::kFtpIpAddressFixed},
      {"FTP User ID", 1183, 1190, setting::kFtpUserIdFixed},
      {"FTP Password", 1184, 1185, setting::kFtpPasswordFixed},
  };
  auto* ethernet = new QGroupBox(QStringLiteral("Ethernet Options"));
  auto* grid = new QGridLayout(ethernet);
  grid->addWidget(Label("Source"), 0, 1);
  grid->addWidget(Label("Fixed Value"), 0, 2);
  int row = 1;
  for (const SourceRow& source_row : source_rows) {
    grid->addWidget(Label(source_row.label), row, 0);
    grid->addWidget(SourceList(source_row.list_id, source_row.fixed + 1, false), row, 1);
    grid->addWidget(TextEdit(source_row.edit_id, source_row.fixed, false), row, 2);
    ++row;
  }
  // The DNS source serves both DNS addresses.
  grid->addWidget(Label("DNS 1 IP Address", 1207), row, 0);
  grid->addWidget(Label("DNS 2 IP Address", 1208), row + 1, 0);
  grid->addWidget(SourceList(1202, setting::kDnsSource, true), row, 1, 2, 1, Qt::AlignVCenter);
  grid->addWidget(TextEdit(1213, setting::kDns1Address, true), row, 2);
  grid->addWidget(TextEdit(1204, setting::kDns2Address, true), row + 1, 2);
  grid->addWidget(Label("FTP File Directory", 1226), row + 2, 0);
  grid->addWidget(TextEdit(1227, setting::kFtpFileDir, true), row + 2, 1, 1, 2);
  grid->setColumnStretch(2, 1);

  auto* modem = WithId(new QGroupBox(QStringLiteral("Modem Options")), 1198);
  auto* modem_form = new QFormLayout(modem);
  modem_form->addRow(Label("Phone", 1199), TextEdit(1203, setting::kPhoneNumber, true));
  modem_form->addRow(Label("User ID", 1200), TextEdit(1205, setting::kUserId, true));
  modem_form->addRow(Label("User Password", 1201), TextEdit(1194, setting::kUserPassword, true));
  modem_form->addRow(Label("Modem Init", 1344), TextEdit(1345, setting::kModemInit, true));

  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CEtherModem::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* groups = new QVBoxLayout;
  groups->addWidget(ethernet);
  groups->addWidget(modem);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);

  // Label and field columns of both groups line up.
  int label_width = 0;
  for (QLabel* label : findChildren<QLabel*>()) label_width = std::max(label_width, label->sizeHint().width());
  grid->setColumnMinimumWidth(0, label_width);
  for (int i = 0; i < modem_form->rowCount(); ++i) {
    if (QLayoutItem* item = modem_form->itemAt(i, QFormLayout::LabelRole)) item->widget()->setMinimumWidth(label_width);
  }
  const int field_width = fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) * 2;
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setMinimumWidth(field_width);
}

QLineEdit* CEtherModem::TextEdit(int id, int number, bool gated) {
  auto* edit = WithId(new QLineEdit, id);
  // A secret is not shown on the screen.
  if (number == setting::kFtpPasswordFixed || number == setting::kUserPassword) {
    edit->setEchoMode(QLineEdit::Password);
  }
  const bool shown = !gated || presence_.Has(static_cast<std::size_t>(number));
  if (shown) {
    edit->setText(ToQString(settings_.Text(number)));
    edit->setCursorPosition(0);
    bindings_.push_back({number, edit, nullptr});
    CheckOnLeave(edit, [this, edit, number] {
      const std::string_view problem = SettingEntryProblem(number, ToReaderText(edit->text()));
      if (problem.empty()) return true;
      prompter_.Show(problem, PromptButtons::Ok);
      return false;
    });
  }
  edit->setEnabled(shown);
  return edit;
}

QComboBox* CEtherModem::SourceList(int id, int number, bool gated) {
  auto* list = WithId(new QComboBox, id);
  list->addItem(ToQString(IpModeName(0)));
  list->addItem(ToQString(IpModeName(1)));
  const bool shown = !gated || presence_.Has(static_cast<std::size_t>(number));
  const std::uint8_t source = settings_.Source(number);
  // A source outside the list (the not-present marker) opens without a selection.
  list->setCurrentIndex(shown && source < list->count() ? source : -1);
  if (shown) bindings_.push_back({number, nullptr, list});
  list->setEnabled(shown);
  return list;
}

void CEtherModem::OnOk() {
  for (const Binding& binding : bindings_) {
    if (binding.edit != nullptr) {
      settings_.SetText(binding.number, ToReaderText(binding.edit->text()));
    } else if (binding.list->currentIndex() >= 0) {
      settings_.SetSource(binding.number, static_cast<std::uint8_t>(binding.list->currentIndex()));
    }
  }
  accept();
}

}  // namespace ovitra::ui
