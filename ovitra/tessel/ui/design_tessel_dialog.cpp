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

#include "ovitra/ui/ascii_dialog.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/reader_text.h"
#include "ovitra/tessel/field_compiler.h"
#include "ovitra/config/tessel_acceptance.h"

namespace ovitra::ui {
namespace {

constexpr int kFillLengthLabel = 1055;
constexpr int kFillCharacterLabel = 1056;
constexpr int kFillDirectionGroup = 1052;
constexpr int kFillCharacterGroup = 1053;

}  // namespace

CGUISFLDialog::CGUISFLDialog(int field_count, const FieldDesigns& designs, int maximum_size, Prompter& prompter,
                             QWidget* parent)
    : QDialog(parent),
      designs_(designs),
      field_count_(std::clamp(field_count, 1, kFieldDesignCount)),
      maximum_size_(maximum_size),
      prompter_(prompter) {
  WithId(this, 134);
  setWindowTitle(QStringLiteral("Design Tessel"));

  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  const int number_width = fontMetrics().horizontalAdvance(QStringLiteral("0000000"));
  auto number_edit = [&](int id) {
    auto* edit = WithId(new QLineEdit, id);
    edit->setValidator(digits);
    edit->setFixedWidth(number_width);
    return edit;
  };

  field_label_ = WithId(new QLabel(QStringLiteral("Field")), 1030);
  field_label_->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Field 10")));
  type_ = WithId(new QComboBox, 1029);
  for (const std::string_view name : kFieldTypeNames) type_->addItem(ToQString(name));
  auto* field_row = new QHBoxLayout;
  field_row->addWidget(field_label_);
  field_row->addWidget(type_);
  field_row->addStretch();

  prefix_ = number_edit(1035);
  suffix_ = number_edit(1037);
  translate_ = number_edit(1039);
  into_ = number_edit(1038);
  max_length_ = number_edit(1040);
  auto* characters = new QGridLayout;
  characters->addWidget(new QLabel(QStringLiteral("Prefix")), 0, 0);
  characters->addWidget(prefix_, 0, 1);
  characters->addWidget(new QLabel(QStringLiteral("Suffix")), 0, 2);
  characters->addWidget(suffix_, 0, 3);
  characters->addWidget(new QLabel(QStringLiteral("Translate")), 1, 0);
  characters->addWidget(translate_, 1, 1);
  characters->addWidget(new QLabel(QStringLiteral("Into")), 1, 2);
  characters->addWidget(into_, 1, 3);
  characters->addWidget(new QLabel(QStringLiteral("Max Length")), 2, 0);
  characters->addWidget(max_length_, 2, 1);
  characters->setColumnMinimumWidth(2, fontMetrics().horizontalAdvance(QStringLiteral("Suffix")) + 24);
  characters->setColumnStretch(4, 1);

  remove_dashes_ = WithId(new QCheckBox(QStringLiteral("Remove Dashes")), 1041);
  remove_spaces_ = WithId(new QCheckBox(QStringLiteral("Remove Spaces")), 1042);
  remove_zeros_ = WithId(new QCheckBox(QStringLiteral("Remove Leading Zeros")), 1043);
  auto* removals = new QVBoxLayout;
  removals->addWidget(remove_dashes_);
  removals->addWidget(remove_spaces_);
  removals->addWidget(remove_zeros_);
  removals->addStretch();

  auto* editing = new QHBoxLayout;
  editing->addLayout(characters, 1);
  editing->addSpacing(16);
  editing->addLayout(removals);

  // Fill.
  fill_ = WithId(new QCheckBox(QStringLiteral("Fill")), 1054);
  fill_length_ = number_edit(1044);
  fill_character_ = number_edit(1045);
  auto* fill_numbers = new QHBoxLayout;
  fill_numbers->addWidget(fill_);
  fill_numbers->addSpacing(16);
  fill_numbers->addWidget(WithId(new QLabel(QStringLiteral("Fill Length")), kFillLengthLabel));
  fill_numbers->addWidget(fill_length_);
  fill_numbers->addSpacing(16);
  fill_numbers->addWidget(WithId(new QLabel(QStringLiteral("Fill Character")), kFillCharacterLabel));
  fill_numbers->addWidget(fill_character_);
  fill_numbers->addStretch();

  left_ = WithId(new QRadioButton(QStringLiteral("Left")), 1046);
  right_ = WithId(new QRadioButton(QStringLiteral("Right")), 1047);
  auto* direction = WithId(new QGroupBox(QStringLiteral("Fill Direction")), kFillDirectionGroup);
  auto* direction_layout = new QHBoxLayout(direction);
  direction_layout->addWidget(left_);
  direction_layout->addWidget(right_);
  spaces_ = WithId(new QRadioButton(QStringLiteral("Spaces")), 1048);
  zeros_ = WithId(new QRadioButton(QStringLiteral("Zeros")), 1049);
  other_ = WithId(new QRadioButton(QStringLiteral("Other")), 1050);
  auto* character = WithId(new QGroupBox(QStringLiteral("Fill Character")), kFillCharacterGroup);
  auto* character_layout = new QHBoxLayout(character);
  character_layout->addWidget(spaces_);
  character_layout->addWidget(zeros_);
  character_layout->addWidget(other_);
  auto* fill_groups = new QHBoxLayout;
  fill_groups->addWidget(direction);
  fill_groups->addWidget(character);
  fill_groups->addStretch();

  auto* fill_box = new QGroupBox;
  auto* fill_layout = new QVBoxLayout(fill_box);
  fill_layout->addLayout(fill_numbers);
  fill_layout->addLayout(fill_groups);

  prev_ = WithId(new QPushButton(QStringLiteral(" << Prev Field")), 1024);
  next_ = WithId(new QPushButton(QStringLiteral("Next Field >>")), 1025);
  auto* ascii = WithId(new QPushButton(QStringLiteral("Display ASCII Table...")), 1067);
  auto* navigation = new QHBoxLayout;
  navigation->addWidget(prev_);
  navigation->addWidget(next_);
  navigation->addStretch();
  navigation->addWidget(ascii);

  auto* finish = WithId(new QPushButton(QStringLiteral("Finish")), 1031);
  finish->setDefault(true);
  auto* cancel = WithId(new QPushButton(QStringLiteral("Cancel")), 2);
  for (QPushButton* button : {cancel, prev_, next_, ascii}) button->setAutoDefault(false);
  GiveMnemonic(prev_, QLatin1Char('P'));
  GiveMnemonic(next_, QLatin1Char('N'));
  GiveMnemonic(ascii, QLatin1Char('A'));
  GiveMnemonic(finish, QLatin1Char('F'));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(finish);
  buttons->addWidget(cancel);
  buttons->addStretch();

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
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(type_, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (showing_ || index < 0) return;
    Current().field_type = static_cast<std::uint8_t>(index);
    ShowNavigation();
  });
  auto store = [this](QLineEdit* edit, std::string FieldDesign::*text) {
    connect(edit, &QLineEdit::textEdited, this,
            [this, text](const QString& typed) { Current().*text = ToReaderText(typed); });
  };
  store(prefix_, &FieldDesign::prefix);
  store(suffix_, &FieldDesign::suffix);
  store(translate_, &FieldDesign::translate);
  store(into_, &FieldDesign::into);
  store(fill_length_, &FieldDesign::fill_length);
  store(fill_character_, &FieldDesign::fill_character);
  store(max_length_, &FieldDesign::max_length);
  connect(max_length_, &QLineEdit::textEdited, this, [this] { ShowFillEnabling(); });
  CheckOnLeave(fill_character_, [this] {
    ShowFillCharacterRadio();
    return true;
  });
  auto flag = [this](QCheckBox* box, bool FieldDesign::*value) {
    connect(box, &QCheckBox::clicked, this, [this, value](bool checked) { Current().*value = checked; });
  };
  flag(remove_dashes_, &FieldDesign::remove_dashes);
  flag(remove_spaces_, &FieldDesign::remove_spaces);
  flag(remove_zeros_, &FieldDesign::remove_leading_zeros);
  flag(fill_, &FieldDesign::fill);
  connect(fill_, &QCheckBox::clicked, this, [this] { ShowFillEnabling(); });
  for (QRadioButton* radio : {left_, right_}) {
    connect(radio, &QRadioButton::clicked, this, [this] {
      Current().fill_direction =
          right_->isChecked() ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
    });
  }
  connect(spaces_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio("32"); });
  connect(zeros_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio("48"); });
  connect(other_, &QRadioButton::clicked, this, [this] { OnFillCharacterRadio(""); });
  connect(prev_, &QPushButton::clicked, this, [this] {
    --current_;
    ShowField();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    ++current_;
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

void CGUISFLDialog::ShowField() {
  showing_ = true;
  const FieldDesign& design = Current();
  field_label_->setText(QStringLiteral("Field %1").arg(current_));
  type_->setCurrentIndex(design.field_type < kFieldTypeCount ? design.field_type : -1);
  prefix_->setText(ToQString(design.prefix));
  suffix_->setText(ToQString(design.suffix));
  translate_->setText(ToQString(design.translate));
  into_->setText(ToQString(design.into));
  max_length_->setText(ToQString(design.max_length));
  fill_length_->setText(ToQString(design.fill_length));
  fill_character_->setText(ToQString(design.fill_character));
  remove_dashes_->setChecked(design.remove_dashes);
  remove_spaces_->setChecked(design.remove_spaces);
  remove_zeros_->setChecked(design.remove_leading_zeros);
  fill_->setChecked(design.fill);
  (design.fill_direction == FieldDesign::FillDirection::Right ? right_ : left_)->setChecked(true);
  showing_ = false;
  ShowNavigation();
  ShowFillEnabling();
  ShowFillCharacterRadio();
}

void CGUISFLDialog::ShowNavigation() {
  prev_->setEnabled(current_ > 1);
  // No further field while the last one in use has no type.
  next_->setEnabled(current_ < kFieldDesignCount && !(current_ == field_count_ && Current().field_type == 0));
}

void CGUISFLDialog::ShowFillEnabling() {
  const bool fill = Current().fill;
  fill_->setEnabled(max_length_->text().isEmpty());
  max_length_->setEnabled(!fill);
  for (const int id : {1044, kFillLengthLabel, kFillDirectionGroup, 1046, 1047, 1045, kFillCharacterLabel,
                       kFillCharacterGroup, 1048, 1049, 1050}) {
    FindById<QWidget>(this, id)->setEnabled(fill);
  }
}

void CGUISFLDialog::ShowFillCharacterRadio() {
  const int value = ParseDesignNumber(Current().fill_character);
  (value == 32 ? spaces_ : value == 48 ? zeros_ : other_)->setChecked(true);
}

void CGUISFLDialog::OnFillCharacterRadio(const char* text) {
  Current().fill_character = text;
  fill_character_->setText(QString::fromLatin1(text));
}

void CGUISFLDialog::OnFinish() {
  const CompiledDesigns compiled = CompileFieldDesigns(field_count_, designs_);
  if (compiled.error) {
    current_ = compiled.error->field_number;
    ShowField();
    if (auto* control = FindById<QWidget>(this, static_cast<int>(compiled.error->control))) control->setFocus();
    prompter_.Show(compiled.error->message, PromptButtons::Ok);
    return;
  }
  tessel_ = compiled.tessel;
  if (AcceptTessel(tessel_, maximum_size_, TesselSource::Designer, prompter_)) accept();
}

}  // namespace ovitra::ui
