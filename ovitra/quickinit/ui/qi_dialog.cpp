/*
 * Builds the Prepare Quick Init Checks dialog from two constant tables, one of check boxes and one
 * of texts. Each table row carries an accessor into QuickInitChoices, so the same rows serve both
 * directions: ShowChoices writes a choices value into the controls, and Choices reads the controls
 * back on top of base_. Clicking a kind radio reads the controls, runs ChooseKind, and shows the
 * result again. ApplyControls hides, shows, enables and disables controls from ControlsFor(kind_,
 * parse action, presence). OK builds the check set and closes the dialog only when the build
 * succeeds.
 */
#include "ovitra/quickinit/ui/qi_dialog.h"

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
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ovitra/quickinit/check_set_builder.h"
#include "ovitra/quickinit/quickinit_checksum.h"
#include "ovitra/ui/code_page_text.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/screen_fit.h"

namespace ovitra::ui {

// The check boxes of the dialog: each shows one choice. The MICR Line boxes show by the
// kind's rule; the others with their group.
enum class QiBoxGroup : std::uint8_t { Left, MicrLine, BarCodes };

// A table row for one check box. `choice` returns a reference into the choices, so the same row
// both sets and reads the box. `row` and `column` place the box in its group's grid; Left boxes
// ignore them and stack in table order. ApplyControls never touches the visibility of a row whose
// `shown` is null.
struct QiBoxRow {
  int id;
  std::string_view label;
  QiBoxGroup group;
  int row;
  int column;
  bool& (*choice)(QuickInitChoices& choices);
  bool (*shown)(const MicrLineBoxes& rule) = nullptr;  // MICR Line boxes: shown when the kind's rule says
};

// The texts of the check: an edit each, but the title (an editable list) and the notes (a pane).
enum class QiTextKind : std::uint8_t { Line, Title, Notes };
// A table row for one text. Only Line rows get a QLineEdit and enter lines_; the Title and Notes
// rows get their own widgets, which ShowChoices and Choices handle apart from the table.
struct QiTextRow {
  int id;
  std::string_view label;
  QiTextKind kind;
  std::string& (*text)(QuickInitChoices& choices);
};
namespace {

// The control ids of the setting boxes of the "Bar Codes" group, by setting number.
constexpr std::array<int, kExtendedSettingCount> kSettingBoxIds = {
    1228, 1229, 1230, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1244, 1245, 1246, 1247, 1248, 1249, 1250,
    1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1280, 1324, 1325, 1346};

// The text of the custom_notes_ label, shown only when ControlsFor sets custom_notes.
const QString kCustomNotes =
    QStringLiteral("Notes:\nThe allowable characters are:\n\nDigits 0-9\nSpace $ T U -\n\nXX is replaced by checksum.");

using C = QuickInitChoices;
using M = MicrLineBoxes;
// The Bar Codes grid places setting n at row n / kBarColumns and column n % kBarColumns.
constexpr int kBarColumns = 4;
// With 37 settings, for example, the settings fill rows 0 to 9, and row 9 holds only setting 36 in
// column 0. kBarLastRow is then 37 / 4 + 1 = 10. SFL takes row 9, column 1, and Print Text, HiRes
// and Reverse All share row 10.
constexpr int kBarLastRow = kExtendedSettingCount / kBarColumns + 1;

// clang-format off
constexpr QiBoxRow kSfl{1274, "SFL", QiBoxGroup::BarCodes, kBarLastRow - 1, 1, [](C& c) -> bool& { return c.bar_codes.SFL; }};
// Table order is creation order. It decides the order of the Left boxes in the left column and the
// order of the box entries in QuickInitTableControls.
constexpr QiBoxRow kQiBoxRows[] = {
//  id    label          group               row             col choice                                                   rule
  {1275, "Permanent",    QiBoxGroup::Left,     0,              0,  [](C& c) -> bool& { return c.flags.permanent; }},
  {1315, "2-Line Micr",  QiBoxGroup::Left,     1,              0,  [](C& c) -> bool& { return c.flags.two_line_micr; }},
  {1240, "SWA",          QiBoxGroup::MicrLine, 0,              0,  [](C& c) -> bool& { return c.micr_line.SWA; },   [](const M& m) { return m.SWA; }},
  {1268, "SWB",          QiBoxGroup::MicrLine, 1,              0,  [](C& c) -> bool& { return c.micr_line.SWB; },   [](const M& m) { return m.SWB; }},
  {1269, "SWC",          QiBoxGroup::MicrLine, 2,              0,  [](C& c) -> bool& { return c.micr_line.SWC; },   [](const M& m) { return m.SWC; }},
  {1270, "SWD",          QiBoxGroup::MicrLine, 3,              0,  [](C& c) -> bool& { return c.micr_line.SWD; },   [](const M& m) { return m.SWD; }},
  {1271, "SWE",          QiBoxGroup::MicrLine, 4,              0,  [](C& c) -> bool& { return c.micr_line.SWE; },   [](const M& m) { return m.SWE; }},
  {1326, "SWF",          QiBoxGroup::MicrLine, 0,              1,  [](C& c) -> bool& { return c.micr_line.SWF; },   [](const M& m) { return m.SWF; }},
  {1272, "SWI",          QiBoxGroup::MicrLine, 1,              1,  [](C& c) -> bool& { return c.micr_line.SWI; },   [](const M& m) { return m.SWI; }},
  {1273, "HW",           QiBoxGroup::MicrLine, 2,              1,  [](C& c) -> bool& { return c.micr_line.HW; },    [](const M& m) { return m.HW; }},
  {1281, "FC",           QiBoxGroup::MicrLine, 3,              1,  [](C& c) -> bool& { return c.micr_line.FC; },    [](const M& m) { return m.FC; }},
  {1291, "SWA,B",        QiBoxGroup::MicrLine, 4,              1,  [](C& c) -> bool& { return c.micr_line.SWA_B; }, [](const M& m) { return m.SWA_B; }},
  kSfl,
  {1313, "Print Text",   QiBoxGroup::BarCodes, kBarLastRow,    0,  [](C& c) -> bool& { return c.flags.print_text; }},
  {1317, "HiRes",        QiBoxGroup::BarCodes, kBarLastRow,    1,  [](C& c) -> bool& { return c.flags.hires; }},
};
// clang-format on

// clang-format off
constexpr QiTextRow kTitle      {1293, "Title",       QiTextKind::Title, [](C& c) -> std::string& { return c.texts.title; }};
// The constructor compares row pointers against &kDescription to find the Description edit that
// OnParseAction fills.
constexpr QiTextRow kDescription{1295, "Description", QiTextKind::Line,  [](C& c) -> std::string& { return c.texts.description; }};
constexpr QiTextRow kNotes      {1297, "Notes",       QiTextKind::Notes, [](C& c) -> std::string& { return c.texts.notes; }};
constexpr QiTextRow kOrderNumber{1300, "Order#",      QiTextKind::Line,  [](C& c) -> std::string& { return c.texts.order_number; }};
constexpr QiTextRow kOrderRev   {1299, "Order Rev#",  QiTextKind::Line,  [](C& c) -> std::string& { return c.texts.order_rev; }};
constexpr QiTextRow kCheckType  {1303, "Check Type",  QiTextKind::Line,  [](C& c) -> std::string& { return c.texts.check_type; }};
// The array holds pointers, not copies, so the comparison with &kDescription holds.
constexpr const QiTextRow* kQiTextRows[] = {&kTitle, &kDescription, &kNotes, &kOrderNumber, &kOrderRev, &kCheckType};
// clang-format on

// The Notes edit shows a printed line break as a line break.
QString NotesForEdit(const std::string& notes) {
  // The stored notes mark a line break with a backslash. For example, "A\B" shows as two lines, A
  // and B.
  return FromCodePage(notes).replace(QLatin1Char('\\'), QLatin1Char('\n'));
}
// This reverses NotesForEdit: each line break in the edit is stored as a backslash before
// conversion to the code page.
std::string NotesFromEdit(const QString& notes) {
  return ToCodePage(QString(notes).replace(QLatin1Char('\n'), QLatin1Char('\\')));
}

}  // namespace

// Returns the ids and labels of all box rows in table order, then the text rows in table order.
// The first entry is (1275, "Permanent").
std::vector<std::pair<int, std::string_view>> QuickInitTableControls() {
  std::vector<std::pair<int, std::string_view>> controls;
  for (const QiBoxRow& row : kQiBoxRows) controls.emplace_back(row.id, row.label);
  for (const QiTextRow* row : kQiTextRows) controls.emplace_back(row->id, row->label);
  return controls;
}

// base_ keeps the opening choices, so fields without a control survive each later Choices() call.
CQiDlg::CQiDlg(const QuickInitChoices& opening, ReaderConfiguration& configuration, const SettingPresence& presence,
               Prompter& prompter, QWidget* parent)
    : QDialog(parent), configuration_(configuration), presence_(presence), prompter_(prompter), base_(opening) {
  WithId(this, 159);
  setWindowTitle(QStringLiteral("Prepare Quick Init Checks"));

  // "Type of Check"
  auto* kind_box = WithId(new QGroupBox(QStringLiteral("Type of Check")), 1282);
  auto* kind_layout = new QGridLayout(kind_box);
  // Array order is the top-to-bottom order of the radios, and index k of this array is also index
  // k of kinds_.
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
    // Speed Test is disabled and gets no handler, so it appears checked only when the opening kind
    // is SpeedTest.
    if (kind == CheckKind::SpeedTest) {
      radio->setEnabled(false);
    } else {
      // The init-capture copies `kind` because a lambda cannot capture a structured binding before
      // C++20.
      connect(radio, &QRadioButton::clicked, this, [this, kind = kind] { OnKind(kind); });
    }
  }
  parse_text_ = WithId(new QLineEdit, 1284);
  // Digits only; an empty field still passes the validator.
  parse_text_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), parse_text_));
  kind_layout->addWidget(parse_text_, row++, 0);
  custom_text_ = WithId(new QLineEdit, 1267);
  connect(custom_text_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // textEdited fires only on user edits, not on setText, so the upper-casing below cannot call
    // itself again. The early return leaves the cursor alone when nothing changes.
    if (text == text.toUpper()) return;
    // setText moves the cursor to the end, so the position is saved first and restored after the
    // text is replaced.
    const int cursor = custom_text_->cursorPosition();
    custom_text_->setText(text.toUpper());
    custom_text_->setCursorPosition(cursor);
  });
  kind_layout->addWidget(custom_text_, row++, 0);
  checksum_ = WithId(new QPushButton(QStringLiteral("Checksum")), 1079);
  // Without autoDefault, focusing Checksum does not make it the default button, so Enter in an
  // edit still goes to OK.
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
  // Each radio's lambda carries its own action; the checked state is read back through
  // ChosenAction.
  for (auto [radio, action] : {std::pair{clear_, ParseAction::Clear}, std::pair{delete_from_, ParseAction::DeleteFrom},
                               std::pair{add_change_, ParseAction::AddChange}}) {
    parse_layout->addWidget(radio);
    connect(radio, &QRadioButton::clicked, this, [this, action = action] { OnParseAction(action); });
  }

  // "MICR Line"
  micr_line_ = WithId(new QGroupBox(QStringLiteral("MICR Line")), 1265);
  auto* micr_layout = new QGridLayout(micr_line_);
  // The label is placed in the middle column under the MICR Line group, not inside the group.
  custom_notes_ = WithId(new QLabel(kCustomNotes), 1316);

  // "Bar Codes"
  bar_codes_ = WithId(new QGroupBox(QStringLiteral("Bar Codes")), 1243);
  auto* bar_layout = new QGridLayout(bar_codes_);
  // Index n is the same in kSettingBoxIds, kBarCodeBoxLabels, settings_ and
  // choices.bar_codes.settings. For example, n = 5 lands at row 1, column 1.
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    auto* box = WithId(new QCheckBox(FromCodePage(kBarCodeBoxLabels[static_cast<std::size_t>(n)])),
                       kSettingBoxIds[static_cast<std::size_t>(n)]);
    settings_[static_cast<std::size_t>(n)] = box;
    bar_layout->addWidget(box, n / kBarColumns, n % kBarColumns);
  }
  // The check boxes of the table: the MICR Line boxes and the last ones of the Bar Codes.
  std::vector<QCheckBox*> left_boxes;
  for (const QiBoxRow& row : kQiBoxRows) {
    auto* box = WithId(new QCheckBox(FromCodePage(row.label)), row.id);
    // The pointer refers to a row of the static table, so it stays valid for the dialog's
    // lifetime.
    boxes_.push_back({&row, box});
    // SFL is found by id so OnReverseAll can flip it together with the settings.
    if (row.id == kSfl.id) sfl_ = box;
    switch (row.group) {
      case QiBoxGroup::Left:
        left_boxes.push_back(box);
        break;
      case QiBoxGroup::MicrLine:
        micr_layout->addWidget(box, row.row, row.column);
        break;
      case QiBoxGroup::BarCodes:
        bar_layout->addWidget(box, row.row, row.column);
        break;
    }
  }
  // Reverse All sits in the last row of the grid, column 3.
  reverse_all_ = WithId(new QPushButton(QStringLiteral("Reverse All")), 1080);
  reverse_all_->setAutoDefault(false);
  GiveMnemonic(reverse_all_, QLatin1Char('V'));
  connect(reverse_all_, &QPushButton::clicked, this, &CQiDlg::OnReverseAll);
  bar_layout->addWidget(reverse_all_, kBarLastRow, 3);

  // Texts
  auto* texts = new QFormLayout;
  // The texts go in a form beside the MICR Line group, one row per table entry, in table order.
  for (const QiTextRow* row : kQiTextRows) {
    QWidget* field = nullptr;
    switch (row->kind) {
      case QiTextKind::Line:
        field = WithId(new QLineEdit, row->id);
        break;
      case QiTextKind::Title:
        title_ = WithId(new QComboBox, row->id);
        title_->setEditable(true);
        for (const std::string_view item : kCheckTitleItems) title_->addItem(FromCodePage(item));
        field = title_;
        break;
      case QiTextKind::Notes:
        notes_ = WithId(new QPlainTextEdit, row->id);
        notes_->setTabChangesFocus(true);
        notes_->setMinimumHeight(110);
        field = notes_;
        break;
    }
    // Only Line rows make a QLineEdit, so the cast leaves the title combo and the notes pane out
    // of lines_.
    if (auto* line = qobject_cast<QLineEdit*>(field)) lines_.push_back({row, line});
    // The cast is exact because Description is a Line row.
    if (row == &kDescription) description_ = static_cast<QLineEdit*>(field);
    texts->addRow(FromCodePage(row->label), field);
  }

  auto* ok = WithId(new QPushButton(QStringLiteral("OK")), 1);
  ok->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  cancel->setAutoDefault(false);
  // OK calls the accept override, so closing with OK always goes through BuildCheckSet.
  connect(ok, &QPushButton::clicked, this, &CQiDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CQiDlg::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(kind_box);
  left->addWidget(parse_table_);
  for (QCheckBox* box : left_boxes) left->addWidget(box);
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
  // The scrolling body takes all extra width, and the button column keeps its natural size.
  auto* outer = new QHBoxLayout(this);
  outer->addWidget(ScrollingBody(body), 1);
  outer->addLayout(buttons);
  FitOnScreen(this);

  // This must run last, because ShowChoices and ApplyControls reach every widget created above.
  ShowChoices(opening);
}

void CQiDlg::ShowChoices(const QuickInitChoices& choices) {
  // kind_ is set first because ApplyControls at the end reads it.
  kind_ = choices.kind;
  for (const auto& [kind, radio] : kinds_) radio->setChecked(kind == choices.kind);
  // The row accessors take a non-const reference, so they read from this copy instead of
  // `choices`.
  QuickInitChoices shown = choices;
  for (const auto& [row, box] : boxes_) box->setChecked(row->choice(shown));
  for (std::size_t n = 0; n < settings_.size(); ++n) settings_[n]->setChecked(choices.bar_codes.settings[n]);
  clear_->setChecked(choices.parse_action == ParseAction::Clear);
  delete_from_->setChecked(choices.parse_action == ParseAction::DeleteFrom);
  add_change_->setChecked(choices.parse_action == ParseAction::AddChange);
  parse_text_->setText(FromCodePage(choices.parse_text));
  custom_text_->setText(FromCodePage(choices.custom_text));
  // Clearing the index first makes a title that is not in the list show exactly as typed. The loop
  // then selects the matching list item, for example index 1 when the title equals the second
  // item.
  title_->setCurrentIndex(-1);
  title_->setEditText(FromCodePage(choices.texts.title));
  for (std::size_t item = 0; item < kCheckTitleItems.size(); ++item) {
    if (choices.texts.title == kCheckTitleItems[item]) title_->setCurrentIndex(static_cast<int>(item));
  }
  notes_->setPlainText(NotesForEdit(choices.texts.notes));
  for (const auto& [row, line] : lines_) line->setText(FromCodePage(row->text(shown)));
  // This runs after the kind and the parse action radios are set, since the visibility rules
  // depend on both.
  ApplyControls();
}

ParseAction CQiDlg::ChosenAction() const {
  // Falls back to Clear when neither of the other two radios is checked, including when none is
  // checked.
  if (delete_from_->isChecked()) return ParseAction::DeleteFrom;
  if (add_change_->isChecked()) return ParseAction::AddChange;
  return ParseAction::Clear;
}

QuickInitChoices CQiDlg::Choices() const {
  // Starting from base_ carries over fields that no control shows. Hidden controls are still read,
  // so a box keeps its value while its group is hidden.
  QuickInitChoices choices = base_;
  choices.kind = kind_;
  for (const auto& [row, box] : boxes_) row->choice(choices) = box->isChecked();
  for (std::size_t n = 0; n < settings_.size(); ++n) choices.bar_codes.settings[n] = settings_[n]->isChecked();
  choices.parse_action = ChosenAction();
  choices.parse_text = ToCodePage(parse_text_->text());
  choices.custom_text = ToCodePage(custom_text_->text());
  choices.texts.title = ToCodePage(title_->currentText());
  choices.texts.notes = NotesFromEdit(notes_->toPlainText());
  for (const auto& [row, line] : lines_) row->text(choices) = ToCodePage(line->text());
  return choices;
}

void CQiDlg::OnKind(CheckKind kind) {
  // The current controls are read first so that edits survive the switch. ChooseKind then adjusts
  // the choices for the new kind and the configuration's HW, and everything is shown again.
  QuickInitChoices choices = Choices();
  ChooseKind(choices, kind, configuration_.HW);
  ShowChoices(choices);
  if (kind == CheckKind::Custom) custom_text_->setFocus();
  // Parse Init focuses its edit only when ApplyControls has left it enabled.
  if (kind == CheckKind::ParseInit && parse_text_->isEnabled()) parse_text_->setFocus();
}

void CQiDlg::OnParseAction(ParseAction action) {
  // Choosing an action overwrites whatever the Description edit held with that action's
  // description.
  description_->setText(FromCodePage(ParseActionDescription(action)));
  ApplyControls();
  if (parse_text_->isEnabled()) parse_text_->setFocus();
}

void CQiDlg::ApplyControls() {
  // A setting box shows only when both the Bar Codes group and that setting's own flag are shown.
  const QuickInitControls shown = ControlsFor(kind_, ChosenAction(), presence_);
  micr_line_->setVisible(shown.micr_line_group);
  for (const auto& [row, box] : boxes_) {
    // A row without a rule keeps its visibility, so only the MICR Line boxes follow the kind's
    // rule.
    if (row->shown != nullptr) box->setVisible(row->shown(shown.micr_line));
  }
  bar_codes_->setVisible(shown.bar_codes);
  for (std::size_t n = 0; n < settings_.size(); ++n) settings_[n]->setVisible(shown.bar_codes && shown.settings[n]);
  parse_table_->setVisible(shown.parse_table);
  custom_notes_->setVisible(shown.custom_notes);
  // Notes, the custom text and Checksum are disabled rather than hidden, and Checksum follows the
  // custom text's state.
  notes_->setEnabled(shown.notes_enabled);
  custom_text_->setEnabled(shown.custom_enabled);
  checksum_->setEnabled(shown.custom_enabled);
  parse_text_->setEnabled(shown.parse_text_enabled);
}

void CQiDlg::OnChecksum() {
  // On failure the message is shown and the custom text stays as it was. On success the edit takes
  // the returned text.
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
    // Only visible setting boxes flip. SFL flips whenever the group shows.
    if (!box->isHidden()) box->toggle();
  }
  sfl_->toggle();
}

void CQiDlg::accept() {
  // A refusal shows its message and returns without closing, and built_ keeps its old value.
  // CheckSetBuilt is set only by an OK that succeeds.
  CheckSetResult result = BuildCheckSet(Choices(), configuration_);
  if (!result.check_set) {
    prompter_.Show(result.message);
    return;
  }
  built_ = std::move(result.check_set);
  QDialog::accept();
}

}  // namespace ovitra::ui
