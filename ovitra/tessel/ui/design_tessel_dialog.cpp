/*
 * Builds the Design Tessel dialog from the kDesignRows table and lets the user edit up to ten
 * field designs, one at a time, before compiling them. The constructor makes one widget per row
 * and puts it in the layout its Box names. It also binds edits and check boxes to FieldDesign
 * members, so user input writes straight into the design that Current() returns. ShowField copies
 * that design into the widgets while showing_ is set, and the Show helpers keep Prev/Next, the
 * fill controls and the fill character radios in step with it. OnFinish compiles the designs in
 * use, then either jumps to the first error's field and control or passes the tessel to
 * AcceptTessel.
 */
#include "ovitra/tessel/ui/design_tessel_dialog.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <algorithm>
#include <map>

#include "ovitra/config/tessel_acceptance.h"
#include "ovitra/tessel/field_compiler.h"
#include "ovitra/ui/ascii_dialog.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/reader_text.h"

namespace ovitra::ui {
namespace {

// The designer's boxes: each row says which one its control goes into.
enum class Box : std::uint8_t {
  // FieldRow, Removals, Navigation and Buttons go through the constructor's default branch, which
  // appends each control in table order, or a stretch for a Stretch row; the other boxes have
  // their own placement.
  FieldRow,
  Characters,
  Removals,
  FillNumbers,
  FillGroups,
  Direction,
  Character,
  Navigation,
  Buttons,
};

// Kind picks the widget class the constructor creates; Stretch creates no widget and only adds a
// stretch to its box.
enum class Kind : std::uint8_t { Label, List, Number, Flag, Radio, Group, Button, Stretch };

// Id 0 marks the stretch rows, which have no control, and edits whose label gets no id.
constexpr int kNoId = 0;

// One control of the designer: its id, its text (a label's, a button's or a group's, or the
// label beside an edit), the id of that label, its kind, its box and grid cell, the part of
// a field design it edits, whether it belongs to the fill (enabled only with Fill), and a
// button's Alt key.
struct DesignRow {
  int id;
  std::string_view label;
  int label_id;
  Kind kind;
  Box box;
  // Only Box::Characters uses row and column: the label goes in column - 1 and the edit in column.
  int row = 0;
  int column = 0;
  // Only Number rows set text, and only Flag rows set flag; the constructor relies on this when it
  // casts the built widget to QLineEdit or QCheckBox.
  std::string FieldDesign::*text = nullptr;
  bool FieldDesign::*flag = nullptr;
  bool fill_part = false;
  char mnemonic = 0;
};

using F = FieldDesign;
// clang-format off
//                          id     label                    label id kind           box                row col text                flag                    fill   key
constexpr DesignRow kField {1030,  "Field",                 kNoId,  Kind::Label,   Box::FieldRow};
// The ids of the list and the number edits match the DesignControl values, so OnFinish can find
// the control an error names by its id.
constexpr DesignRow kType  {1029,  "",                      kNoId,  Kind::List,    Box::FieldRow};
constexpr DesignRow kFieldGap{kNoId, "",                    kNoId,  Kind::Stretch, Box::FieldRow};
// Prefix and Suffix share grid row 0, with their labels in columns 0 and 2 and their edits in
// columns 1 and 3.
constexpr DesignRow kPrefix{1035,  "Prefix",                kNoId,  Kind::Number,  Box::Characters,   0,  1,  &F::prefix};
constexpr DesignRow kSuffix{1037,  "Suffix",                kNoId,  Kind::Number,  Box::Characters,   0,  3,  &F::suffix};
constexpr DesignRow kTranslate{1039, "Translate",           kNoId,  Kind::Number,  Box::Characters,   1,  1,  &F::translate};
constexpr DesignRow kInto  {1038,  "Into",                  kNoId,  Kind::Number,  Box::Characters,   1,  3,  &F::into};
constexpr DesignRow kMaxLength{1040, "Max Length",          kNoId,  Kind::Number,  Box::Characters,   2,  1,  &F::max_length};
constexpr DesignRow kDashes{1041,  "Remove Dashes",         kNoId,  Kind::Flag,    Box::Removals,     0,  0,  nullptr,            &F::remove_dashes};
constexpr DesignRow kSpaces{1042,  "Remove Spaces",         kNoId,  Kind::Flag,    Box::Removals,     0,  0,  nullptr,            &F::remove_spaces};
constexpr DesignRow kZeros {1043,  "Remove Leading Zeros",  kNoId,  Kind::Flag,    Box::Removals,     0,  0,  nullptr,            &F::remove_leading_zeros};
constexpr DesignRow kFill  {1054,  "Fill",                  kNoId,  Kind::Flag,    Box::FillNumbers,  0,  0,  nullptr,            &F::fill};
// The fill edits' labels get ids 1055 and 1056, and DesignTesselControls lists them with the label
// text.
constexpr DesignRow kFillLength{1044, "Fill Length",        1055,   Kind::Number,  Box::FillNumbers,  0,  0,  &F::fill_length,    nullptr,                true};
constexpr DesignRow kFillCharacter{1045, "Fill Character",  1056,   Kind::Number,  Box::FillNumbers,  0,  0,  &F::fill_character, nullptr,                true};
// Keep the two groups in this order and ahead of their radios: the first Group row gets layout
// slot 0, which the Direction radios use, and the second gets slot 1, which the Character radios
// use.
constexpr DesignRow kDirection{1052, "Fill Direction",      kNoId,  Kind::Group,   Box::FillGroups,   0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kLeft  {1046,  "Left",                  kNoId,  Kind::Radio,   Box::Direction,    0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kRight {1047,  "Right",                 kNoId,  Kind::Radio,   Box::Direction,    0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kCharacter{1053, "Fill Character",      kNoId,  Kind::Group,   Box::FillGroups,   0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kSpacesRadio{1048, "Spaces",            kNoId,  Kind::Radio,   Box::Character,    0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kZerosRadio{1049, "Zeros",              kNoId,  Kind::Radio,   Box::Character,    0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kOtherRadio{1050, "Other",              kNoId,  Kind::Radio,   Box::Character,    0,  0,  nullptr,            nullptr,                true};
constexpr DesignRow kPrev  {1024,  " << Prev Field",        kNoId,  Kind::Button,  Box::Navigation,   0,  0,  nullptr,            nullptr,                false, 'P'};
constexpr DesignRow kNext  {1025,  "Next Field >>",         kNoId,  Kind::Button,  Box::Navigation,   0,  0,  nullptr,            nullptr,                false, 'N'};
constexpr DesignRow kNavigationGap{kNoId, "",               kNoId,  Kind::Stretch, Box::Navigation};
constexpr DesignRow kAscii {1067,  "Display ASCII Table...", kNoId, Kind::Button,  Box::Navigation,   0,  0,  nullptr,            nullptr,                false, 'A'};
constexpr DesignRow kFinish{1031,  "Finish",                kNoId,  Kind::Button,  Box::Buttons,      0,  0,  nullptr,            nullptr,                false, 'F'};
constexpr DesignRow kCancel{2,     "Cancel",                kNoId,  Kind::Button,  Box::Buttons};
constexpr DesignRow kButtonsGap{kNoId, "",                  kNoId,  Kind::Stretch, Box::Buttons};

// Table order is creation order and, within each box, layout order.
constexpr const DesignRow* kDesignRows[] = {
    &kField, &kType, &kFieldGap, &kPrefix, &kSuffix, &kTranslate, &kInto, &kMaxLength, &kDashes, &kSpaces, &kZeros,
    &kFill, &kFillLength, &kFillCharacter, &kDirection, &kLeft, &kRight, &kCharacter, &kSpacesRadio, &kZerosRadio,
    &kOtherRadio, &kPrev, &kNext, &kNavigationGap, &kAscii, &kFinish, &kCancel, &kButtonsGap};
// clang-format on

}  // namespace

// Returns (id, text) for every control and edit label that has an id, in table order.
std::vector<std::pair<int, std::string_view>> DesignTesselControls() {
  std::vector<std::pair<int, std::string_view>> controls;
  for (const DesignRow* row : kDesignRows) {
    // The field label and the type list show what the current design holds.
    const bool own_text = row->kind != Kind::List && row->kind != Kind::Label && row->kind != Kind::Number;
    if (row->id != kNoId) controls.emplace_back(row->id, own_text ? row->label : std::string_view());
    if (row->label_id != kNoId) controls.emplace_back(row->label_id, row->label);
  }
  return controls;
}

CGUISFLDialog::CGUISFLDialog(int field_count, const FieldDesigns& designs, int maximum_size, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent),
      designs_(designs),
      field_count_(std::clamp(field_count, 1, kFieldDesignCount)),
      maximum_size_(maximum_size),
      prompter_(prompter) {
  WithId(this, 134);
  setWindowTitle(QStringLiteral("Design Tessel"));

  // All number edits share this one validator, owned by the dialog; it lets through only digits,
  // and an empty text passes too.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  const int number_width = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));

  // The layouts of the boxes; the groups hold the radio boxes.
  auto* field_row = new QHBoxLayout;
  auto* characters = new QGridLayout;
  auto* removals = new QVBoxLayout;
  auto* fill_numbers = new QHBoxLayout;
  auto* fill_groups = new QHBoxLayout;
  auto* navigation = new QHBoxLayout;
  auto* buttons = new QVBoxLayout;
  // The Group rows fill these slots, and the radios read them later in the same loop, so each
  // group must be built before its radios.
  QBoxLayout* radio_boxes[2] = {};
  // Maps each row to its widget, or to nullptr for a Stretch row, so the members can be fetched
  // once the loop is done.
  std::map<const DesignRow*, QWidget*> built;
  for (const DesignRow* each : kDesignRows) {
    const DesignRow& row = *each;
    const QString text = ToQString(row.label);
    QWidget* control = nullptr;
    QLabel* label = nullptr;
    switch (row.kind) {
      case Kind::Label:
        control = WithId(new QLabel(text), row.id);
        break;
      case Kind::List: {
        auto* list = WithId(new QComboBox, row.id);
        for (const std::string_view name : kFieldTypeNames) list->addItem(ToQString(name));
        control = list;
        break;
      }
      case Kind::Number: {
        auto* edit = WithId(new QLineEdit, row.id);
        edit->setValidator(digits);
        edit->setFixedWidth(number_width);
        control = edit;
        label = new QLabel(text);
        if (row.label_id != kNoId) WithId(label, row.label_id);
        break;
      }
      case Kind::Flag:
        control = WithId(new QCheckBox(text), row.id);
        break;
      case Kind::Radio:
        control = WithId(new QRadioButton(text), row.id);
        break;
      case Kind::Group: {
        auto* group = WithId(new QGroupBox(text), row.id);
        radio_boxes[radio_boxes[0] == nullptr ? 0 : 1] = new QHBoxLayout(group);
        control = group;
        break;
      }
      case Kind::Button: {
        auto* button = WithId(new QPushButton(text), row.id);
        if (row.mnemonic != 0) GiveMnemonic(button, QLatin1Char(row.mnemonic));
        control = button;
        break;
      }
      case Kind::Stretch:
        break;
    }
    built[each] = control;
    // The cast holds because only Number rows carry a text member, and their control is a
    // QLineEdit.
    if (row.text != nullptr) texts_.push_back({static_cast<QLineEdit*>(control), row.text});
    if (row.flag != nullptr) flags_.push_back({static_cast<QCheckBox*>(control), row.flag});
    // A fill edit's label is enabled and disabled along with the edit, so both go into
    // fill_parts_.
    if (row.fill_part) {
      fill_parts_.push_back(control);
      if (label != nullptr) fill_parts_.push_back(label);
    }

    switch (row.box) {
      case Box::Characters:
        // Every Characters row is a Number row, so label is set here.
        characters->addWidget(label, row.row, row.column - 1);
        characters->addWidget(control, row.row, row.column);
        break;
      case Box::FillNumbers:
        // Puts 16 pixels between successive fill entries, but none before the first.
        if (fill_numbers->count() > 0) fill_numbers->addSpacing(16);
        if (label != nullptr) fill_numbers->addWidget(label);
        fill_numbers->addWidget(control);
        break;
      case Box::FillGroups:
        fill_groups->addWidget(control);
        break;
      case Box::Direction:
      case Box::Character:
        radio_boxes[row.box == Box::Direction ? 0 : 1]->addWidget(control);
        break;
      default: {
        QBoxLayout* box = row.box == Box::FieldRow     ? static_cast<QBoxLayout*>(field_row)
                          : row.box == Box::Removals   ? static_cast<QBoxLayout*>(removals)
                          : row.box == Box::Navigation ? static_cast<QBoxLayout*>(navigation)
                                                       : static_cast<QBoxLayout*>(buttons);
        // A Stretch row has no widget and becomes a stretch; the one after Finish and Cancel
        // pushes both buttons to the top.
        if (control == nullptr) {
          box->addStretch();
        } else {
          box->addWidget(control);
        }
      }
    }
  }
  // The pointer argument only gives the type to cast to; built.at throws if a row is missing from
  // the table.
  const auto get = [&]<typename T>(const DesignRow& row, T*) { return static_cast<T*>(built.at(&row)); };
  field_label_ = get(kField, field_label_);
  type_ = get(kType, type_);
  max_length_ = get(kMaxLength, max_length_);
  fill_ = get(kFill, fill_);
  fill_character_ = get(kFillCharacter, fill_character_);
  left_ = get(kLeft, left_);
  right_ = get(kRight, right_);
  spaces_ = get(kSpacesRadio, spaces_);
  zeros_ = get(kZerosRadio, zeros_);
  other_ = get(kOtherRadio, other_);
  prev_ = get(kPrev, prev_);
  next_ = get(kNext, next_);
  QPushButton* button = nullptr;
  QPushButton* ascii = get(kAscii, button);
  QPushButton* finish = get(kFinish, button);
  QPushButton* cancel = get(kCancel, button);

  field_label_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Field 10")));
  // Column 2 holds the Suffix and Into labels, and its minimum width leaves a gap after the Prefix
  // and Translate edits; column 4 takes any extra width.
  characters->setColumnMinimumWidth(2, fontMetrics().horizontalAdvance(QStringLiteral("Suffix")) + 24);
  characters->setColumnStretch(4, 1);
  removals->addStretch();
  fill_numbers->addStretch();
  fill_groups->addStretch();
  finish->setDefault(true);
  // With auto-default off, Enter still presses Finish while another button has focus.
  for (QPushButton* button : {cancel, prev_, next_, ascii}) button->setAutoDefault(false);

  auto* editing = new QHBoxLayout;
  editing->addLayout(characters, 1);
  editing->addSpacing(16);
  editing->addLayout(removals);

  auto* fill_box = new QGroupBox;
  auto* fill_layout = new QVBoxLayout(fill_box);
  fill_layout->addLayout(fill_numbers);
  fill_layout->addLayout(fill_groups);

  auto* design = new QVBoxLayout;
  design->addLayout(field_row);
  design->addSpacing(6);
  design->addLayout(editing);
  design->addWidget(fill_box);
  design->addSpacing(6);
  design->addLayout(navigation);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(design, 1);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  // The dialog takes its layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // ShowField sets the index while showing_ is true, so only the user's choice reaches the
    // design; -1 comes from a cleared selection.
    if (showing_ || index < 0) return;
    Current().field_type = static_cast<std::uint8_t>(index);
    // A new type can change whether Next is allowed, because a last field of type None blocks it.
    ShowNavigation();
  });
  // textEdited fires only when the user types, so ShowField's setText never writes back into the
  // design.
  for (const TextBinding& binding : texts_) {
    connect(binding.edit, &QLineEdit::textEdited, this,
            [this, text = binding.text](const QString& typed) { Current().*text = ToReaderText(typed); });
  }
  // Max Length's text decides whether Fill can be checked, so the fill controls are refreshed on
  // every edit.
  connect(max_length_, &QLineEdit::textEdited, this, [this] { ShowFillEnabling(); });
  // When focus leaves the fill character edit, the radios are matched to what was typed, e.g. "48"
  // selects Zeros; the check always passes.
  CheckOnLeave(fill_character_, [this] {
    ShowFillCharacterRadio();
    return true;
  });
  // Unlike toggled, clicked is not emitted by ShowField's setChecked.
  for (const FlagBinding& binding : flags_) {
    connect(binding.box, &QCheckBox::clicked, this,
            [this, flag = binding.flag](bool checked) { Current().*flag = checked; });
  }
  // This is connected after the flag bindings, and Qt calls slots in connection order, so the new
  // Fill state is already stored when ShowFillEnabling reads it.
  connect(fill_, &QCheckBox::clicked, this, [this] { ShowFillEnabling(); });
  for (QRadioButton* radio : {left_, right_}) {
    connect(radio, &QRadioButton::clicked, this, [this] {
      Current().fill_direction =
          right_->isChecked() ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
    });
  }
  // 32 and 48 are the decimal ASCII codes of a space and of '0'; Other clears the text so the user
  // can type a code.
  connect(spaces_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio("32"); });
  connect(zeros_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio("48"); });
  connect(other_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio(""); });
  // Prev is disabled on field 1, so current_ never drops below 1.
  connect(prev_, &QPushButton::clicked, this, [this] {
    --current_;
    ShowField();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    ++current_;
    // Moving past the last field in use adds it to the count, e.g. with a count of 2, Next from
    // field 2 shows field 3 and makes the count 3.
    if (field_count_ < current_) ++field_count_;
    ShowField();
  });
  connect(ascii, &QPushButton::clicked, this, [this] {
    CASCIIDlg table(this);
    table.exec();
  });
  connect(finish, &QPushButton::clicked, this, &CGUISFLDialog::OnFinish);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  ShowField();
}

// showing_ stays set while the widgets are filled, so their change signals leave the design alone.
// The Show helpers run afterwards because they read both the design and the widgets just set.
void CGUISFLDialog::ShowField() {
  showing_ = true;
  const FieldDesign& design = Current();
  field_label_->setText(QStringLiteral("Field %1").arg(current_));
  // A type outside the list shows no selection instead of an out-of-range index.
  type_->setCurrentIndex(design.field_type < kFieldTypeCount ? design.field_type : -1);
  for (const TextBinding& binding : texts_) binding.edit->setText(ToQString(design.*binding.text));
  for (const FlagBinding& binding : flags_) binding.box->setChecked(design.*binding.flag);
  (design.fill_direction == FieldDesign::FillDirection::Right ? right_ : left_)->setChecked(true);
  showing_ = false;
  ShowNavigation();
  ShowFillEnabling();
  ShowFillCharacterRadio();
}

void CGUISFLDialog::ShowNavigation() {
  // Next is blocked on field 10, and on the last field in use while its type is None. With a count
  // of 3, field 3 of type None blocks Next, but field 2 of type None does not.
  prev_->setEnabled(current_ > 1);
  // No further field while the last one in use has no type.
  next_->setEnabled(current_ < kFieldDesignCount && !(current_ == field_count_ && Current().field_type == 0));
}

void CGUISFLDialog::ShowFillEnabling() {
  const bool fill = Current().fill;
  // Max Length and Fill lock each other out: Fill can be checked only while Max Length is empty,
  // and Max Length is disabled while Fill is on. The fill edits, their labels, the groups and the
  // radios follow Fill.
  fill_->setEnabled(max_length_->text().isEmpty());
  max_length_->setEnabled(!fill);
  for (QWidget* part : fill_parts_) part->setEnabled(fill);
}

void CGUISFLDialog::ShowFillCharacterRadio() {
  // "032" also parses to 32 and selects Spaces; an empty or invalid text selects Other.
  const int value = ParseDesignNumber(Current().fill_character);
  (value == 32 ? spaces_ : value == 48 ? zeros_ : other_)->setChecked(true);
}

void CGUISFLDialog::OnFillCharacterRadio(const char* text) {
  // setText does not emit textEdited, so the design has to be written here directly.
  Current().fill_character = text;
  fill_character_->setText(QString::fromLatin1(text));
}

void CGUISFLDialog::OnFinish() {
  const CompiledDesigns compiled = CompileFieldDesigns(field_count_, designs_);
  if (compiled.error) {
    // The error's field number picks the design to show, and its DesignControl value is the id of
    // the widget to focus; the dialog stays open.
    current_ = compiled.error->field_number;
    ShowField();
    if (auto* control = FindById<QWidget>(this, static_cast<int>(compiled.error->control))) control->setFocus();
    prompter_.Show(compiled.error->message, PromptButtons::Ok);
    return;
  }
  // tessel_ keeps the compiled string even when AcceptTessel refuses it; the dialog closes only
  // when AcceptTessel returns true.
  tessel_ = compiled.tessel;
  if (AcceptTessel(tessel_, maximum_size_, TesselSource::Designer, prompter_)) accept();
}

}  // namespace ovitra::ui
