#include "ovitra/config/ui/more_options_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/reader_text.h"
#include "ovitra/config/entry_checks.h"
#include "ovitra/config/snippet_entry.h"
#include "ovitra/config/switch_value_lists.h"
#include "ovitra/config/ui/doc_size_dialog.h"
#include "ovitra/config/ui/ether_modem_dialog.h"

namespace ovitra::ui {
namespace {

QComboBox* List(int id, ValueList items) {
  auto* list = WithId(new QComboBox, id);
  for (const std::string_view item : items) list->addItem(ToQString(item));
  return list;
}

QLabel* Label(const char* text, int id = 0) {
  auto* label = new QLabel(QString::fromLatin1(text));
  return id == 0 ? label : WithId(label, id);
}

ListSelection SelectionOf(const QComboBox* list) {
  return list->currentIndex() < 0 ? ListSelection{} : ListSelection{list->currentIndex()};
}

void Select(QComboBox* list, const ListSelection& selection) {
  list->setCurrentIndex(selection && *selection < list->count() ? *selection : -1);
}

bool Present(const SettingPresence& presence, int number) {
  return presence.Has(static_cast<std::size_t>(number));
}

}  // namespace

CMoreOptionsDlg::CMoreOptionsDlg(const ImageSwitchTexts& switches, const ExtendedSettingValues& settings,
                                 const SettingPresence& presence, Prompter& prompter, QWidget* parent)
    : QDialog(parent), switches_(switches), settings_(settings), presence_(presence), prompter_(prompter) {
  WithId(this, 152);
  setWindowTitle(QStringLiteral("More Options"));
  BuildControls();

  FindById<QPushButton>(this, 1079)->setEnabled(Present(presence_, setting::kMicrIpAddressSource));
  FindById<QPushButton>(this, 1080)->setEnabled(Present(presence_, setting::kMinLength));

  swd_->setText(ToQString(switches_.SWD));
  swe_->setText(ToQString(switches_.SWE));
  if (presence_.Has(SettingPresence::kSwi)) {
    swi_->setText(ToQString(switches_.SWI));
  } else {
    for (const int id : {1340, 1197, 1341, 1196, 1218, 1219, 1330, 1331, 1332, 1333}) {
      FindById<QWidget>(this, id)->setEnabled(false);
    }
  }

  const bool has_file_name = Present(presence_, setting::kFileName);
  if (has_file_name) file_name_->setText(ToQString(settings_.Text(setting::kFileName)));
  file_name_->setEnabled(has_file_name);
  FindById<QLabel>(this, 1342)->setEnabled(has_file_name);

  for (int n = 0; n < setting::kSnippetCount; ++n) {
    if (!Present(presence_, setting::kSnippet0 + n)) {
      snippets_->setEnabled(false);
      FindById<QLabel>(this, 1212)->setEnabled(false);
      break;
    }
    snippets_->addItem(ToQString(SnippetItemText(n, settings_.Text(setting::kSnippet0 + n))));
  }
  snippets_->setCurrentIndex(snippets_->count() > 0 ? 0 : -1);
  snippet_index_ = snippets_->currentIndex();

  // Each edit shows its own setting when present; both follow the threshold's presence.
  const bool has_micr_settings = Present(presence_, setting::kMicrThreshold);
  if (has_micr_settings) threshold_->setText(ToQString(settings_.Text(setting::kMicrThreshold)));
  if (Present(presence_, setting::kMicrAmpScale))
    amp_scale_->setText(ToQString(settings_.Text(setting::kMicrAmpScale)));
  for (const int id : {1343, 1320, 1321, 1322, 1323}) FindById<QWidget>(this, id)->setEnabled(has_micr_settings);

  DecodeImageSwitches(switches_, presence_, options_);
  ShowOptions();
  ApplyEnablingRule();
}

void CMoreOptionsDlg::BuildControls() {
  auto read_only = [](int id) {
    auto* edit = WithId(new QLineEdit, id);
    edit->setReadOnly(true);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
    return edit;
  };
  swd_ = read_only(1155);
  swe_ = read_only(1156);
  swi_ = read_only(1197);
  auto* registers = new QHBoxLayout;
  registers->setSpacing(6);
  registers->addWidget(Label("SWD", 1153));
  registers->addWidget(swd_);
  registers->addSpacing(12);
  registers->addWidget(Label("SWE", 1154));
  registers->addWidget(swe_);
  registers->addSpacing(12);
  registers->addWidget(Label("SWI", 1340));
  registers->addWidget(swi_);
  registers->addStretch();

  // Aux Port.
  aux_baud_ = List(1160, kImageBaudList);
  aux_format_ = List(1162, kImageDataFormatList);
  aux_delay_ = WithId(new QCheckBox(QStringLiteral("Intercharacter Delay")), 1163);
  aux_cts_ = WithId(new QCheckBox(QStringLiteral("CTS/DSR Use")), 1164);
  auto* aux_group = WithId(new QGroupBox(QStringLiteral("Aux Port")), 1157);
  auto* aux_form = new QFormLayout;
  aux_form->setHorizontalSpacing(10);
  aux_form->addRow(Label("Baud", 1159), aux_baud_);
  aux_form->addRow(Label("Data bits, Stop Bits, Parity", 1161), aux_format_);
  auto* aux_layout = new QVBoxLayout(aux_group);
  aux_layout->addLayout(aux_form);
  aux_layout->addWidget(aux_delay_);
  aux_layout->addWidget(aux_cts_);

  // Output port, image type and resolution.
  output_port_ = List(1195, kOutputPortList);
  image_type_ = List(1196, kImageTypeList);
  auto* output_form = new QFormLayout;
  output_form->setHorizontalSpacing(10);
  output_form->addRow(Label("MICR/MSR Output Port"), output_port_);
  output_form->addRow(Label("Image Type", 1341), image_type_);
  dpi100_ = WithId(new QRadioButton(QStringLiteral("100")), 1331);
  dpi200_ = WithId(new QRadioButton(QStringLiteral("200")), 1332);
  dpi300_ = WithId(new QRadioButton(QStringLiteral("300")), 1333);
  auto* dpi_group = WithId(new QGroupBox(QStringLiteral("DPI")), 1330);
  auto* dpi_layout = new QHBoxLayout(dpi_group);
  for (QRadioButton* radio : {dpi100_, dpi200_, dpi300_}) dpi_layout->addWidget(radio);
  dpi_layout->addStretch();

  // Image Transfer Parameters.
  host_ = WithId(new QRadioButton(QStringLiteral("Host")), 1167);
  aux_ = WithId(new QRadioButton(QStringLiteral("Aux")), 1168);
  port_group_ = WithId(new QGroupBox(QStringLiteral("Port")), 1172);
  auto* port_layout = new QVBoxLayout(port_group_);
  port_layout->addWidget(host_);
  port_layout->addWidget(aux_);
  rs232_ = WithId(new QRadioButton(QStringLiteral("RS-232")), 1165);
  network_ = WithId(new QRadioButton(QStringLiteral("Network")), 1166);
  auto* interface_group = WithId(new QGroupBox(QStringLiteral("Interface")), 1170);
  auto* interface_layout = new QVBoxLayout(interface_group);
  interface_layout->addWidget(rs232_);
  interface_layout->addWidget(network_);
  auto* radios = new QHBoxLayout;
  radios->addWidget(port_group_);
  radios->addWidget(interface_group);
  protocol_ = List(1169, kImageProtocolList);
  protocol_label_ = Label("Protocol", 1173);
  file_name_ = WithId(new QLineEdit, 1191);
  auto* transfer_form = new QFormLayout;
  transfer_form->setHorizontalSpacing(10);
  transfer_form->addRow(protocol_label_, protocol_);
  transfer_form->addRow(Label("File Name", 1342), file_name_);
  auto_send_ = WithId(new QCheckBox(QStringLiteral("Auto-Send Image")), 1218);
  auto_save_ = WithId(new QCheckBox(QStringLiteral("Auto-Save Image")), 1219);
  auto* auto_row = new QHBoxLayout;
  auto_row->addWidget(auto_send_);
  auto_row->addWidget(auto_save_);
  auto_row->addStretch();
  auto* transfer_group = WithId(new QGroupBox(QStringLiteral("Image Transfer Parameters")), 1174);
  auto* transfer_layout = new QVBoxLayout(transfer_group);
  transfer_layout->addLayout(radios);
  transfer_layout->addLayout(transfer_form);
  transfer_layout->addLayout(auto_row);

  // MICR Settings.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  threshold_ = WithId(new QLineEdit, 1320);
  amp_scale_ = WithId(new QLineEdit, 1323);
  auto* micr_group = WithId(new QGroupBox(QStringLiteral("MICR Settings")), 1343);
  auto* micr_layout = new QHBoxLayout(micr_group);
  micr_layout->addWidget(Label("Threshold", 1321));
  micr_layout->addWidget(threshold_);
  micr_layout->addSpacing(12);
  micr_layout->addWidget(Label("Amp Scale", 1322));
  micr_layout->addWidget(amp_scale_);
  for (QLineEdit* edit : {threshold_, amp_scale_}) {
    edit->setValidator(digits);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    CheckOnLeave(edit, [this, edit] {
      if (const auto rewrite = ByteEntryRewrite(ToReaderText(edit->text()))) {
        edit->setText(ToQString(*rewrite));
        return true;
      }
      prompter_.Show(kMaxByteValueMessage, PromptButtons::Ok);
      return false;
    });
  }
  CheckOnLeave(file_name_, [this] {
    const std::string_view problem = SettingEntryProblem(setting::kFileName, ToReaderText(file_name_->text()));
    if (problem.empty()) return true;
    prompter_.Show(problem, PromptButtons::Ok);
    return false;
  });

  // Snippets: the user types over the selected item; a commit rewrites the item it names.
  snippets_ = WithId(new QComboBox, 1214);
  snippets_->setEditable(true);
  snippets_->setInsertPolicy(QComboBox::NoInsert);
  snippets_->setCompleter(nullptr);  // completing "S4" to an old item would hide what was typed
  snippets_->installEventFilter(this);
  snippets_->lineEdit()->installEventFilter(this);
  auto* snippet_row = new QHBoxLayout;
  snippet_row->addWidget(Label("Snippets", 1212));
  snippet_row->addWidget(snippets_, 1);

  // Buttons.
  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  auto* network = WithId(new QPushButton(QStringLiteral("Network Options...")), 1079);
  auto* size_limits = WithId(new QPushButton(QStringLiteral("Doc. Size Limits...")), 1080);
  for (QPushButton* button : {cancel, network, size_limits}) button->setAutoDefault(false);
  GiveMnemonic(network, QLatin1Char('N'));
  GiveMnemonic(size_limits, QLatin1Char('Z'));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(16);
  buttons->addWidget(network);
  buttons->addWidget(size_limits);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(aux_group);
  left->addLayout(output_form);
  left->addSpacing(4);
  left->addWidget(dpi_group);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(transfer_group);
  right->addWidget(micr_group);
  right->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addLayout(registers, 0, 0, 1, 2);
  grid->addLayout(left, 1, 0);
  grid->addLayout(right, 1, 1);
  grid->addLayout(snippet_row, 2, 0, 1, 2);
  grid->addLayout(buttons, 0, 2, 3, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(14);
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  for (QComboBox* list : {aux_baud_, aux_format_, protocol_, output_port_, image_type_}) {
    connect(list, &QComboBox::currentIndexChanged, this, [this] { OnOptionChanged(); });
  }
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           aux_delay_, aux_cts_, host_, aux_, rs232_, network_, auto_send_, auto_save_, dpi100_, dpi200_, dpi300_}) {
    connect(button, &QAbstractButton::clicked, this, [this] { OnOptionChanged(); });
  }
  connect(snippets_, &QComboBox::currentIndexChanged, this, [this] { OnSnippetSelected(); });
  connect(snippets_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    snippet_entry_ = text;
    snippet_typed_ = true;
  });
  connect(ok, &QPushButton::clicked, this, &CMoreOptionsDlg::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(network, &QPushButton::clicked, this, &CMoreOptionsDlg::OnNetworkOptions);
  connect(size_limits, &QPushButton::clicked, this, &CMoreOptionsDlg::OnDocSizeLimits);
}

void CMoreOptionsDlg::ShowOptions() {
  showing_ = true;
  aux_delay_->setChecked(options_.aux_port.intercharacter_delay);
  aux_cts_->setChecked(options_.aux_port.cts_dsr_use);
  Select(aux_format_, options_.aux_port.data_format);
  Select(aux_baud_, options_.aux_port.baud);
  host_->setChecked(options_.port == ImagePort::Host);
  aux_->setChecked(options_.port == ImagePort::Aux);
  rs232_->setChecked(options_.interface == ImageInterface::Rs232);
  network_->setChecked(options_.interface == ImageInterface::Network);
  Select(protocol_, options_.protocol);
  Select(output_port_, options_.output_port);
  Select(image_type_, options_.image_type);
  auto_send_->setChecked(options_.auto_send_image);
  auto_save_->setChecked(options_.auto_save_image);
  dpi100_->setChecked(options_.dpi == ImageDpi::Dpi100);
  dpi200_->setChecked(options_.dpi == ImageDpi::Dpi200);
  dpi300_->setChecked(options_.dpi == ImageDpi::Dpi300);
  showing_ = false;
}

void CMoreOptionsDlg::OnOptionChanged() {
  if (showing_) return;
  options_.aux_port.intercharacter_delay = aux_delay_->isChecked();
  options_.aux_port.cts_dsr_use = aux_cts_->isChecked();
  options_.aux_port.data_format = SelectionOf(aux_format_);
  options_.aux_port.baud = SelectionOf(aux_baud_);
  options_.port = host_->isChecked() ? ImagePort::Host : aux_->isChecked() ? ImagePort::Aux : ImagePort::None;
  options_.interface = rs232_->isChecked()     ? ImageInterface::Rs232
                       : network_->isChecked() ? ImageInterface::Network
                                               : ImageInterface::None;
  options_.protocol = SelectionOf(protocol_);
  options_.output_port = SelectionOf(output_port_);
  options_.image_type = SelectionOf(image_type_);
  options_.auto_send_image = auto_send_->isChecked();
  options_.auto_save_image = auto_save_->isChecked();
  options_.dpi = dpi100_->isChecked()   ? ImageDpi::Dpi100
                 : dpi200_->isChecked() ? ImageDpi::Dpi200
                 : dpi300_->isChecked() ? ImageDpi::Dpi300
                                        : ImageDpi::None;
  EncodeImageSwitches(options_, presence_, switches_);
  swd_->setText(ToQString(switches_.SWD));
  swe_->setText(ToQString(switches_.SWE));
  if (presence_.Has(SettingPresence::kSwi)) swi_->setText(ToQString(switches_.SWI));
  ApplyEnablingRule();
}

void CMoreOptionsDlg::ApplyEnablingRule() {
  // Images sent over the network leave no serial port or protocol to choose.
  const bool network = !switches_.SWE.empty() && switches_.SWE.front() == '1';
  for (QWidget* control : std::initializer_list<QWidget*>{port_group_, host_, aux_, protocol_label_, protocol_}) {
    control->setEnabled(!network);
  }
}

bool CMoreOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == snippets_ || watched == snippets_->lineEdit()) && event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (!committing_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      CommitSnippetEntry();
      snippet_index_ = snippets_->currentIndex();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CMoreOptionsDlg::CommitSnippetEntry() {
  // Only what the user typed is committed: an item left alone keeps its whole value.
  if (!snippet_typed_) return;
  snippet_typed_ = false;
  const auto entry = ReadSnippetEntry(ToReaderText(snippet_entry_), snippet_index_);
  if (!entry || entry->number >= snippets_->count()) return;
  committing_ = true;
  const QString item = ToQString(SnippetItemText(entry->number, entry->value));
  snippets_->setItemText(entry->number, item);
  if (entry->number != snippet_index_) {
    snippet_index_ = entry->number;
    snippets_->setCurrentIndex(entry->number);
  }
  snippets_->lineEdit()->setText(item);
  committing_ = false;
}

void CMoreOptionsDlg::OnSnippetSelected() {
  if (committing_) return;
  CommitSnippetEntry();  // may move the selection to the snippet the entry names
  committing_ = true;
  snippets_->lineEdit()->setText(snippets_->itemText(snippets_->currentIndex()));
  committing_ = false;
  snippet_index_ = snippets_->currentIndex();
}

void CMoreOptionsDlg::OnDocSizeLimits() {
  CDoc_Size dialog(settings_, prompter_, this);
  if (dialog.exec() == QDialog::Accepted) settings_ = dialog.Settings();
}

void CMoreOptionsDlg::OnNetworkOptions() {
  CEtherModem dialog(settings_, presence_, prompter_, this);
  if (dialog.exec() == QDialog::Accepted) settings_ = dialog.Settings();
  if (snippets_->currentIndex() != snippet_index_) {
    committing_ = true;
    snippets_->setCurrentIndex(snippet_index_);
    committing_ = false;
  }
}

void CMoreOptionsDlg::OnOk() {
  switches_.SWD = ToReaderText(swd_->text());
  switches_.SWE = ToReaderText(swe_->text());
  if (presence_.Has(SettingPresence::kSwi)) switches_.SWI = ToReaderText(swi_->text());
  if (Present(presence_, setting::kMicrThreshold))
    settings_.SetText(setting::kMicrThreshold, ToReaderText(threshold_->text()));
  if (Present(presence_, setting::kMicrAmpScale))
    settings_.SetText(setting::kMicrAmpScale, ToReaderText(amp_scale_->text()));
  if (Present(presence_, setting::kFileName)) settings_.SetText(setting::kFileName, ToReaderText(file_name_->text()));
  if (snippets_->isEnabled()) {
    CommitSnippetEntry();
    for (int n = 0; n < snippets_->count() && n < setting::kSnippetCount; ++n) {
      settings_.SetText(setting::kSnippet0 + n, SnippetItemValue(ToReaderText(snippets_->itemText(n))));
    }
  }
  accept();
}

}  // namespace ovitra::ui
