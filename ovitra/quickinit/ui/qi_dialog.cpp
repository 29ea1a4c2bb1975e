#include "ovitra/quickinit/ui/qi_dialog.h"

#include <array>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "ovitra/ui/code_page_text.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/screen_fit.h"
#include "ovitra/quickinit/check_set_builder.h"
#include "ovitra/quickinit/quickinit_checksum.h"

namespace ovitra::ui {
namespace {

// The control ids of the setting boxes of the "Bar Codes" group, by setting number.
constexpr std::array<int, kExtendedSettingCount> kSettingBoxIds = {
    1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1244, 1245, 1246, 1247, 1248, 1249, 1250,
    1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1280, 1324, 1325, 1346};

const QString kCustomNotes =
    QStringLiteral("Notes:\nThe allowable characters are:\n\nDigits 0-9\nSpace $ T U -\n\nXX is replaced by checksum.");

QCheckBox* Box(const char* text, int id) {
  return WithId(new QCheckBox(QString::fromLatin1(text)), id);
}

// The Notes edit shows a printed line break as a line break.
QString NotesForEdit(const std::string& notes) {
  return FromCodePage(notes).replace(QLatin1Char('\\'), QLatin1Char('\n'));
}
std::string NotesFromEdit(const QString& notes) {
  return ToCodePage(QString(notes).replace(QLatin1Char('\n'), QLatin1Char('\\')));
}

}  // namespace

CQiDlg::CQiDlg(const QuickInitChoices& opening, ReaderConfiguration& configuration, const SettingPresence& presence,
               Prompter& prompter, QWidget* parent)
    : QDialog(parent), configuration_(configuration), presence_(presence), prompter_(prompter), base_(opening) {
  WithId(this, 159);
  setWindowTitle(QStringLiteral("Prepare Quick Init Checks"));

  // "Type of Check"
  auto* kind_box = WithId(new QGroupBox(QStringLiteral("Type of Check")), 1282);
  auto* kind_layout = new QGridLayout(kind_box);
  const std::array<std::tuple<CheckKind, const char*, int>, 9> kinds = {{
      {CheckKind::Pictavo, "Pictavo", 1279},
      {CheckKind::Calibrate, "Calibrate", 1276},
      {CheckKind::Hw, "HW", 1278},
      {CheckKind::MonitorMode, "Monitor Mode", 1241},
      {CheckKind::SpeedTest, "Speed Test", 1292},
      {CheckKind::Kestiv, "Kestiv", 1141},
      {CheckKind::Sfl, "SFL", 1277},
      {CheckKind::ParseInit, "Parse Init:", 1283},
      {CheckKind::Custom, "Custom:", 1266},
  }};
  int row = 0;
  for (std::size_t k = 0; k < kinds.size(); ++k) {
    const auto [kind, text, id] = kinds[k];
    auto* radio = WithId(new QRadioButton(QString::fromLatin1(text)), id);
    kinds_[k] = {kind, radio};
    kind_layout->addWidget(radio, row++, 0);
    if (kind == CheckKind::SpeedTest) {
      radio->setEnabled(false);
    } else {
      connect(radio, &QRadioButton::clicked, this, [this, kind = kind] { OnKind(kind); });
    }
  }
  parse_text_ = WithId(new QLineEdit, 1284);
  parse_text_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parse_text_));
  kind_layout->addWidget(parse_text_, row++, 0);
  custom_text_ = WithId(new QLineEdit, 1267);
  connect(custom_text_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text == text.toUpper()) return;
    const int cursor = custom_text_->cursorPosition();
    custom_text_->setText(text.toUpper());
    custom_text_->setCursorPosition(cursor);
  });
  kind_layout->addWidget(custom_text_, row++, 0);
  checksum_ = WithId(new QPushButton(QStringLiteral("Checksum")), 1079);
  checksum_->setAutoDefault(false);
  GiveMnemonic(checksum_, QLatin1Char('K'));
  connect(checksum_, &QPushButton::clicked, this, &CQiDlg::OnChecksum);
  kind_layout->addWidget(checksum_, row++, 0);

  // "Parse Table"
  parse_table_ = WithId(new QGroupBox(QStringLiteral("Parse Table")), 1289);
  auto* parse_layout = new QVBoxLayout(parse_table_);
  clear_ = WithId(new QRadioButton(QStringLiteral("Clear")), 1286);
  delete_from_ = WithId(new QRadioButton(QStringLiteral("Delete From")), 1287);
  add_change_ = WithId(new QRadioButton(QStringLiteral("Add/Change")), 1288);
  for (auto [radio, action] : {std::pair{clear_, ParseAction::Clear}, std::pair{delete_from_, ParseAction::DeleteFrom},
                               std::pair{add_change_, ParseAction::AddChange}}) {
    parse_layout->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this, action = action] { OnParseAction(action); });
  }

  permanent_ = Box("Permanent", 1275);
  two_line_ = Box("2-Line Micr", 1315);

  // "MICR Line"
  micr_line_ = WithId(new QGroupBox(QStringLiteral("MICR Line")), 1265);
  auto* micr_layout = new QGridLayout(micr_line_);
  swa_ = Box("SWA", 1240);
  swb_ = Box("SWB", 1268);
  swc_ = Box("SWC", 1269);
  swd_ = Box("SWD", 1270);
  swe_ = Box("SWE", 1271);
  swf_ = Box("SWF", 1326);
  swi_ = Box("SWI", 1272);
  hw_ = Box("HW", 1273);
  swa_b_ = Box("SWA,B", 1291);
  fc_ = Box("FC", 1281);
  const std::array<QCheckBox*, 10> micr_boxes = {swa_, swb_, swc_, swd_, swe_, swf_, swi_, hw_, fc_, swa_b_};
  for (std::size_t b = 0; b < micr_boxes.size(); ++b)
    micr_layout->addWidget(micr_boxes[b], static_cast<int>(b % 5), static_cast<int>(b / 5));
  custom_notes_ = WithId(new QLabel(kCustomNotes), 1316);

  // "Bar Codes"
  bar_codes_ = WithId(new QGroupBox(QStringLiteral("Bar Codes")), 1243);
  auto* bar_layout = new QGridLayout(bar_codes_);
  constexpr int kBarColumns = 4;
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    auto* box = WithId(new QCheckBox(FromCodePage(kBarCodeBoxLabels[static_cast<std::size_t>(n)])),
                       kSettingBoxIds[static_cast<std::size_t>(n)]);
    settings_[static_cast<std::size_t>(n)] = box;
    bar_layout->addWidget(box, n / kBarColumns, n % kBarColumns);
  }
  sfl_ = Box("SFL", 1274);
  print_text_ = Box("Print Text", 1313);
  hires_ = Box("HiRes", 1317);
  reverse_all_ = WithId(new QPushButton(QStringLiteral("Reverse All")), 1080);
  reverse_all_->setAutoDefault(false);
  GiveMnemonic(reverse_all_, QLatin1Char('V'));
  connect(reverse_all_, &QPushButton::clicked, this, &CQiDlg::OnReverseAll);
  const int last_row = kExtendedSettingCount / kBarColumns + 1;
  bar_layout->addWidget(sfl_, last_row - 1, 1);
  bar_layout->addWidget(print_text_, last_row, 0);
  bar_layout->addWidget(hires_, last_row, 1);
  bar_layout->addWidget(reverse_all_, last_row, 3);

  // Texts
  title_ = WithId(new QComboBox, 1293);
  title_->setEditable(true);
  for (const std::string_view item : kCheckTitleItems) title_->addItem(FromCodePage(item));
  description_ = WithId(new QLineEdit, 1295);
  notes_ = WithId(new QPlainTextEdit, 1297);
  notes_->setTabChangesFocus(true);
  notes_->setMinimumHeight(110);
  order_number_ = WithId(new QLineEdit, 1300);
  order_rev_ = WithId(new QLineEdit, 1299);
  check_type_ = WithId(new QLineEdit, 1303);
  auto* texts = new QFormLayout;
  texts->addRow(QStringLiteral("Title"), title_);
  texts->addRow(QStringLiteral("Description"), description_);
  texts->addRow(QStringLiteral("Notes"), notes_);
  texts->addRow(QStringLiteral("Order#"), order_number_);
  texts->addRow(QStringLiteral("Order Rev#"), order_rev_);
  texts->addRow(QStringLiteral("Check Type"), check_type_);

  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  cancel->setAutoDefault(false);
  connect(ok, &QPushButton::clicked, this, &CQiDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CQiDlg::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(kind_box);
  left->addWidget(parse_table_);
  left->addWidget(permanent_);
  left->addWidget(two_line_);
  left->addStretch();
  auto* middle = new QVBoxLayout;
  middle->addWidget(micr_line_);
  middle->addWidget(custom_notes_);
  middle->addLayout(texts);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();
  // On a small screen the boxes scroll; OK and Cancel stay in view beside them.
  auto* body = new QWidget;
  auto* top = new QHBoxLayout(body);
  top->setContentsMargins(0, 0, 0, 0);
  top->addLayout(left);
  top->addLayout(middle, 1);
  top->addWidget(bar_codes_, 1, Qt::AlignTop);
  auto* outer = new QHBoxLayout(this);
  outer->addWidget(ScrollingBody(body), 1);
  outer->addLayout(buttons);
  FitOnScreen(this);

  ShowChoices(opening);
}

void CQiDlg::ShowChoices(const QuickInitChoices& choices) {
  kind_ = choices.kind;
  for (const auto& [kind, radio] : kinds_) radio->setChecked(kind == choices.kind);
  permanent_->setChecked(choices.flags.permanent);
  print_text_->setChecked(choices.flags.print_text);
  two_line_->setChecked(choices.flags.two_line_micr);
  hires_->setChecked(choices.flags.hires);
  const MicrLineBoxes& m = choices.micr_line;
  for (auto [box, checked] : MicrLinePairs(m)) box->setChecked(checked);
  for (std::size_t n = 0; n < settings_.size(); ++n) settings_[n]->setChecked(choices.bar_codes.settings[n]);
  sfl_->setChecked(choices.bar_codes.SFL);
  clear_->setChecked(choices.parse_action == ParseAction::Clear);
  delete_from_->setChecked(choices.parse_action == ParseAction::DeleteFrom);
  add_change_->setChecked(choices.parse_action == ParseAction::AddChange);
  parse_text_->setText(FromCodePage(choices.parse_text));
  custom_text_->setText(FromCodePage(choices.custom_text));
  title_->setCurrentIndex(-1);
  title_->setEditText(FromCodePage(choices.texts.title));
  for (std::size_t item = 0; item < kCheckTitleItems.size(); ++item) {
    if (choices.texts.title == kCheckTitleItems[item]) title_->setCurrentIndex(static_cast<int>(item));
  }
  description_->setText(FromCodePage(choices.texts.description));
  notes_->setPlainText(NotesForEdit(choices.texts.notes));
  order_number_->setText(FromCodePage(choices.texts.order_number));
  order_rev_->setText(FromCodePage(choices.texts.order_rev));
  check_type_->setText(FromCodePage(choices.texts.check_type));
  ApplyControls();
}

ParseAction CQiDlg::ChosenAction() const {
  if (delete_from_->isChecked()) return ParseAction::DeleteFrom;
  if (add_change_->isChecked()) return ParseAction::AddChange;
  return ParseAction::Clear;
}

QuickInitChoices CQiDlg::Choices() const {
  QuickInitChoices choices = base_;
  choices.kind = kind_;
  choices.flags = {permanent_->isChecked(), print_text_->isChecked(), two_line_->isChecked(), hires_->isChecked()};
  choices.micr_line = {swa_->isChecked(), swb_->isChecked(), swc_->isChecked(), swd_->isChecked(),   swe_->isChecked(),
                       swf_->isChecked(), swi_->isChecked(), hw_->isChecked(),  swa_b_->isChecked(), fc_->isChecked()};
  for (std::size_t n = 0; n < settings_.size(); ++n) choices.bar_codes.settings[n] = settings_[n]->isChecked();
  choices.bar_codes.SFL = sfl_->isChecked();
  choices.parse_action = ChosenAction();
  choices.parse_text = ToCodePage(parse_text_->text());
  choices.custom_text = ToCodePage(custom_text_->text());
  choices.texts.title = ToCodePage(title_->currentText());
  choices.texts.description = ToCodePage(description_->text());
  choices.texts.notes = NotesFromEdit(notes_->toPlainText());
  choices.texts.order_number = ToCodePage(order_number_->text());
  choices.texts.order_rev = ToCodePage(order_rev_->text());
  choices.texts.check_type = ToCodePage(check_type_->text());
  return choices;
}

void CQiDlg::OnKind(CheckKind kind) {
  QuickInitChoices choices = Choices();
  ChooseKind(choices, kind, configuration_.HW);
  ShowChoices(choices);
  if (kind == CheckKind::Custom) custom_text_->setFocus();
  if (kind == CheckKind::ParseInit && parse_text_->isEnabled()) parse_text_->setFocus();
}

void CQiDlg::OnParseAction(ParseAction action) {
  description_->setText(FromCodePage(ParseActionDescription(action)));
  ApplyControls();
  if (parse_text_->isEnabled()) parse_text_->setFocus();
}

// Each MICR Line box beside its flag in the boxes' order.
std::array<std::pair<QCheckBox*, bool>, 10> CQiDlg::MicrLinePairs(const MicrLineBoxes& m) const {
  return {{{swa_, m.SWA}, {swb_, m.SWB}, {swc_, m.SWC}, {swd_, m.SWD}, {swe_, m.SWE},
           {swf_, m.SWF}, {swi_, m.SWI}, {hw_, m.HW}, {swa_b_, m.SWA_B}, {fc_, m.FC}}};
}

void CQiDlg::ApplyControls() {
  const QuickInitControls shown = ControlsFor(kind_, ChosenAction(), presence_);
  micr_line_->setVisible(shown.micr_line_group);
  const MicrLineBoxes& m = shown.micr_line;
  for (auto [box, visible] : MicrLinePairs(m)) box->setVisible(visible);
  bar_codes_->setVisible(shown.bar_codes);
  for (std::size_t n = 0; n < settings_.size(); ++n) settings_[n]->setVisible(shown.bar_codes && shown.settings[n]);
  parse_table_->setVisible(shown.parse_table);
  custom_notes_->setVisible(shown.custom_notes);
  notes_->setEnabled(shown.notes_enabled);
  custom_text_->setEnabled(shown.custom_enabled);
  checksum_->setEnabled(shown.custom_enabled);
  parse_text_->setEnabled(shown.parse_text_enabled);
}

void CQiDlg::OnChecksum() {
  const CustomChecksumResult result = ChecksumCustomLine(ToCodePage(custom_text_->text()));
  if (!result.text) {
    prompter_.Show(result.message);
    return;
  }
  custom_text_->setText(FromCodePage(*result.text));
}

void CQiDlg::OnReverseAll() {
  // Hidden boxes keep their state (the button is only reachable while the group shows).
  if (bar_codes_->isHidden()) return;
  for (QCheckBox* box : settings_) {
    if (!box->isHidden()) box->toggle();
  }
  sfl_->toggle();
}

void CQiDlg::accept() {
  CheckSetResult result = BuildCheckSet(Choices(), configuration_);
  if (!result.check_set) {
    prompter_.Show(result.message);
    return;
  }
  built_ = std::move(result.check_set);
  QDialog::accept();
}

}  // namespace ovitra::ui
