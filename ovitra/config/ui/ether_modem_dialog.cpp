/*
 * Builds the Network Options dialog from two tables: its own controls in kNetworkControls (two
 * groups, two column headings, OK and Cancel), and every option table row whose dialog is
 * NetworkOptions, each placed into the box its place names. A row whose presence gate is missing
 * is added disabled and empty and never bound. A bound text row loads its setting text and is
 * checked on leave. A bound list row selects its stored source. OK copies each binding back into
 * the copy of the settings; an unbound setting keeps the value it was given.
 */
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

#include "ovitra/config/entry_checks.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/ui/control_id.h"
#include "ovitra/ui/leave_check.h"
#include "ovitra/ui/reader_text.h"

namespace ovitra::ui {
namespace {

using B = OptionBox;
using K = ControlKind;

// A place with no label column (-1), spanning one cell; `column` picks the grid column inside the
// box.
constexpr OptionPlace At(OptionBox box, int row, int column = 0) {
  return {box, row, column, -1, 1, 1};
}

// The dialog's own controls; its settings are the option table's Network Options rows.
// clang-format off
//                            id          label              label id    kind        place                           visibility needs    box held
constexpr ControlRow kEthernet{kNoControl, "Ethernet Options", kNoControl, K::Group,  At(B::None, 0),                 {},        kNoFlag, B::NetworkEthernet};
// Headings over grid columns 1 and 2 of the Ethernet box's first row.
constexpr ControlRow kSource  {kNoControl, "Source",           kNoControl, K::Label,  At(B::NetworkEthernet, 0, 1)};
constexpr ControlRow kFixed   {kNoControl, "Fixed Value",      kNoControl, K::Label,  At(B::NetworkEthernet, 0, 2)};
constexpr ControlRow kModem   {1198,       "Modem Options",    kNoControl, K::Group,  At(B::None, 1),                 {},        kNoFlag, B::NetworkModem};
constexpr ControlRow kOk      {1,          "OK",               kNoControl, K::Button, At(B::None, 0)};
constexpr ControlRow kCancel  {2,          "Cancel",           kNoControl, K::Button, At(B::None, 1)};
// ControlBoxes builds these in this order, and NetworkOptionsControls hands out the same list.
constexpr const ControlRow* kNetworkControls[] = {&kEthernet, &kSource, &kFixed, &kModem, &kOk, &kCancel};
// clang-format on

}  // namespace

// The span views a static array, so it stays valid for the whole program.
std::span<const ControlRow* const> NetworkOptionsControls() {
  return kNetworkControls;
}

CEtherModem::CEtherModem(const ExtendedSettingValues& settings, const SettingPresence& presence, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), settings_(settings), presence_(presence), prompter_(prompter) {
  WithId(this, 154);
  setWindowTitle(QStringLiteral("Network Options"));

  ControlBoxes boxes;
  // Builds the groups first; Fill later lays out whatever was added to the boxes they hold.
  for (const ControlRow* row : kNetworkControls) boxes.Build(*row);
  for (const OptionInfo& option : Options()) {
    if (option.dialog != OptionDialog::NetworkOptions) continue;
    const OptionControls controls = BuildOptionControls(option, MicrType::None, RadioLayout::Across);
    // The dialog opens only for a reader with the network settings; a row gated by a
    // setting of its own (DNS, FTP directory, modem) is shown disabled and empty without it.
    const int gate = option.needs[2];
    // needs[2] is a presence index; kNoFlag marks a row that is always shown.
    const bool shown = gate == kNoFlag || presence_.Has(static_cast<std::size_t>(gate));
    if (auto* list = qobject_cast<QComboBox*>(controls.control)) {
      const std::uint8_t source = settings_.Source(option.setting);
      // A source outside the list (the not-present marker) opens without a selection.
      list->setCurrentIndex(shown && source < list->count() ? source : -1);
      // Only shown rows are bound, so OK never writes a gated setting.
      if (shown) bindings_.push_back({option.setting, nullptr, list});
    } else if (auto* edit = qobject_cast<QLineEdit*>(controls.control)) {
      // A secret is not shown on the screen.
      if (IsSecretSetting(option.setting)) edit->setEchoMode(QLineEdit::Password);
      if (shown) {
        edit->setText(ToQString(settings_.Text(option.setting)));
        // Puts the cursor at the start, so a long text shows its beginning rather than its end.
        edit->setCursorPosition(0);
        bindings_.push_back({option.setting, edit, nullptr});
        const int number = option.setting;
        CheckOnLeave(edit, [this, edit, number] {
          const std::string_view problem = SettingEntryProblem(number, ToReaderText(edit->text()));
          if (problem.empty()) return true;
          prompter_.Show(problem, PromptButtons::Ok);
          return false;
        });
      }
    }
    // A hidden row is still added, disabled, so both group layouts keep the same rows.
    controls.control->setEnabled(shown);
    boxes.Add(option.place, controls.label, controls.control);
  }

  auto* grid = new QGridLayout(boxes.Of(kEthernet));
  boxes.Fill(OptionBox::NetworkEthernet, grid);
  // Spare width goes to the third column.
  grid->setColumnStretch(2, 1);
  auto* modem_form = new QFormLayout(boxes.Of(kModem));
  boxes.Fill(OptionBox::NetworkModem, modem_form);

  auto* ok = boxes.Of<QPushButton>(kOk);
  auto* cancel = boxes.Of<QPushButton>(kCancel);
  connect(ok, &QPushButton::clicked, this, &CEtherModem::OnOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addStretch();

  auto* groups = new QVBoxLayout;
  groups->addWidget(boxes.Of(kEthernet));
  groups->addWidget(boxes.Of(kModem));
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);

  // Label and field columns of both groups line up.
  int label_width = 0;
  // Takes the widest of all the dialog's labels, headings included, so both groups share one label
  // column width.
  for (QLabel* label : findChildren<QLabel*>()) label_width = std::max(label_width, label->sizeHint().width());
  grid->setColumnMinimumWidth(0, label_width);
  for (int i = 0; i < modem_form->rowCount(); ++i) {
    // itemAt returns null for a row that has no label, hence the check.
    if (QLayoutItem* item = modem_form->itemAt(i, QFormLayout::LabelRole)) item->widget()->setMinimumWidth(label_width);
  }
  // Twice the width of a full dotted IPv4 address in the dialog's font.
  const int field_width = fontMetrics().horizontalAdvance(QStringLiteral("255.255.255.255")) * 2;
  // Applies to every line edit in both groups.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) edit->setMinimumWidth(field_width);
}

void CEtherModem::OnOk() {
  for (const Binding& binding : bindings_) {
    if (binding.edit != nullptr) {
      // A bound text is written back even if unchanged.
      settings_.SetText(binding.number, ToReaderText(binding.edit->text()));
    } else if (binding.list->currentIndex() >= 0) {
      settings_.SetSource(binding.number, static_cast<std::uint8_t>(binding.list->currentIndex()));
    }
  }
  accept();
}

}  // namespace ovitra::ui
