/*
 * Edits copies of the image switch texts (SWD, SWE, SWI) and of the extended settings. At open,
 * the switch options among the option table's More Options rows are decoded from the switch texts
 * into options_. Each change takes them all back, re-encodes the texts, refreshes the read-only
 * register fields and reapplies the network rule. File name, MICR threshold and amp scale, and the
 * snippets are loaded from the settings and written back only on OK, each only when present. All
 * snippet rows share one editable list whose typed text is committed on focus-in, selection change
 * and OK. Network Options and Doc Size Limits run child dialogs on the same settings copy and
 * replace it when accepted.
 */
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
#include <algorithm>

#include "ovitra/config/entry_checks.h"
#include "ovitra/config/snippet_entry.h"
#include "ovitra/config/switch_value_lists.h"
#include "ovitra/config/ui/doc_size_dialog.h"
#include "ovitra/config/ui/ether_modem_dialog.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/reader_text.h"

namespace ovitra::ui {
namespace {

using B = OptionBox;
using K = ControlKind;
// Kept as an int so the SWI register can sit in a row's `needs` alongside setting numbers.
constexpr int kSwi = static_cast<int>(SettingPresence::kSwi);

// `labelled` puts the label in column 0; -1 means the row has no label column.
constexpr OptionPlace At(OptionBox box, int row, bool labelled = false) {
  return {box, row, 0, labelled ? 0 : -1, 1, 1};
}

// The dialog's own controls; its options are the option table's More Options rows. A row's
// `needs` here is the setting (or register) without which the control is disabled.
// clang-format off
//                             id    label                        label id    kind          place                          visibility needs                        box held          key
constexpr ControlRow kSwd     {1155, "SWD",                       1153,       K::ReadOnly,  At(B::MoreRegisters, 0, true)};
constexpr ControlRow kSwe     {1156, "SWE",                       1154,       K::ReadOnly,  At(B::MoreRegisters, 1, true)};
// The SWI field needs the SWI register, not a setting.
constexpr ControlRow kSwiText {1197, "SWI",                       1340,       K::ReadOnly,  At(B::MoreRegisters, 2, true), {},        kSwi};
constexpr ControlRow kAuxPort {1157, "Aux Port",                  kNoControl, K::Group,     At(B::None, 0),                {},        kNoFlag,                     B::MoreAuxPort};
constexpr ControlRow kTransfer{1174, "Image Transfer Parameters", kNoControl, K::Group,     At(B::None, 1),                {},        kNoFlag,                     B::None};
// Disabling the group also disables every control inside it.
constexpr ControlRow kMicr    {1343, "MICR Settings",             kNoControl, K::Group,     At(B::None, 2),                {},        setting::kMicrThreshold,     B::MoreMicr};
constexpr ControlRow kOk      {1,    "OK",                        kNoControl, K::Button,    At(B::None, 3)};
constexpr ControlRow kCancel  {2,    "Cancel",                    kNoControl, K::Button,    At(B::None, 4)};
// These buttons need the first setting of the dialog they open; the last field is the mnemonic
// key.
constexpr ControlRow kNetwork {1079, "Network Options...",        kNoControl, K::Button,    At(B::None, 5),                {},        setting::kMicrIpAddressSource, B::None,         'N'};
constexpr ControlRow kLimits  {1080, "Doc. Size Limits...",       kNoControl, K::Button,    At(B::None, 6),                {},        setting::kMinLength,         B::None,          'Z'};
constexpr const ControlRow* kMoreControls[] = {&kSwd, &kSwe, &kSwiText, &kAuxPort, &kTransfer, &kMicr,
                                               &kOk, &kCancel, &kNetwork, &kLimits};
// clang-format on

bool Present(const SettingPresence& presence, int number) {
  return presence.Has(static_cast<std::size_t>(number));
}

// True when an option shares its control with other rows (the snippets' one list).
bool SharesItsControl(const OptionInfo& option) {
  // Counts table rows across all dialogs that share this row's first control id; the row counts
  // itself, so more than one means the control is shared.
  return std::count_if(Options().begin(), Options().end(),
                       [&](const OptionInfo& other) { return other.controls[0] == option.controls[0]; }) > 1;
}

}  // namespace

std::span<const ControlRow* const> MoreOptionsControls() {
  return kMoreControls;
}

CMoreOptionsDlg::CMoreOptionsDlg(const ImageSwitchTexts& switches, const ExtendedSettingValues& settings,
                                 const SettingPresence& presence, Prompter& prompter, QWidget* parent)
    : QDialog(parent), switches_(switches), settings_(settings), presence_(presence), prompter_(prompter) {
  WithId(this, 152);
  setWindowTitle(QStringLiteral("More Options"));
  BuildControls();

  // The register fields start from the given texts; SWI is filled only when the reader has that
  // register.
  swd_->setText(ToQString(switches_.SWD));
  swe_->setText(ToQString(switches_.SWE));
  if (presence_.Has(SettingPresence::kSwi)) swi_->setText(ToQString(switches_.SWI));

  // A missing file name setting leaves its edit empty.
  if (Present(presence_, setting::kFileName)) file_name_->setText(ToQString(settings_.Text(setting::kFileName)));

  for (int n = 0; n < setting::kSnippetCount; ++n) {
    // Loading stops at the first missing snippet: if 0 to 2 are present and 3 is not, the list has
    // three items even if later snippets are present.
    if (!Present(presence_, setting::kSnippet0 + n)) break;
    snippets_->addItem(ToQString(SnippetItemText(n, settings_.Text(setting::kSnippet0 + n))));
  }
  // Selects the first item, or none in an empty list; snippet_index_ records which item typed text
  // belongs to.
  snippets_->setCurrentIndex(snippets_->count() > 0 ? 0 : -1);
  snippet_index_ = snippets_->currentIndex();

  // Each edit shows its own setting when present; both follow the threshold's presence.
  if (Present(presence_, setting::kMicrThreshold))
    threshold_->setText(ToQString(settings_.Text(setting::kMicrThreshold)));
  if (Present(presence_, setting::kMicrAmpScale))
    amp_scale_->setText(ToQString(settings_.Text(setting::kMicrAmpScale)));

  // Decoding has to follow loading, and ShowOptions sets showing_ so the signals connected in
  // BuildControls do not re-encode during the fill.
  DecodeImageSwitches(switches_, presence_, options_);
  ShowOptions();
  ApplyEnablingRule();
}

void CMoreOptionsDlg::BuildControls() {
  // The dialog's own controls, then its options, each into the box its row names. A control
  // whose setting (or register) the reader lacks is disabled.
  const auto available = [this](int needs) { return needs == kNoFlag || Present(presence_, needs); };
  ControlBoxes boxes;
  for (const ControlRow* row : kMoreControls) {
    const BuiltControl control = boxes.Build(*row);
    // The label can be null; both label and control are disabled when the need is missing.
    for (QWidget* widget : {static_cast<QWidget*>(control.label), control.control}) {
      if (widget != nullptr && !available(row->needs)) widget->setEnabled(false);
    }
  }
  for (const OptionInfo& option : Options()) {
    if (option.dialog != OptionDialog::MoreOptions) continue;
    const bool shared = SharesItsControl(option);
    // Only the second and later rows of the shared list reach here, because the first row creates
    // snippets_.
    if (shared && snippets_ != nullptr) {
      // Another row of the same list: the list needs every one of its settings.
      if (!available(option.needs[1])) {
        snippets_->setEnabled(false);
        snippets_label_->setEnabled(false);
      }
      continue;
    }
    // Radios of rows in the left box run across with a trailing stretch; all other rows stack them
    // down.
    const RadioLayout radios = option.place.box == B::MoreLeft ? RadioLayout::AcrossWithStretch : RadioLayout::Down;
    OptionControls controls = BuildOptionControls(option, MicrType::None, radios);
    if (shared) {
      // One editable list of texts: the user types over the selected item.
      delete controls.control;
      snippets_ = WithId(new QComboBox, option.controls[0]);
      snippets_label_ = controls.label;
      controls.control = snippets_;
    }
    for (QWidget* widget : controls.Widgets()) {
      if (!available(option.needs[1])) widget->setEnabled(false);
    }
    boxes.Add(option.place, controls.label, controls.control);
    if (option.IsSwitchOption()) {
      // Port and protocol controls are collected so ApplyEnablingRule can disable them.
      if (option.name == "port" || option.name == "protocol") {
        const std::vector<QWidget*> widgets = controls.Widgets();
        network_disables_.insert(network_disables_.end(), widgets.begin(), widgets.end());
      }
      options_shown_.push_back(std::move(controls));
    } else if (option.setting == setting::kFileName) {
      // The non-switch edits are kept so the constructor, the leave checks and OnOk can reach
      // them.
      file_name_ = static_cast<QLineEdit*>(controls.control);
    } else if (option.setting == setting::kMicrThreshold) {
      threshold_ = static_cast<QLineEdit*>(controls.control);
    } else if (option.setting == setting::kMicrAmpScale) {
      amp_scale_ = static_cast<QLineEdit*>(controls.control);
    }
  }
  swd_ = boxes.Of<QLineEdit>(kSwd);
  swe_ = boxes.Of<QLineEdit>(kSwe);
  swi_ = boxes.Of<QLineEdit>(kSwiText);
  for (QLineEdit* edit : {swd_, swe_, swi_}) {
    // Eight digits' width plus a 16-pixel margin.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  }
  auto* registers = new QHBoxLayout;
  registers->setSpacing(6);
  boxes.Fill(B::MoreRegisters, registers, false, 12);
  registers->addStretch();

  // Aux Port.
  auto* aux_form = new QFormLayout;
  aux_form->setHorizontalSpacing(10);
  boxes.Fill(B::MoreAuxPortForm, aux_form);
  auto* aux_layout = new QVBoxLayout(boxes.Of(kAuxPort));
  aux_layout->addLayout(aux_form);
  boxes.Fill(B::MoreAuxPort, aux_layout);

  // Output port, image type and resolution.
  auto* output_form = new QFormLayout;
  output_form->setHorizontalSpacing(10);
  boxes.Fill(B::MoreOutput, output_form);

  // Image Transfer Parameters.
  auto* radios = new QHBoxLayout;
  boxes.Fill(B::MoreTransferRadios, radios);
  auto* transfer_form = new QFormLayout;
  transfer_form->setHorizontalSpacing(10);
  boxes.Fill(B::MoreTransferForm, transfer_form);
  auto* auto_row = new QHBoxLayout;
  boxes.Fill(B::MoreAutoRow, auto_row);
  auto_row->addStretch();
  auto* transfer_layout = new QVBoxLayout(boxes.Of(kTransfer));
  transfer_layout->addLayout(radios);
  transfer_layout->addLayout(transfer_form);
  transfer_layout->addLayout(auto_row);

  // MICR Settings.
  auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  // The MICR group lays out its controls in one row.
  boxes.Fill(B::MoreMicr, new QHBoxLayout(boxes.Of(kMicr)), false, 12);
  for (QLineEdit* edit : {threshold_, amp_scale_}) {
    edit->setValidator(digits);
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    // ByteEntryRewrite gives a replacement text for an acceptable entry, which is written into the
    // edit before focus leaves; otherwise the byte limit message is shown.
    CheckOnLeave(edit, [this, edit] {
      if (const auto rewrite = ByteEntryRewrite(ToReaderText(edit->text()))) {
        edit->setText(ToQString(*rewrite));
        return true;
      }
      prompter_.Show(kMaxByteValueMessage, PromptButtons::Ok);
      return false;
    });
  }
  // The file name's leave check uses the generic setting check for its number.
  CheckOnLeave(file_name_, [this] {
    const std::string_view problem = SettingEntryProblem(setting::kFileName, ToReaderText(file_name_->text()));
    if (problem.empty()) return true;
    prompter_.Show(problem, PromptButtons::Ok);
    return false;
  });

  // Snippets: the user types over the selected item; a commit rewrites the item it names.
  snippets_->setEditable(true);
  snippets_->setInsertPolicy(QComboBox::NoInsert);
  snippets_->setCompleter(nullptr);  // completing "S4" to an old item would hide what was typed
  // Both the combo box and its line edit are filtered, because focus can land on either.
  snippets_->installEventFilter(this);
  snippets_->lineEdit()->installEventFilter(this);
  auto* snippet_row = new QHBoxLayout;
  boxes.Fill(B::MoreSnippets, snippet_row);
  snippet_row->setStretchFactor(snippets_, 1);

  // Buttons.
  auto* ok = boxes.Of<QPushButton>(kOk);
  auto* cancel = boxes.Of<QPushButton>(kCancel);
  auto* network = boxes.Of<QPushButton>(kNetwork);
  auto* size_limits = boxes.Of<QPushButton>(kLimits);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addSpacing(16);
  buttons->addWidget(network);
  buttons->addWidget(size_limits);
  buttons->addStretch();

  auto* left = new QVBoxLayout;
  left->addWidget(boxes.Of(kAuxPort));
  left->addLayout(output_form);
  left->addSpacing(4);
  boxes.Fill(B::MoreLeft, left);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(boxes.Of(kTransfer));
  right->addWidget(boxes.Of(kMicr));
  right->addStretch();
  auto* grid = new QGridLayout(this);
  grid->addLayout(registers, 0, 0, 1, 2);
  grid->addLayout(left, 1, 0);
  grid->addLayout(right, 1, 1);
  grid->addLayout(snippet_row, 2, 0, 1, 2);
  // The button column spans all three rows, right of the two option columns.
  grid->addLayout(buttons, 0, 2, 3, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setHorizontalSpacing(14);
  // layout() is the grid, so the dialog is fixed at its size hint.
  layout()->setSizeConstraint(QLayout::SetFixedSize);

  for (const OptionControls& controls : options_shown_) {
    if (auto* list = qobject_cast<QComboBox*>(controls.control)) {
      // Any option change re-reads every switch option, not just the one changed.
      connect(list, &QComboBox::currentIndexChanged, this, [this] { OnOptionChanged(); });
    } else if (auto* box = qobject_cast<QAbstractButton*>(controls.control)) {
      connect(box, &QAbstractButton::clicked, this, [this] { OnOptionChanged(); });
    }
    for (QRadioButton* radio : controls.radios) {
      connect(radio, &QAbstractButton::clicked, this, [this] { OnOptionChanged(); });
    }
  }
  connect(snippets_, &QComboBox::currentIndexChanged, this, [this] { OnSnippetSelected(); });
  connect(snippets_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    // Records the latest typed text and marks it pending; CommitSnippetEntry acts only on typed
    // text.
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
  for (const OptionControls& controls : options_shown_) ShowOption(controls, options_);
  showing_ = false;
}

void CMoreOptionsDlg::OnOptionChanged() {
  if (showing_) return;
  for (const OptionControls& controls : options_shown_) TakeOption(controls, options_);
  EncodeImageSwitches(options_, presence_, switches_);
  swd_->setText(ToQString(switches_.SWD));
  swe_->setText(ToQString(switches_.SWE));
  if (presence_.Has(SettingPresence::kSwi)) swi_->setText(ToQString(switches_.SWI));
  ApplyEnablingRule();
}

void CMoreOptionsDlg::ApplyEnablingRule() {
  // Images sent over the network leave no serial port or protocol to choose.
  const bool network = !switches_.SWE.empty() && switches_.SWE.front() == '1';
  for (QWidget* control : network_disables_) control->setEnabled(!network);
}

bool CMoreOptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == snippets_ || watched == snippets_->lineEdit()) && event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus that returns when the window is activated or the list's own popup closes does not
    // commit; focus arriving any other way commits pending typed text and then records the
    // selection.
    if (!committing_ && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      CommitSnippetEntry();
      snippet_index_ = snippets_->currentIndex();
    }
  }
  // The event is always passed on, never consumed.
  return QDialog::eventFilter(watched, event);
}

void CMoreOptionsDlg::CommitSnippetEntry() {
  // Only what the user typed is committed: an item left alone keeps its whole value.
  if (!snippet_typed_) return;
  snippet_typed_ = false;
  // The entry is read against the item that was selected while typing, and it may name another
  // item.
  const auto entry = ReadSnippetEntry(ToReaderText(snippet_entry_), snippet_index_);
  // A rejected entry, or one naming an item past the list's end, writes nothing and clears the
  // pending flag.
  if (!entry || entry->number >= snippets_->count()) return;
  // The flag keeps the selection-changed signal and focus events from re-entering the commit.
  committing_ = true;
  const QString item = ToQString(SnippetItemText(entry->number, entry->value));
  snippets_->setItemText(entry->number, item);
  if (entry->number != snippet_index_) {
    snippet_index_ = entry->number;
    snippets_->setCurrentIndex(entry->number);
  }
  // The line edit shows the rebuilt item text rather than the raw typing.
  snippets_->lineEdit()->setText(item);
  committing_ = false;
}

void CMoreOptionsDlg::OnSnippetSelected() {
  // Ignored during a commit or a programmatic restore, which set committing_.
  if (committing_) return;
  // The commit runs before the line edit is overwritten, so typed text is not lost.
  CommitSnippetEntry();  // may move the selection to the snippet the entry names
  committing_ = true;
  // Shows the newly selected item's text in the editable field.
  snippets_->lineEdit()->setText(snippets_->itemText(snippets_->currentIndex()));
  committing_ = false;
  snippet_index_ = snippets_->currentIndex();
}

void CMoreOptionsDlg::OnDocSizeLimits() {
  CDoc_Size dialog(settings_, prompter_, this);
  // The settings copy is replaced only when the child dialog ends with OK.
  if (dialog.exec() == QDialog::Accepted) settings_ = dialog.Settings();
}

void CMoreOptionsDlg::OnNetworkOptions() {
  CEtherModem dialog(settings_, presence_, prompter_, this);
  if (dialog.exec() == QDialog::Accepted) settings_ = dialog.Settings();
  // Restores the recorded snippet selection if the list's index moved, with committing_ set so
  // OnSnippetSelected does nothing.
  if (snippets_->currentIndex() != snippet_index_) {
    committing_ = true;
    snippets_->setCurrentIndex(snippet_index_);
    committing_ = false;
  }
}

void CMoreOptionsDlg::OnOk() {
  // The register fields mirror switches_ after every option change, so they are read back as the
  // final texts.
  switches_.SWD = ToReaderText(swd_->text());
  switches_.SWE = ToReaderText(swe_->text());
  if (presence_.Has(SettingPresence::kSwi)) switches_.SWI = ToReaderText(swi_->text());
  if (Present(presence_, setting::kMicrThreshold))
    settings_.SetText(setting::kMicrThreshold, ToReaderText(threshold_->text()));
  if (Present(presence_, setting::kMicrAmpScale))
    settings_.SetText(setting::kMicrAmpScale, ToReaderText(amp_scale_->text()));
  if (Present(presence_, setting::kFileName)) settings_.SetText(setting::kFileName, ToReaderText(file_name_->text()));
  // A disabled list leaves the snippets as given; otherwise pending typing is committed first.
  if (snippets_->isEnabled()) {
    CommitSnippetEntry();
    // Bounded by both the list size and the snippet count; SnippetItemValue turns each item text
    // back into the stored value.
    for (int n = 0; n < snippets_->count() && n < setting::kSnippetCount; ++n) {
      settings_.SetText(setting::kSnippet0 + n, SnippetItemValue(ToReaderText(snippets_->itemText(n))));
    }
  }
  accept();
}

}  // namespace ovitra::ui
