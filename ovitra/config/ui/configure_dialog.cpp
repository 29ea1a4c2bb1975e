/*
 * Builds the Configure dialog from its own control table plus the Configure entries of the option
 * table, and keeps options_ and the five switch text fields in step. Texts are decoded into
 * options on opening, on a type change and when focus leaves a switch field; each option change
 * encodes the options back into the texts. Upload and download run on a worker through
 * WindowThreadConfigureView, which moves each view call onto the window's thread, while SetBusy
 * leaves only Cancel usable. The dialog edits its own copy of the configuration. OK first checks
 * the format code, then hands the shown texts to HeldConfigureView.
 */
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

#include "ovitra/config/quickint_file.h"
#include "ovitra/config/switch_value_lists.h"
#include "ovitra/config/ui/more_options_dialog.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/tessel/tessel.h"
#include "ovitra/tessel/ui/design_tessel_dialog.h"
#include "ovitra/tessel/ui/edit_tessel_dialog.h"
#include "ovitra/transfer/download.h"
#include "ovitra/transfer/upload.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/exchange_worker.h"
#include "ovitra/ui/mnemonic.h"

namespace ovitra::ui {
namespace {

// Uses the view's size, so the text needs no terminating null.
QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string Latin1(const QString& text) {
  return text.toLatin1().toStdString();
}

// Signals are blocked so that setting a box from code does not fire toggled, which would run
// OnOptionChanged and encode again.
void Check(QCheckBox* box, bool checked) {
  const QSignalBlocker blocker(box);
  box->setChecked(checked);
}

// The Configure dialog's own controls; its options come from the option table.
namespace row = shown_by_type;
using B = OptionBox;
using K = ControlKind;
// Presence flag indices used in the needs column: the SWF text row also needs kSwf, and More
// Options needs kSwd.
constexpr int kSwf = static_cast<int>(SettingPresence::kSwf);
constexpr int kSwd = static_cast<int>(SettingPresence::kSwd);

// Control and label go in the given columns of the box's grid; for example, At(B::ConfigureReader,
// 0, 1, 0) puts the control in column 1 and its label in column 0 of row 0.
constexpr OptionPlace At(OptionBox box, int row_number, int column = 0, int label_column = -1) {
  return {box, row_number, column, label_column, 1, 1};
}

// clang-format off
//                            id    label                             label id    kind          place                                visibility           needs    box held                    key
constexpr ControlRow kType        {1132, "MICR Type (Options)",            kNoControl, K::List,      At(B::ConfigureReader, 0, 1, 0)};
// Rows whose visibility is empty, such as kType, kUpload and kComSetup, never enter shown_rows_,
// so ApplyVisibility leaves them shown for every type.
constexpr ControlRow kLastSource  {1138, "Last Configuration Source",      1140,       K::ReadOnly,  At(B::ConfigureReader, 1, 1, 0),     row::kCommon};
constexpr ControlRow kUpload      {1079, "UPload Configuration From MICR", kNoControl, K::Button,    At(B::ConfigureTransfer, 0),         {},                  kNoFlag, B::None,                    'U'};
constexpr ControlRow kDownload    {1080, "DOWNload Configuration To MICR", kNoControl, K::Button,    At(B::ConfigureTransfer, 1),         row::kCommon,        kNoFlag, B::None,                    'D'};
// Switches has a visibility of its own, so it is hidden by rule, not by looking at its children.
constexpr ControlRow kSwitches    {kNoControl, "Switches",                 kNoControl, K::Group,     At(B::ConfigureLeft, 0),             row::kCommon,        kNoFlag, B::ConfigureSwitches};
constexpr ControlRow kSwa         {1074, "SWA",                            1134,       K::ReadOnly,  At(B::ConfigureSwitches, 0, 1, 0),   row::kSwa};
constexpr ControlRow kSwb         {1075, "SWB",                            1135,       K::ReadOnly,  At(B::ConfigureSwitches, 1, 1, 0),   row::kCommon};
constexpr ControlRow kSwc         {1076, "SWC",                            1136,       K::ReadOnly,  At(B::ConfigureSwitches, 2, 1, 0),   row::kCommon};
constexpr ControlRow kHw          {1077, "HW",                             1130,       K::ReadOnly,  At(B::ConfigureSwitches, 3, 1, 0),   row::kTesselAndCards};
constexpr ControlRow kSwfText     {1328, "SWF",                            1327,       K::ReadOnly,  At(B::ConfigureSwitches, 4, 1, 0),   row::kImageOnly,     kSwf};
constexpr ControlRow kDesign      {1085, "Design Tessel...",               kNoControl, K::Button,    At(B::ConfigureTesselButtons, 0),    row::kTesselAndCards, kNoFlag, B::None,                   'G'};
constexpr ControlRow kEdit        {1086, "Edit Tessel String...",          kNoControl, K::Button,    At(B::ConfigureTesselButtons, 1),    row::kTesselAndCards, kNoFlag, B::None,                   'E'};
constexpr ControlRow kRead        {1319, "Read Tessel String",             kNoControl, K::Button,    At(B::ConfigureTesselButtons, 2),    row::kTesselAndCards, kNoFlag, B::None,                   'R'};
// The option groups show while any of their options shows.
constexpr ControlRow kFraming     {kNoControl, "Framing",                  kNoControl, K::Group,     At(B::ConfigureMiddle, 0, 0),        {},                  kNoFlag, B::ConfigureFraming};
// These four groups have no visibility text, so BuildControls puts them in option_groups_.
constexpr ControlRow kData        {kNoControl, "Data",                     kNoControl, K::Group,     At(B::ConfigureMiddle, 1, 0),        {},                  kNoFlag, B::ConfigureData};
constexpr ControlRow kCards       {kNoControl, "Cards",                    kNoControl, K::Group,     At(B::ConfigureMiddle, 0, 1),        {},                  kNoFlag, B::ConfigureCards};
constexpr ControlRow kReaderGroup {kNoControl, "Reader",                   kNoControl, K::Group,     At(B::ConfigureMiddle, 1, 1),        {},                  kNoFlag, B::ConfigureReaderOptions};
// Host Port has a visibility text, so it goes into shown_rows_ and not into option_groups_.
constexpr ControlRow kHostPort    {1158, "Host Port",                      kNoControl, K::Group,     At(B::ConfigurePorts, 3),            row::kHostPort,      kNoFlag, B::ConfigureHostPort};
constexpr ControlRow kComSetup    {1150, "Com Setup...",                   kNoControl, K::Button,    At(B::ConfigureButtons, 0),          {},                  kNoFlag, B::None,                    'S'};
constexpr ControlRow kMoreOptions {1152, "More Options...",                kNoControl, K::Button,    At(B::ConfigureButtons, 1),          row::kImageOnly,     kSwd,    B::None,                    'M'};
constexpr ControlRow kButtonGap   {kNoControl, "",                         kNoControl, K::Stretch,   At(B::ConfigureButtons, 2)};
constexpr ControlRow kOk          {1,    "OK",                             kNoControl, K::Button,    At(B::ConfigureButtons, 3)};
constexpr ControlRow kCancel      {2,    "Cancel",                         kNoControl, K::Button,    At(B::ConfigureButtons, 4)};
// Not by type: the bar shows during a transfer, the trace in debug mode.
constexpr ControlRow kProgress    {1123, "",                               kNoControl, K::Progress,  At(B::ConfigureStatus, 0)};
constexpr ControlRow kStatus      {1015, "",                               kNoControl, K::StatusLine, At(B::ConfigureStatus, 1)};
constexpr ControlRow kDetail      {1337, "",                               kNoControl, K::StatusLine, At(B::ConfigureStatus, 2)};
constexpr ControlRow kDebugTrace  {1350, "",                               kNoControl, K::TextPane,  At(B::ConfigureTrace, 0)};

// BuildControls builds the rows in this order, and ConfigureControls hands out the same array.
constexpr const ControlRow* kConfigureControls[] = {
    &kType, &kLastSource, &kUpload, &kDownload, &kSwitches, &kSwa, &kSwb, &kSwc, &kHw, &kSwfText, &kDesign, &kEdit,
    &kRead, &kFraming, &kData, &kCards, &kReaderGroup, &kHostPort, &kComSetup, &kMoreOptions, &kButtonGap, &kOk,
    &kCancel, &kProgress, &kStatus, &kDetail, &kDebugTrace};
// clang-format on

// The dialog as an upload or download on a worker thread sees it: every call runs on the
// window's thread, while the transfer waits.
class WindowThreadConfigureView final : public ConfigureView {
 public:
  // Each lambda captures arguments and locals by reference. That only works because RunOnGuiThread
  // returns after the call has run on the window's thread.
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
    // Starts as None so that a value is always returned; the lambda overwrites it with the
    // dialog's selection.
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
  // The view is a local in RunTransfer, so it lives only for one worker_->Run.
  ConfigureView& dialog_;
};

}  // namespace

// The configuration is taken by value, so the caller's object is not changed here. document_ is a
// reference, and Read Tessel String writes to it at once.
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
  // This selection is made with signals blocked, so OnTypeChosen does not run: there is no
  // question and no type defaults.
  SelectMicrType(configuration_.micr_type);
  // The reader is probed only when a type is set. Its status text is thrown away.
  if (configuration_.micr_type != MicrType::None) ProbeReader();
  // Hidden controls of type "None" hold the configuration's values too, so that OK
  // without a change gives back what it was given.
  ShowSwitchTexts(SwitchTextsOf(configuration_));
  ShowFormatCode(configuration_.FC);
  ShowLastSource(configuration_.last_source);
  {
    // The handler connected in BuildControls maps every index but 1 to kDownloadAll. Blocking it
    // here keeps the loaded value until the user picks an item.
    const QSignalBlocker blocker(download_option_);
    download_option_->setCurrentIndex(configuration_.download_option == kDownloadOnlyFormatTessel ? 1 : 0);
  }
  // Runs last, because it decodes the switch texts shown just above into the options.
  Rebuild();
}

std::span<const ControlRow* const> ConfigureControls() {
  return kConfigureControls;
}

void CDialogConfigure::BuildControls() {
  controls_ = new QWidget;

  // The dialog's own controls, then its options, each into the box its row names.
  ControlBoxes boxes;
  // Only rows with a visibility text become ShownRows. Dialog rows fill the three needs slots with
  // their one flag and two kNoFlag.
  const auto add_shown = [this](std::vector<QWidget*> widgets, std::string_view shown, std::array<int, 3> needs) {
    if (!shown.empty()) shown_rows_.push_back({std::move(widgets), shown, needs});
  };
  for (const ControlRow* row : kConfigureControls) {
    const BuiltControl control = boxes.Build(*row);
    std::vector<QWidget*> widgets = {control.control};
    if (control.label != nullptr) widgets.push_back(control.label);
    add_shown(widgets, row->shown, {row->needs, kNoFlag, kNoFlag});
    // Groups with no visibility of their own are shown by ApplyVisibility when any direct child is
    // visible.
    if (row->kind == ControlKind::Group && row->shown.empty()) option_groups_.push_back(control.control);
  }
  for (const OptionInfo& option : Options()) {
    if (option.dialog != OptionDialog::Configure) continue;
    // The lists are built for the type at opening; Rebuild refills them whenever the type changes.
    OptionControls controls = BuildOptionControls(option, configuration_.micr_type, RadioLayout::Across);
    boxes.Add(option.place, controls.label, controls.control);
    add_shown(controls.Widgets(), option.shown, option.needs);
    // These two controls are needed later, by SetTrailingLfLabel and by ApplyDisplay.
    if (option.name == "trailing-lf") trailing_lf_ = static_cast<QCheckBox*>(controls.control);
    if (option.name == "keypad") keypad_group_ = controls.control;
    // The format code and tessel size fields are kept apart from the switch options. An option of
    // any other kind that is not a switch option is taken as the download option list.
    switch (option.kind) {
      case OptionKind::FormatCode:
        format_code_ = static_cast<QLineEdit*>(controls.control);
        break;
      case OptionKind::Tessel:
        tessel_size_ = static_cast<QLineEdit*>(controls.control);
        tessel_size_label_ = controls.label;
        break;
      default:
        if (option.IsSwitchOption()) {
          options_shown_.push_back(std::move(controls));
        } else {
          download_option_ = static_cast<QComboBox*>(controls.control);
        }
    }
  }
  type_ = boxes.Of<QComboBox>(kType);
  last_source_ = boxes.Of<QLineEdit>(kLastSource);
  debug_trace_ = boxes.Of<QPlainTextEdit>(kDebugTrace);
  progress_ = boxes.Of<QProgressBar>(kProgress);
  status_ = boxes.Of<QLabel>(kStatus);
  detail_ = boxes.Of<QLabel>(kDetail);
  swa_ = boxes.Of<QLineEdit>(kSwa);
  swb_ = boxes.Of<QLineEdit>(kSwb);
  swc_ = boxes.Of<QLineEdit>(kSwc);
  hw_ = boxes.Of<QLineEdit>(kHw);
  swf_ = boxes.Of<QLineEdit>(kSwfText);
  ok_ = boxes.Of<QPushButton>(kOk);
  cancel_ = boxes.Of<QPushButton>(kCancel);

  // Item i is the type whose value is i, so SelectedMicrType and SelectMicrType convert between
  // index and enum directly.
  for (std::size_t value = 0; value < kMicrTypeCount; ++value) {
    type_->addItem(Text(MicrTypeListText(static_cast<MicrType>(value))));
  }
  debug_trace_->setFixedHeight(debug_trace_->fontMetrics().lineSpacing() * 7);
  for (QLineEdit* edit : {swa_, swb_, swc_, hw_, swf_}) {
    // Wide enough for eight binary digits plus a 16-pixel margin.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  }
  // Only digits can be typed, and an empty text is allowed; CompleteFormatCode judges the code
  // itself.
  format_code_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), format_code_));
  // swa_ already has its fixed width, so the format code and tessel size fields line up with the
  // switch fields.
  format_code_->setFixedWidth(swa_->width());
  tessel_size_->setReadOnly(true);
  tessel_size_->setFixedWidth(swa_->width());
  // Wide enough for either label of the trailing LF box.
  trailing_lf_->setMinimumWidth(trailing_lf_->sizeHint().width());

  // Left: the reader, its transfer and its switch texts.
  auto* reader = new QGridLayout;
  boxes.Fill(OptionBox::ConfigureReader, reader, true);
  reader->setColumnStretch(1, 1);
  auto* transfer = new QVBoxLayout;
  boxes.Fill(OptionBox::ConfigureTransfer, transfer);
  auto* switch_grid = new QGridLayout(boxes.Of(kSwitches));
  boxes.Fill(OptionBox::ConfigureSwitches, switch_grid, true);
  auto* tessel_buttons = new QVBoxLayout;
  boxes.Fill(OptionBox::ConfigureTesselButtons, tessel_buttons);
  tessel_buttons->addStretch();
  // The tessel buttons sit beside the SWC to SWF rows, starting at row 2, column 2, and spanning
  // four rows and two columns.
  switch_grid->addLayout(tessel_buttons, 2, 2, 4, 2);
  switch_grid->setColumnMinimumWidth(2, tessel_size_label_->sizeHint().width() + 12);
  switch_grid->setColumnStretch(4, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(reader);
  left->addLayout(transfer);
  boxes.Fill(OptionBox::ConfigureLeft, left);
  left->addStretch();

  // Middle: what the reader sends.
  for (const ControlRow* group : {&kFraming, &kData, &kCards, &kReaderGroup}) {
    // Each group takes the controls of the box its row opens.
    auto* layout = new QVBoxLayout(boxes.Of(*group));
    boxes.Fill(group->opens, layout);
    layout->addStretch();
  }
  auto* middle = new QGridLayout;
  boxes.Fill(OptionBox::ConfigureMiddle, middle, true);
  // Stretch below the two rows of groups keeps them at the top.
  middle->setRowStretch(2, 1);

  // Right: the ports.
  boxes.Fill(OptionBox::ConfigureHostPort, new QVBoxLayout(boxes.Of(kHostPort)));
  auto* right = new QVBoxLayout;
  boxes.Fill(OptionBox::ConfigurePorts, right);
  right->addStretch();

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(middle);
  columns->addLayout(right);

  auto* buttons = new QHBoxLayout;
  boxes.Fill(OptionBox::ConfigureButtons, buttons);

  auto* inner = new QVBoxLayout(controls_);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addLayout(columns);
  // The trace sits inside controls_, so it is disabled together with the options during a
  // transfer.
  boxes.Fill(OptionBox::ConfigureTrace, inner);
  // The buttons live outside controls_, so SetBusy can disable the options but keep Cancel
  // enabled.
  buttons_ = new QWidget;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons_->setLayout(buttons);

  // The status lines and the bar stay lively while the controls around them are disabled.
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(controls_);
  boxes.Fill(OptionBox::ConfigureStatus, outer);
  outer->addWidget(buttons_);
  // The dialog takes its contents' size, so it shrinks or grows as ApplyVisibility hides or shows
  // rows.
  outer->setSizeConstraint(QLayout::SetFixedSize);

  // Handlers.
  connect(type_, &QComboBox::currentIndexChanged, this, &CDialogConfigure::OnTypeChosen);
  connect(download_option_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Index 1 is format code and tessel only; any other index, -1 included, means everything.
    configuration_.download_option = index == 1 ? kDownloadOnlyFormatTessel : kDownloadAll;
  });
  const std::pair<const ControlRow*, void (CDialogConfigure::*)()> clicks[] = {
      {&kUpload, &CDialogConfigure::OnUpload},          {&kDownload, &CDialogConfigure::OnDownload},
      {&kDesign, &CDialogConfigure::OnDesignTessel},    {&kEdit, &CDialogConfigure::OnEditTessel},
      {&kRead, &CDialogConfigure::OnReadTesselString},  {&kComSetup, &CDialogConfigure::OnComSetup},
      {&kMoreOptions, &CDialogConfigure::OnMoreOptions}};
  for (const auto& [row, handler] : clicks) {
    connect(boxes.Of<QPushButton>(*row), &QPushButton::clicked, this, handler);
  }
  connect(ok_, &QPushButton::clicked, this, &CDialogConfigure::accept);
  connect(cancel_, &QPushButton::clicked, this, &CDialogConfigure::reject);

  // A change of an option packs the switch texts again; the SWF options pack SWF only.
  for (const OptionControls& controls : options_shown_) {
    const OptionInfo& option = *controls.option;
    // A change of the comm mode or a framing box sets framing_touched before encoding.
    const bool framing = ChoosesFraming(option);
    // An SWF option packs SWF alone through EncodeSwf, leaving the other four texts as shown.
    const bool swf_only = option.serial.reg == "SWF";
    const auto changed = [this, framing, swf_only] {
      if (swf_only) {
        OnSwfOptionChanged();
      } else {
        OnOptionChanged(framing);
      }
    };
    if (auto* box = qobject_cast<QCheckBox*>(controls.control)) {
      connect(box, &QCheckBox::toggled, this, changed);
    } else if (auto* list = qobject_cast<QComboBox*>(controls.control)) {
      connect(list, &QComboBox::currentIndexChanged, this, changed);
    }
    for (QRadioButton* radio : controls.radios) {
      // Only the radio that became checked: the one a group unchecks reports too.
      connect(radio, &QRadioButton::toggled, this, [changed](bool checked) {
        if (checked) changed();
      });
    }
  }
  // Focus leaving a switch field decodes it, and focus leaving the format code checks it; see
  // eventFilter.
  for (QLineEdit* field : {swa_, swb_, swc_, hw_, swf_, format_code_}) field->installEventFilter(this);
}

// Rebuild for the type: size display, lists, visibility, then the options from the texts.
void CDialogConfigure::Rebuild() {
  // Order matters here. The label is reset because ApplyDisplay only changes it for a non-empty
  // label. The lists are filled before Decode, so decoded indices land in filled lists.
  ShowTesselSize();
  SetTrailingLfLabel(kTrailingLfLabel);
  for (const OptionControls& controls : options_shown_) {
    // The lists are refilled for the type because the host port baud and data-format lists differ
    // between types.
    if (controls.option->kind == OptionKind::List) FillOptionList(controls, configuration_.micr_type);
  }
  ApplyVisibility();
  Decode();
}

void CDialogConfigure::ApplyVisibility() {
  for (const ShownRow& row : shown_rows_) {
    const bool visible = ShownFor(row.shown, row.needs, configuration_.micr_type, app_.presence);
    for (QWidget* widget : row.widgets) widget->setVisible(visible);
  }
  for (QWidget* group : option_groups_) {
    bool any = false;
    // isHidden reads each child's own flag, so this also works in the constructor before the
    // dialog is shown, when isVisible would be false for every child.
    for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) any = any || !child->isHidden();
    group->setVisible(any);
  }
}

void CDialogConfigure::ShowTesselSize() {
  tessel_size_->setText(QStringLiteral("%1 bytes").arg(TesselSize(configuration_.tessel)));
}

void CDialogConfigure::ShowOptions() {
  // Only switch options are listed here; every one of them is written from options_.
  for (const OptionControls& controls : options_shown_) ShowOption(controls, options_);
}

void CDialogConfigure::TakeOptions() {
  for (const OptionControls& controls : options_shown_) TakeOption(controls, options_);
}

// shown is scratch: only its framing is set, so that each option's flag accessor can point into
// the display's framing.
void CDialogConfigure::ApplyDisplay(const SwitchDisplay& display) {
  // The framing characters as the comm mode fixes them.
  SwitchOptions shown;
  shown.framing = display.framing;
  for (const OptionControls& controls : options_shown_) {
    // Framing options are taken to be check boxes.
    if (!IsFramingOption(*controls.option)) continue;
    auto* box = static_cast<QCheckBox*>(controls.control);
    // Signals are blocked, so showing a fixed mode's framing does not count as the user touching
    // the framing.
    Check(box, *controls.option->flag(shown));
    box->setEnabled(display.framing_changeable);
  }
  keypad_group_->setEnabled(display.keypad_available);
  // An empty label keeps what is shown, for example "RFU" set by OnTypeChosen.
  if (!display.trailing_lf_label.empty()) SetTrailingLfLabel(display.trailing_lf_label);
}

void CDialogConfigure::Decode() {
  // The fields are decoded rather than configuration_, so hand-typed bits count. Options the type
  // does not own keep their values.
  const SwitchDisplay display = DecodeSwitches(configuration_.micr_type, app_.micr_type, ShownSwitchTexts(), options_);
  ShowOptions();
  ApplyDisplay(display);
}

void CDialogConfigure::OnOptionChanged(bool framing) {
  // Every control is read first, so options_ carries the change that fired the signal.
  TakeOptions();
  if (framing) options_.framing_touched = true;
  // Encoding starts from the shown texts, so bits the type does not own survive. For example,
  // choosing "1 - Data <CR>" makes the framing show only CR, and ApplyDisplay checks that box and
  // may disable the rest.
  SwitchTexts texts = ShownSwitchTexts();
  const SwitchDisplay display = EncodeSwitches(configuration_.micr_type, app_.micr_type, options_, texts);
  ShowSwitchTexts(texts);
  ApplyDisplay(display);
}

void CDialogConfigure::OnSwfOptionChanged() {
  TakeOptions();
  // Only SWF is packed again, and the display is not touched.
  std::string swf = Latin1(swf_->text());
  EncodeSwf(options_, swf);
  swf_->setText(Text(swf));
}

void CDialogConfigure::ProbeReader() {
  std::string status;
  // Connects only to probe the reader and closes the port at once; a failure leaves nothing to
  // undo.
  if (ConnectReader(app_, status)) ClosePort(app_);
}

void CDialogConfigure::OnTypeChosen(int index) {
  // No selection (-1) is read as type 0.
  const auto chosen = static_cast<MicrType>(index < 0 ? 0 : index);
  const MicrType current = configuration_.micr_type;
  SetTrailingLfLabel(chosen == MicrType::UsbKbWedge ? kRfuLabel : kTrailingLfLabel);
  // The application's type, the USB interface setting and the probe follow the choice before the
  // question below is asked.
  if (chosen == MicrType::UsbKbWedge) app_.settings.interface_type = kInterfaceUsbKb;
  app_.micr_type = chosen;
  ProbeReader();
  // Picking the current type again changes nothing in the configuration.
  if (chosen == current) return;
  // Only a change away from a set type asks; leaving None never does.
  if (current != MicrType::None &&
      app_.services.prompter.Show(kTypeChangeQuestion, PromptButtons::YesNo) != PromptAnswer::Yes) {
    // The old type is restored with signals blocked, so this handler does not run again.
    SelectMicrType(current);
    return;
  }
  configuration_.micr_type = chosen;
  // The type's defaults replace configuration values; the fields are then reloaded from
  // configuration_ and Rebuild decodes them.
  ApplyTypeDefaults(configuration_, chosen, app_.presence);
  ShowSwitchTexts(SwitchTextsOf(configuration_));
  ShowFormatCode(configuration_.FC);
  ShowLastSource(configuration_.last_source);
  Rebuild();
}

bool CDialogConfigure::CheckFormatCode() {
  // An empty optional means the code cannot be completed. In that case the field keeps its text
  // and gets the focus back.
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
  // The question is asked only when the tessel wants a format code. Yes replaces the code with
  // kTesselFormatCode; No leaves it.
  if (TesselWantsFormatCode(configuration_.tessel, code) &&
      app_.services.prompter.Show(TesselFormatCodeQuestion(code), PromptButtons::YesNo) == PromptAnswer::Yes) {
    ShowFormatCode(kTesselFormatCode);
  }
}

bool CDialogConfigure::eventFilter(QObject* watched, QEvent* event) {
  // Focus changes during a transfer are ignored.
  if (event->type() == QEvent::FocusOut && !busy_) {
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    // A message box or another window taking the focus is not the user leaving the field;
    // OK checks the code itself, and Cancel throws it away.
    const QWidget* next = QApplication::focusWidget();
    // isVisible is false while the dialog is closing, so a focus loss from closing does not check
    // or decode.
    const bool left = reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && next != ok_ &&
                      next != cancel_ && isVisible();
    if (left && watched == format_code_) {
      CheckFormatCode();
    } else if (left && watched != format_code_) {
      Decode();
    }
  }
  // The event always goes on, so the focus change itself still happens.
  return QDialog::eventFilter(watched, event);
}

void CDialogConfigure::SetBusy(bool busy) {
  busy_ = busy;
  // Each control keeps its own enabled state for afterwards; Cancel stops the transfer.
  controls_->setEnabled(!busy);
  // When busy ends, every button is enabled again, including a Cancel that reject disabled.
  for (QPushButton* button : buttons_->findChildren<QPushButton*>()) button->setEnabled(!busy || button == cancel_);
}

void CDialogConfigure::RunTransfer(const std::function<void(ConfigureView&)>& transfer) {
  SetBusy(true);
  // view is captured by reference, so this relies on Run returning only after the transfer ends;
  // only then are the controls enabled again.
  WindowThreadConfigureView view(*this);
  worker_->Run([&] { transfer(view); }, app_.settings.interface_type);
  SetBusy(false);
}

void CDialogConfigure::OnUpload() {
  // The transfer reads and writes configuration_ itself and reports to the window through view.
  RunTransfer([this](ConfigureView& view) { UploadConfiguration(app_, configuration_, view); });
}

void CDialogConfigure::OnDownload() {
  RunTransfer([this](ConfigureView& view) { DownloadConfiguration(app_, configuration_, view); });
}

void CDialogConfigure::OnDesignTessel() {
  // The designer gets the type's largest tessel size as its limit.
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
  // A missing or unreadable file shows a message and changes nothing.
  const std::optional<QuickIntData> data = ReadQuickIntFile(std::string(kQuickIntFileName));
  if (!data) {
    app_.services.prompter.Show(kQuickIntMissingMessage);
    return;
  }
  // The order texts belong to the document: they stay even when Configure is cancelled.
  document_.order_number = data->order_number;
  document_.order_revision = data->order_revision;
  ShowFormatCode(data->format_code);
  // The string comes from the file, so no design describes it.
  ResetFieldDesigns(configuration_);
  configuration_.tessel = data->tessel;
  ShowTesselSize();
  ApplyTesselFormatRule();
}

void CDialogConfigure::OnMoreOptions() {
  // Addresses are normalised before the dialog opens. SWD, SWE, SWI and the settings change only
  // when the dialog is accepted.
  NormaliseAddressesForMoreOptions(configuration_, app_.presence);
  CMoreOptionsDlg more(ImageSwitchTextsOf(configuration_), configuration_.settings, app_.presence,
                       app_.services.prompter, this);
  if (more.exec() != QDialog::Accepted) return;
  StoreImageSwitchTexts(more.Switches(), configuration_);
  configuration_.settings = more.Settings();
}

void CDialogConfigure::OnComSetup() {
  // The port list is fetched afresh on each opening.
  CComDialog dialog(app_, list_ports_(), this);
  dialog.exec();
}

void CDialogConfigure::accept() {
  // OK does nothing during a transfer.
  if (busy_) return;
  // A type without a format code ("None") has nothing to check.
  if (!format_code_->isHidden() && !CheckFormatCode()) return;
  // Accept is given the shown switch texts, format code and last source together with
  // configuration_.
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
  // No selection reads as type 0.
  return static_cast<MicrType>(type_->currentIndex() < 0 ? 0 : type_->currentIndex());
}

void CDialogConfigure::SelectMicrType(MicrType type) {
  // Signals are blocked, so neither the constructor, a refused change nor a transfer runs
  // OnTypeChosen or its question.
  const QSignalBlocker blocker(type_);
  type_->setCurrentIndex(static_cast<int>(type));
}

SwitchTexts CDialogConfigure::ShownSwitchTexts() const {
  // Listed in SwitchTexts member order: SWA, SWB, SWC, HW, SWF.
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
  trailing_lf_->setText(Text(label));
}

void CDialogConfigure::ShowDebugTrace(std::string_view trace) {
  QString shown = Text(trace);
  // CRLF is replaced before a lone CR. For example, "a\r\nb\rc" becomes "a\nb\nc"; doing CR first
  // would turn "\r\n" into two line breaks.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  debug_trace_->setPlainText(shown);
}

// The argument is not used: the rebuild follows configuration_.micr_type.
void CDialogConfigure::RebuildForType(MicrType) {
  Rebuild();
}

}  // namespace ovitra::ui
