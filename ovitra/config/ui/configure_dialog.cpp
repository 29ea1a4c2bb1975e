#include "ovitra/config/ui/configure_dialog.h"

#include <QApplication>
#include <QButtonGroup>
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
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/exchange_worker.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/transfer/download.h"
#include "ovitra/config/quickint_file.h"
#include "ovitra/config/switch_value_lists.h"
#include "ovitra/config/ui/more_options_dialog.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/tessel/tessel.h"
#include "ovitra/tessel/ui/design_tessel_dialog.h"
#include "ovitra/tessel/ui/edit_tessel_dialog.h"

namespace ovitra::ui {
namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Latin1(const QString& text) {
  return text.toLatin1().toStdString();
}

template <typename Items>
void Fill(QComboBox* list, const Items& items) {
  const QSignalBlocker blocker(list);
  list->clear();
  for (const std::string_view item : items) list->addItem(Text(item));
}

ListSelection SelectionOf(const QComboBox* list) {
  return list->currentIndex() < 0 ? std::nullopt : ListSelection(list->currentIndex());
}

void Select(QComboBox* list, ListSelection selection) {
  const QSignalBlocker blocker(list);
  list->setCurrentIndex(selection && *selection < list->count() ? *selection : -1);
}

void Check(QCheckBox* box, bool checked) {
  const QSignalBlocker blocker(box);
  box->setChecked(checked);
}

// Sets one radio of a pair, or neither.
void CheckRadio(QRadioButton* first, QRadioButton* second, int which) {
  const QSignalBlocker first_blocker(first);
  const QSignalBlocker second_blocker(second);
  first->setAutoExclusive(false);
  second->setAutoExclusive(false);
  first->setChecked(which == 1);
  second->setChecked(which == 2);
  first->setAutoExclusive(true);
  second->setAutoExclusive(true);
}

int CheckedRadio(const QRadioButton* first, const QRadioButton* second) {
  return first->isChecked() ? 1 : second->isChecked() ? 2 : 0;
}

QLineEdit* SwitchEdit(int id) {
  auto* edit = WithId(new QLineEdit, id);
  edit->setReadOnly(true);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  return edit;
}

// The dialog as an upload or download on a worker thread sees it: every call runs on the
// window's thread, while the transfer waits.
class WindowThreadConfigureView final : public ConfigureView {
 public:
  explicit WindowThreadConfigureView(ConfigureView& dialog) : dialog_(dialog) {}

  void ShowStatus(std::string_view text) override {
    RunOnGuiThread([&] { dialog_.ShowStatus(text); });
  }
  void ShowDetail(std::string_view text) override {
    RunOnGuiThread([&] { dialog_.ShowDetail(text); });
  }
  void ShowProgress(bool visible) override {
    RunOnGuiThread([&] { dialog_.ShowProgress(visible); });
  }
  void SetProgressPosition(int position) override {
    RunOnGuiThread([&] { dialog_.SetProgressPosition(position); });
  }
  MicrType SelectedMicrType() const override {
    MicrType type = MicrType::None;
    RunOnGuiThread([&] { type = dialog_.SelectedMicrType(); });
    return type;
  }
  void SelectMicrType(MicrType type) override {
    RunOnGuiThread([&] { dialog_.SelectMicrType(type); });
  }
  SwitchTexts ShownSwitchTexts() const override {
    SwitchTexts texts;
    RunOnGuiThread([&] { texts = dialog_.ShownSwitchTexts(); });
    return texts;
  }
  void ShowSwitchTexts(const SwitchTexts& texts) override {
    RunOnGuiThread([&] { dialog_.ShowSwitchTexts(texts); });
  }
  std::string ShownFormatCode() const override {
    std::string code;
    RunOnGuiThread([&] { code = dialog_.ShownFormatCode(); });
    return code;
  }
  void ShowFormatCode(std::string_view code) override {
    RunOnGuiThread([&] { dialog_.ShowFormatCode(code); });
  }
  void ShowLastSource(std::string_view source) override {
    RunOnGuiThread([&] { dialog_.ShowLastSource(source); });
  }
  void SetTrailingLfLabel(std::string_view label) override {
    RunOnGuiThread([&] { dialog_.SetTrailingLfLabel(label); });
  }
  void ShowDebugTrace(std::string_view trace) override {
    RunOnGuiThread([&] { dialog_.ShowDebugTrace(trace); });
  }
  void RebuildForType(MicrType type) override {
    RunOnGuiThread([&] { dialog_.RebuildForType(type); });
  }

 private:
  ConfigureView& dialog_;
};

}  // namespace

CDialogConfigure::CDialogConfigure(CTesselApp& app, ReaderConfiguration configuration, ConfigurationDocument& document,
                                   std::function<std::vector<platform::SerialPortInfo>()> list_ports, QWidget* parent)
    : QDialog(parent),
      app_(app),
      configuration_(std::move(configuration)),
      document_(document),
      list_ports_(std::move(list_ports)),
      worker_(new ExchangeWorker(app, this)) {
  WithId(this, 140);
  setWindowTitle(QStringLiteral("Configure"));
  BuildControls();

  // Opening: the options start all off and are decoded from the switch texts.
  progress_->hide();
  debug_trace_->setVisible(app_.debug_mode);
  SelectMicrType(configuration_.micr_type);
  if (configuration_.micr_type != MicrType::None) ProbeReader();
  // Hidden controls of type "None" hold the configuration's values too, so that OK
  // without a change gives back what it was given.
  ShowSwitchTexts(SwitchTextsOf(configuration_));
  ShowFormatCode(configuration_.FC);
  ShowLastSource(configuration_.last_source);
  {
    const QSignalBlocker blocker(download_option_);
    download_option_->setCurrentIndex(configuration_.download_option == kDownloadOnlyFormatTessel ? 1 : 0);
  }
  Rebuild();
}

void CDialogConfigure::BuildControls() {
  controls_ = new QWidget;

  type_ = WithId(new QComboBox, 1132);
  for (std::size_t value = 0; value < kMicrTypeCount; ++value) {
    type_->addItem(Text(MicrTypeListText(static_cast<MicrType>(value))));
  }
  auto* last_source_label = WithId(new QLabel(QStringLiteral("Last Configuration Source")), 1140);
  last_source_ = WithId(new QLineEdit, 1138);
  last_source_->setReadOnly(true);
  auto* download_option_label = WithId(new QLabel(QStringLiteral("Download Option")), 1139);
  download_option_ = WithId(new QComboBox, 1137);
  download_option_->addItems({QStringLiteral("All"), QStringLiteral("Only Format/Tessel")});
  debug_trace_ = WithId(new QPlainTextEdit, 1350);
  debug_trace_->setReadOnly(true);
  debug_trace_->setFixedHeight(debug_trace_->fontMetrics().lineSpacing() * 7);
  upload_ = WithId(new QPushButton(QStringLiteral("UPload Configuration From MICR")), 1079);
  download_ = WithId(new QPushButton(QStringLiteral("DOWNload Configuration To MICR")), 1080);
  progress_ = WithId(new QProgressBar, 1123);
  progress_->setRange(0, 100);
  progress_->setTextVisible(false);
  QSizePolicy keep = progress_->sizePolicy();
  keep.setRetainSizeWhenHidden(true);  // the layout stays put while the bar comes and goes
  progress_->setSizePolicy(keep);
  status_ = WithId(new QLabel, 1015);
  detail_ = WithId(new QLabel, 1337);
  for (QLabel* line : {status_, detail_}) line->setMinimumHeight(line->fontMetrics().height());

  auto* swa_label = WithId(new QLabel(QStringLiteral("SWA")), 1134);
  auto* swb_label = WithId(new QLabel(QStringLiteral("SWB")), 1135);
  auto* swc_label = WithId(new QLabel(QStringLiteral("SWC")), 1136);
  auto* hw_label = WithId(new QLabel(QStringLiteral("HW")), 1130);
  auto* swf_label = WithId(new QLabel(QStringLiteral("SWF")), 1327);
  swa_ = SwitchEdit(1074);
  swb_ = SwitchEdit(1075);
  swc_ = SwitchEdit(1076);
  hw_ = SwitchEdit(1077);
  swf_ = SwitchEdit(1328);
  auto* format_label = WithId(new QLabel(QStringLiteral("Format")), 1133);
  format_code_ = WithId(new QLineEdit, 1081);
  format_code_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), format_code_));
  format_code_->setFixedWidth(swa_->width());
  auto* size_label = WithId(new QLabel(QStringLiteral("Tessel Size")), 1131);
  tessel_size_ = WithId(new QLineEdit, 1084);
  tessel_size_->setReadOnly(true);
  tessel_size_->setFixedWidth(swa_->width());
  auto* design = WithId(new QPushButton(QStringLiteral("Design Tessel...")), 1085);
  auto* edit = WithId(new QPushButton(QStringLiteral("Edit Tessel String...")), 1086);
  auto* read = WithId(new QPushButton(QStringLiteral("Read Tessel String")), 1319);

  auto* comm_mode_label = WithId(new QLabel(QStringLiteral("Comm Mode")), 1126);
  comm_mode_ = WithId(new QComboBox, 1087);
  const std::pair<int, const char*> framing[] = {
      {1088, "Leading <STX>"}, {1089, "Leading <ESC>"}, {1090, "<ETX>"}, {1091, "<CR>"}, {1092, "Trailing <LF>"}};
  for (const auto& [id, text] : framing) framing_.push_back(WithId(new QCheckBox(QString::fromLatin1(text)), id));
  // Wide enough for either label of the trailing LF box.
  framing_[4]->setMinimumWidth(framing_[4]->sizeHint().width());
  trailing_esc_ = WithId(new QCheckBox(QStringLiteral("Trailing <ESC>")), 1093);
  data_header_ = WithId(new QCheckBox(QStringLiteral("Data Header")), 1094);
  y_option_ = WithId(new QCheckBox(QStringLiteral("Y Option")), 1096);
  send_after_error_ = WithId(new QCheckBox(QStringLiteral("Send Data After Error")), 1106);
  send_status_ = WithId(new QCheckBox(QStringLiteral("Send Status")), 1107);
  cmc7_ = WithId(new QCheckBox(QStringLiteral("CMC-7")), 1102);
  track1_ = WithId(new QCheckBox(QStringLiteral("Track 1")), 1097);
  track2_ = WithId(new QCheckBox(QStringLiteral("Track 2")), 1098);
  track3_ = WithId(new QCheckBox(QStringLiteral("Track 3")), 1099);
  id_card_ = WithId(new QCheckBox(QStringLiteral("ID Card Decoding")), 1101);
  card_single_ = WithId(new QCheckBox(QStringLiteral("Card Data Msg Single")), 1095);
  suppress_micr_ = WithId(new QCheckBox(QStringLiteral("Suppress MICR")), 1334);
  extended_status_ = WithId(new QCheckBox(QStringLiteral("Extended Status")), 1329);
  extended_replies_ = WithId(new QCheckBox(QStringLiteral("Extended Replies")), 1192);
  emf_detect_ = WithId(new QCheckBox(QStringLiteral("EMF Detect")), 1151);
  progress_messages_ = WithId(new QCheckBox(QStringLiteral("Xfer Progress Msgs")), 1339);

  auto* enter_label = WithId(new QLabel(QStringLiteral("<ENTER> Key")), 1125);
  enter_key_ = WithId(new QComboBox, 1114);
  Fill(enter_key_, EnterKeyTexts());
  wedge_group_ = WithId(new QGroupBox(QStringLiteral("Wedge")), 1122);
  at_ = WithId(new QRadioButton(QStringLiteral("AT")), 1115);
  ncr_ = WithId(new QRadioButton(QStringLiteral("NCR")), 1116);
  keypad_group_ = WithId(new QGroupBox(QStringLiteral("Keypad")), 1124);
  calculator_ = WithId(new QRadioButton(QStringLiteral("Calculator")), 1117);
  telephone_ = WithId(new QRadioButton(QStringLiteral("Telephone")), 1118);
  host_port_ = WithId(new QGroupBox(QStringLiteral("Host Port")), 1158);
  auto* baud_label = WithId(new QLabel(QStringLiteral("Baud")), 1008);
  baud_ = WithId(new QComboBox, 1127);
  auto* data_label = WithId(new QLabel(QStringLiteral("Data bits, Stop Bits, Parity")), 1128);
  data_format_ = WithId(new QComboBox, 1110);
  intercharacter_delay_ = WithId(new QCheckBox(QStringLiteral("Intercharacter Delay")), 1111);
  cts_dsr_ = WithId(new QCheckBox(QStringLiteral("CTS/DSR Use")), 1112);
  no_micr_response_ = WithId(new QCheckBox(QStringLiteral("'No MICR' Response")), 1193);
  active_rts_ = WithId(new QCheckBox(QStringLiteral("Active RTS")), 1113);
  auto* invalid_label = WithId(new QLabel(QStringLiteral("Invalid Command Response")), 1129);
  invalid_response_ = WithId(new QComboBox, 1119);
  Fill(invalid_response_, kInvalidCommandResponseList);
  auto* scanning_label = WithId(new QLabel(QStringLiteral("MICR Scanning")), 1336);
  micr_scanning_ = WithId(new QComboBox, 1335);
  Fill(micr_scanning_, kMicrScanningList);

  auto* com_setup = WithId(new QPushButton(QStringLiteral("Com Setup...")), 1150);
  more_options_ = WithId(new QPushButton(QStringLiteral("More Options...")), 1152);
  ok_ = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok_->setDefault(true);
  cancel_ = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  for (QPushButton* button : {upload_, download_, design, edit, read, com_setup, more_options_, cancel_}) {
    button->setAutoDefault(false);
  }
  GiveMnemonic(upload_, QLatin1Char('U'));
  GiveMnemonic(download_, QLatin1Char('D'));
  GiveMnemonic(design, QLatin1Char('G'));
  GiveMnemonic(edit, QLatin1Char('E'));
  GiveMnemonic(read, QLatin1Char('R'));
  GiveMnemonic(com_setup, QLatin1Char('S'));
  GiveMnemonic(more_options_, QLatin1Char('M'));

  // Left: the reader, its transfer and its switch texts.
  auto* reader = new QGridLayout;
  reader->addWidget(new QLabel(QStringLiteral("MICR Type (Options)")), 0, 0);
  reader->addWidget(type_, 0, 1);
  reader->addWidget(last_source_label, 1, 0);
  reader->addWidget(last_source_, 1, 1);
  reader->addWidget(download_option_label, 2, 0);
  reader->addWidget(download_option_, 2, 1);
  reader->setColumnStretch(1, 1);
  auto* transfer = new QVBoxLayout;
  transfer->addWidget(upload_);
  transfer->addWidget(download_);

  auto* switches = new QGroupBox(QStringLiteral("Switches"));
  auto* switch_grid = new QGridLayout(switches);
  const std::pair<QLabel*, QLineEdit*> switch_rows[] = {
      {swa_label, swa_}, {swb_label, swb_}, {swc_label, swc_}, {hw_label, hw_}, {swf_label, swf_}};
  int row = 0;
  for (const auto& [label, field] : switch_rows) {
    switch_grid->addWidget(label, row, 0);
    switch_grid->addWidget(field, row, 1);
    ++row;
  }
  switch_grid->addWidget(format_label, 0, 2);
  switch_grid->addWidget(format_code_, 0, 3);
  switch_grid->addWidget(size_label, 1, 2);
  switch_grid->addWidget(tessel_size_, 1, 3);
  auto* tessel_buttons = new QVBoxLayout;
  tessel_buttons->addWidget(design);
  tessel_buttons->addWidget(edit);
  tessel_buttons->addWidget(read);
  tessel_buttons->addStretch();
  switch_grid->addLayout(tessel_buttons, 2, 2, 4, 2);
  switch_grid->setColumnMinimumWidth(2, size_label->sizeHint().width() + 12);
  switch_grid->setColumnStretch(4, 1);

  auto* left = new QVBoxLayout;
  left->addLayout(reader);
  left->addLayout(transfer);
  left->addWidget(switches);
  left->addStretch();

  // Middle: what the reader sends.
  auto* framing_group = new QGroupBox(QStringLiteral("Framing"));
  auto* framing_layout = new QVBoxLayout(framing_group);
  framing_layout->addWidget(comm_mode_label);
  framing_layout->addWidget(comm_mode_);
  for (QCheckBox* box : framing_) framing_layout->addWidget(box);
  framing_layout->addWidget(trailing_esc_);
  framing_layout->addStretch();
  auto* data_group = new QGroupBox(QStringLiteral("Data"));
  auto* data_layout = new QVBoxLayout(data_group);
  for (QCheckBox* box : {data_header_, y_option_, send_after_error_, send_status_, cmc7_}) data_layout->addWidget(box);
  data_layout->addStretch();
  auto* card_group = new QGroupBox(QStringLiteral("Cards"));
  auto* card_layout = new QVBoxLayout(card_group);
  for (QCheckBox* box : {track1_, track2_, track3_, id_card_, card_single_}) card_layout->addWidget(box);
  card_layout->addStretch();
  auto* reader_group = new QGroupBox(QStringLiteral("Reader"));
  auto* reader_layout = new QVBoxLayout(reader_group);
  for (QCheckBox* box : {suppress_micr_, extended_status_, extended_replies_, emf_detect_, progress_messages_}) {
    reader_layout->addWidget(box);
  }
  reader_layout->addWidget(scanning_label);
  reader_layout->addWidget(micr_scanning_);
  reader_layout->addStretch();
  option_groups_ = {framing_group, data_group, card_group, reader_group};
  auto* middle = new QGridLayout;
  middle->addWidget(framing_group, 0, 0);
  middle->addWidget(data_group, 1, 0);
  middle->addWidget(card_group, 0, 1);
  middle->addWidget(reader_group, 1, 1);
  middle->setRowStretch(2, 1);

  // Right: the ports.
  auto* wedge_layout = new QHBoxLayout(wedge_group_);
  wedge_layout->addWidget(at_);
  wedge_layout->addWidget(ncr_);
  auto* keypad_layout = new QHBoxLayout(keypad_group_);
  keypad_layout->addWidget(calculator_);
  keypad_layout->addWidget(telephone_);
  auto* host_layout = new QVBoxLayout(host_port_);
  host_layout->addWidget(baud_label);
  host_layout->addWidget(baud_);
  host_layout->addWidget(data_label);
  host_layout->addWidget(data_format_);
  for (QCheckBox* box : {intercharacter_delay_, cts_dsr_, no_micr_response_, active_rts_}) host_layout->addWidget(box);
  auto* right = new QVBoxLayout;
  right->addWidget(enter_label);
  right->addWidget(enter_key_);
  right->addWidget(wedge_group_);
  right->addWidget(keypad_group_);
  right->addWidget(host_port_);
  right->addWidget(invalid_label);
  right->addWidget(invalid_response_);
  right->addStretch();

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle);
  columns->addLayout(right);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(com_setup);
  buttons->addWidget(more_options_);
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);

  auto* inner = new QVBoxLayout(controls_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(columns);
  inner->addWidget(debug_trace_);
  buttons_ = new QWidget;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons_->setLayout(buttons);

  // The status lines and the bar stay lively while the controls around them are disabled.
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(controls_);
  outer->addWidget(progress_);
  outer->addWidget(status_);
  outer->addWidget(detail_);
  outer->addWidget(buttons_);
  outer->setSizeConstraint(QLayout::SetFixedSize);

  rows_.common = {swb_label,
                  swb_,
                  swc_label,
                  swc_,
                  format_label,
                  format_code_,
                  download_,
                  framing_[0],
                  framing_[1],
                  framing_[2],
                  send_after_error_,
                  send_status_,
                  cmc7_,
                  download_option_label,
                  download_option_,
                  last_source_label,
                  last_source_};
  rows_.swa = {swa_label, swa_};
  rows_.tessel_and_cards = {hw_label, hw_,     size_label, tessel_size_, design,      edit,        read,
                            track1_,  track2_, track3_,    id_card_,     emf_detect_, card_single_};
  rows_.host_port = {host_port_, baud_label,  baud_,           data_label, data_format_,  intercharacter_delay_,
                     cts_dsr_,   active_rts_, comm_mode_label, comm_mode_, invalid_label, invalid_response_};
  rows_.cr_and_lf = {framing_[3], framing_[4]};
  rows_.wedge = {trailing_esc_, enter_label,   enter_key_,  wedge_group_, at_,
                 ncr_,          keypad_group_, calculator_, telephone_};
  rows_.data_header = {data_header_};
  rows_.y_option = {y_option_};
  rows_.extended_replies = {no_micr_response_, extended_replies_};
  rows_.swf = {swf_label, swf_, extended_status_, suppress_micr_, scanning_label, micr_scanning_, progress_messages_};

  // Handlers.
  connect(type_, &QComboBox::currentIndexChanged, this, &CDialogConfigure::OnTypeChosen);
  connect(download_option_, &QComboBox::currentIndexChanged, this, [this](int index) {
    configuration_.download_option = index == 1 ? kDownloadOnlyFormatTessel : kDownloadAll;
  });
  connect(upload_, &QPushButton::clicked, this, &CDialogConfigure::OnUpload);
  connect(download_, &QPushButton::clicked, this, &CDialogConfigure::OnDownload);
  connect(design, &QPushButton::clicked, this, &CDialogConfigure::OnDesignTessel);
  connect(edit, &QPushButton::clicked, this, &CDialogConfigure::OnEditTessel);
  connect(read, &QPushButton::clicked, this, &CDialogConfigure::OnReadTesselString);
  connect(com_setup, &QPushButton::clicked, this, &CDialogConfigure::OnComSetup);
  connect(more_options_, &QPushButton::clicked, this, &CDialogConfigure::OnMoreOptions);
  connect(ok_, &QPushButton::clicked, this, &CDialogConfigure::accept);
  connect(cancel_, &QPushButton::clicked, this, &CDialogConfigure::reject);

  const auto option = [this](bool framing_option) {
    return [this, framing_option] { OnOptionChanged(framing_option); };
  };
  connect(comm_mode_, &QComboBox::currentIndexChanged, this, option(true));
  for (QCheckBox* box : framing_) connect(box, &QCheckBox::toggled, this, option(true));
  for (QCheckBox* box : {trailing_esc_, data_header_, y_option_, send_after_error_, send_status_, cmc7_, track1_,
                         track2_, track3_, id_card_, card_single_, extended_replies_, emf_detect_,
                         intercharacter_delay_, cts_dsr_, no_micr_response_, active_rts_}) {
    connect(box, &QCheckBox::toggled, this, option(false));
  }
  for (QComboBox* list : {enter_key_, baud_, data_format_, invalid_response_}) {
    connect(list, &QComboBox::currentIndexChanged, this, option(false));
  }
  for (QRadioButton* radio : {at_, ncr_, calculator_, telephone_}) {
    // Only the radio that became checked: the one a group unchecks reports too.
    connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) OnOptionChanged(false);
    });
  }
  for (QCheckBox* box : {extended_status_, suppress_micr_, progress_messages_}) {
    connect(box, &QCheckBox::toggled, this, &CDialogConfigure::OnSwfOptionChanged);
  }
  connect(micr_scanning_, &QComboBox::currentIndexChanged, this, &CDialogConfigure::OnSwfOptionChanged);
  for (QLineEdit* field : {swa_, swb_, swc_, hw_, swf_, format_code_}) field->installEventFilter(this);
}

// Rebuild for the type: size display, lists, visibility, then the options from the texts.
void CDialogConfigure::Rebuild() {
  ShowTesselSize();
  SetTrailingLfLabel(kTrailingLfLabel);
  const MicrType type = configuration_.micr_type;
  Fill(data_format_, DataFormatListFor(type));
  Fill(baud_, BaudListFor(type));
  Fill(comm_mode_, CommModeTexts());
  ApplyVisibility();
  Decode();
}

void CDialogConfigure::ApplyVisibility() {
  const ConfigureVisibility shown = ConfigureVisibilityFor(configuration_.micr_type, app_.presence);
  const std::pair<const std::vector<QWidget*>&, bool> rows[] = {
      {rows_.common, shown.common},
      {rows_.swa, shown.swa},
      {rows_.tessel_and_cards, shown.tessel_and_cards},
      {rows_.host_port, shown.host_port},
      {rows_.cr_and_lf, shown.cr_and_lf},
      {rows_.wedge, shown.wedge},
      {rows_.data_header, shown.data_header},
      {rows_.y_option, shown.y_option},
      {rows_.extended_replies, shown.extended_replies},
      {rows_.swf, shown.swf},
  };
  for (const auto& [widgets, visible] : rows) {
    for (QWidget* widget : widgets) widget->setVisible(visible);
  }
  more_options_->setVisible(shown.more_options);
  for (QGroupBox* group : option_groups_) {
    bool any = false;
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) any = any || !child->isHidden();
    group->setVisible(any);
  }
  // The switch box shows at least SWB for every type but "None".
  swb_->parentWidget()->setVisible(shown.common);
}

void CDialogConfigure::ShowTesselSize() {
  tessel_size_->setText(QStringLiteral("%1 bytes").arg(TesselSize(configuration_.tessel)));
}

void CDialogConfigure::ShowOptions() {
  const SwitchOptions& o = options_;
  Check(intercharacter_delay_, o.host_port.intercharacter_delay);
  Check(cts_dsr_, o.host_port.cts_dsr_use);
  Select(data_format_, o.host_port.data_format);
  Select(baud_, o.host_port.baud);
  Select(comm_mode_, o.comm_mode);
  const bool flags[] = {o.framing.leading_stx, o.framing.leading_esc, o.framing.etx, o.framing.cr,
                        o.framing.trailing_lf};
  for (std::size_t i = 0; i < framing_.size(); ++i) Check(framing_[i], flags[i]);
  Check(trailing_esc_, o.trailing_esc);
  Check(send_after_error_, o.send_data_after_error);
  Check(send_status_, o.send_status);
  Check(active_rts_, o.active_rts);
  Check(cmc7_, o.cmc7);
  Select(invalid_response_, o.invalid_command_response);
  Check(no_micr_response_, o.no_micr_response);
  Check(extended_replies_, o.extended_replies);
  Check(card_single_, o.card_data_message_single);
  Check(data_header_, o.data_header);
  Check(y_option_, o.y_option);
  Check(id_card_, o.id_card_decoding);
  Check(track1_, o.track1);
  Check(track2_, o.track2);
  Check(track3_, o.track3);
  Check(emf_detect_, o.emf_detect);
  Check(extended_status_, o.extended_status);
  Check(suppress_micr_, o.suppress_micr);
  Select(micr_scanning_, o.micr_scanning);
  Check(progress_messages_, o.transfer_progress_messages);
  CheckRadio(at_, ncr_, o.keyboard == WedgeKeyboard::At ? 1 : o.keyboard == WedgeKeyboard::Ncr ? 2 : 0);
  CheckRadio(calculator_, telephone_, o.keypad == Keypad::Calculator ? 1 : o.keypad == Keypad::Telephone ? 2 : 0);
  Select(enter_key_, o.enter_key);
}

void CDialogConfigure::TakeOptions() {
  SwitchOptions& o = options_;
  o.host_port.intercharacter_delay = intercharacter_delay_->isChecked();
  o.host_port.cts_dsr_use = cts_dsr_->isChecked();
  o.host_port.data_format = SelectionOf(data_format_);
  o.host_port.baud = SelectionOf(baud_);
  o.comm_mode = SelectionOf(comm_mode_);
  o.framing = {framing_[0]->isChecked(), framing_[1]->isChecked(), framing_[2]->isChecked(), framing_[3]->isChecked(),
               framing_[4]->isChecked()};
  o.trailing_esc = trailing_esc_->isChecked();
  o.send_data_after_error = send_after_error_->isChecked();
  o.send_status = send_status_->isChecked();
  o.active_rts = active_rts_->isChecked();
  o.cmc7 = cmc7_->isChecked();
  o.invalid_command_response = SelectionOf(invalid_response_);
  o.no_micr_response = no_micr_response_->isChecked();
  o.extended_replies = extended_replies_->isChecked();
  o.card_data_message_single = card_single_->isChecked();
  o.data_header = data_header_->isChecked();
  o.y_option = y_option_->isChecked();
  o.id_card_decoding = id_card_->isChecked();
  o.track1 = track1_->isChecked();
  o.track2 = track2_->isChecked();
  o.track3 = track3_->isChecked();
  o.emf_detect = emf_detect_->isChecked();
  o.extended_status = extended_status_->isChecked();
  o.suppress_micr = suppress_micr_->isChecked();
  o.micr_scanning = SelectionOf(micr_scanning_);
  o.transfer_progress_messages = progress_messages_->isChecked();
  const int keyboard = CheckedRadio(at_, ncr_);
  o.keyboard = keyboard == 1 ? WedgeKeyboard::At : keyboard == 2 ? WedgeKeyboard::Ncr : WedgeKeyboard::None;
  const int keypad = CheckedRadio(calculator_, telephone_);
  o.keypad = keypad == 1 ? Keypad::Calculator : keypad == 2 ? Keypad::Telephone : Keypad::None;
  o.enter_key = SelectionOf(enter_key_);
}

void CDialogConfigure::ApplyDisplay(const SwitchDisplay& display) {
  const bool flags[] = {display.framing.leading_stx, display.framing.leading_esc, display.framing.etx,
                        display.framing.cr, display.framing.trailing_lf};
  for (std::size_t i = 0; i < framing_.size(); ++i) {
    Check(framing_[i], flags[i]);
    framing_[i]->setEnabled(display.framing_changeable);
  }
  keypad_group_->setEnabled(display.keypad_available);
  if (!display.trailing_lf_label.empty()) SetTrailingLfLabel(display.trailing_lf_label);
}

void CDialogConfigure::Decode() {
  const SwitchDisplay display = DecodeSwitches(configuration_.micr_type, app_.micr_type, ShownSwitchTexts(), options_);
  ShowOptions();
  ApplyDisplay(display);
}

void CDialogConfigure::OnOptionChanged(bool framing) {
  TakeOptions();
  if (framing) options_.framing_touched = true;
  SwitchTexts texts = ShownSwitchTexts();
  const SwitchDisplay display = EncodeSwitches(configuration_.micr_type, app_.micr_type, options_, texts);
  ShowSwitchTexts(texts);
  ApplyDisplay(display);
}

void CDialogConfigure::OnSwfOptionChanged() {
  TakeOptions();
  std::string swf = Latin1(swf_->text());
  EncodeSwf(options_, swf);
  swf_->setText(Text(swf));
}

void CDialogConfigure::ProbeReader() {
  std::string status;
  if (ConnectReader(app_, status)) ClosePort(app_);
}

void CDialogConfigure::OnTypeChosen(int index) {
  const auto chosen = static_cast<MicrType>(index < 0 ? 0 : index);
  const MicrType current = configuration_.micr_type;
  SetTrailingLfLabel(chosen == MicrType::UsbKbWedge ? kRfuLabel : kTrailingLfLabel);
  if (chosen == MicrType::UsbKbWedge) app_.settings.interface_type = kInterfaceUsbKb;
  app_.micr_type = chosen;
  ProbeReader();
  if (chosen == current) return;
  if (current != MicrType::None &&
      app_.services.prompter.Show(kTypeChangeQuestion, PromptButtons::YesNo) != PromptAnswer::Yes) {
    SelectMicrType(current);
    return;
  }
  configuration_.micr_type = chosen;
  ApplyTypeDefaults(configuration_, chosen, app_.presence);
  ShowSwitchTexts(SwitchTextsOf(configuration_));
  ShowFormatCode(configuration_.FC);
  ShowLastSource(configuration_.last_source);
  Rebuild();
}

bool CDialogConfigure::CheckFormatCode() {
  const std::optional<std::string> code = CompleteFormatCode(ShownFormatCode());
  if (!code) {
    app_.services.prompter.Show(kBadFormatCodeMessage);
    format_code_->setFocus();
    return false;
  }
  ShowFormatCode(*code);
  return true;
}

void CDialogConfigure::ApplyTesselFormatRule() {
  const std::string code = ShownFormatCode();
  if (TesselWantsFormatCode(configuration_.tessel, code) &&
      app_.services.prompter.Show(TesselFormatCodeQuestion(code), PromptButtons::YesNo) == PromptAnswer::Yes) {
    ShowFormatCode(kTesselFormatCode);
  }
}

bool CDialogConfigure::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && !busy_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or another window taking the focus is not the user leaving the field;
    // OK checks the code itself, and Cancel throws it away.
    const QWidget* next = QApplication::focusWidget();
    const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != ok_ &&
                      next != cancel_ && isVisible();
    if (left && watched == format_code_) {
      CheckFormatCode();
    } else if (left && watched != format_code_) {
      Decode();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CDialogConfigure::SetBusy(bool busy) {
  busy_ = busy;
  // Each control keeps its own enabled state for afterwards; Cancel stops the transfer.
  controls_->setEnabled(!busy);
  for (QPushButton* button : buttons_->findChildren<QPushButton*>()) button->setEnabled(!busy || button == cancel_);
}

void CDialogConfigure::RunTransfer(const std::function<void(ConfigureView&)>& transfer) {
  SetBusy(true);
  WindowThreadConfigureView view(*this);
  worker_->Run([&] { transfer(view); }, app_.settings.interface_type);
  SetBusy(false);
}

void CDialogConfigure::OnUpload() {
  RunTransfer([this](ConfigureView& view) { UploadConfiguration(app_, configuration_, view); });
}

void CDialogConfigure::OnDownload() {
  RunTransfer([this](ConfigureView& view) { DownloadConfiguration(app_, configuration_, view); });
}

void CDialogConfigure::OnDesignTessel() {
  CGUISFLDialog designer(configuration_.field_count, configuration_.field_designs,
                         LargestTesselSize(configuration_.micr_type), app_.services.prompter, this);
  if (designer.exec() != QDialog::Accepted) return;
  configuration_.tessel = designer.Tessel();
  configuration_.field_count = static_cast<std::uint8_t>(designer.FieldCount());
  // Designs above the count keep their values.
  std::copy_n(designer.Designs().begin(), std::min<std::size_t>(designer.FieldCount(), kFieldDesignCount),
              configuration_.field_designs.begin());
  ShowTesselSize();
  ApplyTesselFormatRule();
}

void CDialogConfigure::OnEditTessel() {
  CEditSFLDialog editor(SpacedTessel(configuration_.tessel), LargestTesselSize(configuration_.micr_type),
                        app_.services.prompter, this);
  if (editor.exec() != QDialog::Accepted) return;
  // The designs no longer describe a string typed by hand.
  if (editor.Tessel() != configuration_.tessel) ResetFieldDesigns(configuration_);
  configuration_.tessel = editor.Tessel();
  ShowTesselSize();
  ApplyTesselFormatRule();
}

void CDialogConfigure::OnReadTesselString() {
  const std::optional<QuickIntData> data = ReadQuickIntFile(std::string(kQuickIntFileName));
  if (!data) {
    app_.services.prompter.Show(kQuickIntMissingMessage);
    return;
  }
  // The order texts belong to the document: they stay even when Configure is cancelled.
  document_.order_number = data->order_number;
  document_.order_revision = data->order_revision;
  ShowFormatCode(data->format_code);
  ResetFieldDesigns(configuration_);
  configuration_.tessel = data->tessel;
  ShowTesselSize();
  ApplyTesselFormatRule();
}

void CDialogConfigure::OnMoreOptions() {
  NormaliseAddressesForMoreOptions(configuration_, app_.presence);
  CMoreOptionsDlg more(ImageSwitchTextsOf(configuration_), configuration_.settings, app_.presence,
                       app_.services.prompter, this);
  if (more.exec() != QDialog::Accepted) return;
  StoreImageSwitchTexts(more.Switches(), configuration_);
  configuration_.settings = more.Settings();
}

void CDialogConfigure::OnComSetup() {
  CComDialog dialog(app_, list_ports_(), this);
  dialog.exec();
}

void CDialogConfigure::accept() {
  if (busy_) return;
  // A type without a format code ("None") has nothing to check.
  if (!format_code_->isHidden() && !CheckFormatCode()) return;
  HeldConfigureView controls(configuration_);
  controls.switch_texts = ShownSwitchTexts();
  controls.format_code = ShownFormatCode();
  controls.last_source = Latin1(last_source_->text());
  controls.Accept(configuration_);
  QDialog::accept();
}

void CDialogConfigure::reject() {
  if (busy_) {
    // Cancel, Escape or closing the window stop the upload or download safely; the dialog stays.
    if (worker_->Cancel()) cancel_->setEnabled(false);
    return;
  }
  QDialog::reject();
}

// ConfigureView

void CDialogConfigure::ShowStatus(std::string_view text) {
  status_->setText(Text(text));
}

void CDialogConfigure::ShowDetail(std::string_view text) {
  detail_->setText(Text(text));
}

void CDialogConfigure::ShowProgress(bool visible) {
  progress_->setVisible(visible);
}

void CDialogConfigure::SetProgressPosition(int position) {
  progress_->setValue(position);
}

MicrType CDialogConfigure::SelectedMicrType() const {
  return static_cast<MicrType>(type_->currentIndex() < 0 ? 0 : type_->currentIndex());
}

void CDialogConfigure::SelectMicrType(MicrType type) {
  const QSignalBlocker blocker(type_);
  type_->setCurrentIndex(static_cast<int>(type));
}

SwitchTexts CDialogConfigure::ShownSwitchTexts() const {
  return {Latin1(swa_->text()), Latin1(swb_->text()), Latin1(swc_->text()), Latin1(hw_->text()), Latin1(swf_->text())};
}

void CDialogConfigure::ShowSwitchTexts(const SwitchTexts& texts) {
  swa_->setText(Text(texts.SWA));
  swb_->setText(Text(texts.SWB));
  swc_->setText(Text(texts.SWC));
  hw_->setText(Text(texts.HW));
  swf_->setText(Text(texts.SWF));
}

std::string CDialogConfigure::ShownFormatCode() const {
  return Latin1(format_code_->text());
}

void CDialogConfigure::ShowFormatCode(std::string_view code) {
  format_code_->setText(Text(code));
}

void CDialogConfigure::ShowLastSource(std::string_view source) {
  last_source_->setText(Text(source));
}

void CDialogConfigure::SetTrailingLfLabel(std::string_view label) {
  framing_[4]->setText(Text(label));
}

void CDialogConfigure::ShowDebugTrace(std::string_view trace) {
  QString shown = Text(trace);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  debug_trace_->setPlainText(shown);
}

void CDialogConfigure::RebuildForType(MicrType) {
  Rebuild();
}

}  // namespace ovitra::ui
