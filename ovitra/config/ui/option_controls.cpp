/*
 * Builds Qt widgets from table rows and moves option values between those widgets and
 * SwitchOptions. BuildOptionControls makes an option's label and its check box, combo box, line
 * edit or titled radio group. ShowOption writes a value into those widgets with signals blocked,
 * and TakeOption reads it back, so a dialog can refresh its controls without its change handlers
 * firing. BuildControl builds a dialog's own rows the same way. ControlBoxes collects each built
 * widget with its place, then Fill sorts one box's widgets and adds them to the grid, form or box
 * layout the dialog made.
 */
#include "ovitra/config/ui/option_controls.h"

#include <QCheckBox>
#include <QComboBox>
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
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "ovitra/ui/control_id.h"
#include "ovitra/ui/mnemonic.h"
#include "ovitra/ui/reader_text.h"

namespace ovitra::ui {
namespace {

// A row with kNoControl keeps the widget as built; only a real id goes through WithId.
template <typename T>
T* Identified(T* widget, int id) {
  return id == kNoControl ? widget : WithId(widget, id);
}

QLabel* LabelOf(std::string_view text, int id) {
  return Identified(new QLabel(ToQString(text)), id);
}

// Signals are blocked while the list is cleared and refilled, so the index changes this causes
// never reach the dialog's handlers; the blocker lets them through again on return, and the
// previous selection is not kept.
void FillList(QComboBox* list, ValueList items) {
  const QSignalBlocker blocker(list);
  list->clear();
  for (const std::string_view item : items) list->addItem(ToQString(item));
}

}  // namespace

// The label comes first when there is one, then the control, then any radio buttons, so a radio
// group yields both its box and its buttons and the caller can hide or disable them all together.
std::vector<QWidget*> OptionControls::Widgets() const {
  std::vector<QWidget*> widgets;
  if (label != nullptr) widgets.push_back(label);
  widgets.push_back(control);
  widgets.insert(widgets.end(), radios.begin(), radios.end());
  return widgets;
}

// For a single control the first entry of option.controls is its id; for a radio group entry i is
// the id of button i and the box takes label_control. Buttons are made only while both a value and
// an id remain: 3 values with 2 ids give 2 buttons.
OptionControls BuildOptionControls(const OptionInfo& option, MicrType type, RadioLayout radios) {
  OptionControls built;
  built.option = &option;
  const int id = option.controls[0];
  if (option.place.Labelled()) built.label = LabelOf(option.label, option.label_control);
  switch (option.kind) {
    case OptionKind::Flag:
      built.control = WithId(new QCheckBox(ToQString(option.label)), id);
      break;
    case OptionKind::List:
    case OptionKind::Source: {
      auto* list = WithId(new QComboBox, id);
      if (option.values != nullptr) FillList(list, option.values(type));
      built.control = list;
      break;
    }
    case OptionKind::Radio: {
      auto* group = WithId(new QGroupBox(ToQString(option.label)), option.label_control);
      // Across and AcrossWithStretch both put the buttons side by side; only AcrossWithStretch
      // adds the trailing stretch below, which keeps the buttons packed to the left.
      QBoxLayout* layout = radios == RadioLayout::Down ? static_cast<QBoxLayout*>(new QVBoxLayout(group))
                                                       : static_cast<QBoxLayout*>(new QHBoxLayout(group));
      const ValueList values = option.values(type);
      for (std::size_t i = 0; i < values.size() && i < option.controls.size(); ++i) {
        auto* radio = WithId(new QRadioButton(ToQString(values[i])), option.controls[i]);
        layout->addWidget(radio);
        built.radios.push_back(radio);
      }
      if (radios == RadioLayout::AcrossWithStretch) layout->addStretch();
      built.control = group;
      break;
    }
    // These kinds get a bare line edit; ShowOption and TakeOption leave them alone, so the dialog
    // fills and reads them itself.
    case OptionKind::Text:
    case OptionKind::IpAddress:
    case OptionKind::Number:
    case OptionKind::FormatCode:
    case OptionKind::Tessel:
      built.control = WithId(new QLineEdit, id);
      break;
  }
  return built;
}

void ShowOption(const OptionControls& controls, const SwitchOptions& options) {
  const OptionInfo& option = *controls.option;
  auto& o = const_cast<SwitchOptions&>(options);  // the accessors read through a pointer; nothing is changed
  switch (option.kind) {
    case OptionKind::Flag: {
      auto* box = static_cast<QCheckBox*>(controls.control);
      const QSignalBlocker blocker(box);
      box->setChecked(*option.flag(o));
      break;
    }
    case OptionKind::List: {
      auto* list = static_cast<QComboBox*>(controls.control);
      const QSignalBlocker blocker(list);
      const ListSelection selection = *option.list(o);
      // An empty selection, or one past the end of the list, shows no item: selection 5 in a list
      // of 3 items sets index -1.
      list->setCurrentIndex(selection && *selection < list->count() ? *selection : -1);
      break;
    }
    case OptionKind::Radio: {
      // Exclusive buttons cannot all be unchecked; they are made free while they are set.
      const int index = option.radio(options);
      // An index of -1, or one with no matching button, leaves every button unchecked.
      for (std::size_t i = 0; i < controls.radios.size(); ++i) {
        QRadioButton* radio = controls.radios[i];
        const QSignalBlocker blocker(radio);
        radio->setAutoExclusive(false);
        radio->setChecked(static_cast<int>(i) == index);
      }
      // Exclusivity comes back only after every button is set, leaving the group with at most the
      // one checked button.
      for (QRadioButton* radio : controls.radios) radio->setAutoExclusive(true);
      break;
    }
    default:
      break;
  }
}

// The reverse of ShowOption: no list item (index -1) becomes an empty ListSelection, and a radio
// group gives the index of its checked button, or -1 when none is checked.
void TakeOption(const OptionControls& controls, SwitchOptions& options) {
  const OptionInfo& option = *controls.option;
  switch (option.kind) {
    case OptionKind::Flag:
      *option.flag(options) = static_cast<const QCheckBox*>(controls.control)->isChecked();
      break;
    case OptionKind::List: {
      const int index = static_cast<const QComboBox*>(controls.control)->currentIndex();
      *option.list(options) = index < 0 ? ListSelection{} : ListSelection{index};
      break;
    }
    case OptionKind::Radio: {
      int checked = -1;
      for (std::size_t i = 0; i < controls.radios.size(); ++i) {
        if (controls.radios[i]->isChecked()) checked = static_cast<int>(i);
      }
      option.set_radio(options, checked);
      break;
    }
    default:
      break;
  }
}

// The control must be the QComboBox that BuildOptionControls made for a List or Source option.
void FillOptionList(const OptionControls& controls, MicrType type) {
  FillList(static_cast<QComboBox*>(controls.control), controls.option->values(type));
}

BuiltControl BuildControl(const ControlRow& row) {
  BuiltControl built;
  built.row = &row;
  const QString text = ToQString(row.label);
  if (row.place.Labelled()) built.label = LabelOf(row.label, row.label_id);
  switch (row.kind) {
    case ControlKind::Label:
      built.control = LabelOf(row.label, row.id);
      break;
    case ControlKind::List:
      built.control = Identified(new QComboBox, row.id);
      break;
    case ControlKind::Edit:
      built.control = Identified(new QLineEdit, row.id);
      break;
    case ControlKind::ReadOnly: {
      auto* edit = Identified(new QLineEdit, row.id);
      edit->setReadOnly(true);
      built.control = edit;
      break;
    }
    case ControlKind::Button: {
      auto* button = Identified(new QPushButton(text), row.id);
      // Id 1 is the Enter button; every other button has auto-default turned off, so that gaining
      // focus does not make it take Enter.
      if (row.id == 1) {
        button->setDefault(true);
      } else {
        button->setAutoDefault(false);
      }
      if (row.mnemonic != 0) GiveMnemonic(button, QLatin1Char(row.mnemonic));
      built.control = button;
      break;
    }
    case ControlKind::Group:
      built.control = Identified(new QGroupBox(text), row.id);
      break;
    // A stretch leaves control null; Fill turns that null into a stretch in a box layout.
    case ControlKind::Stretch:
      break;
    case ControlKind::Progress: {
      auto* bar = Identified(new QProgressBar, row.id);
      bar->setRange(0, 100);
      bar->setTextVisible(false);
      QSizePolicy keep = bar->sizePolicy();
      keep.setRetainSizeWhenHidden(true);  // the layout stays put while the bar comes and goes
      bar->setSizePolicy(keep);
      built.control = bar;
      break;
    }
    case ControlKind::StatusLine: {
      auto* line = Identified(new QLabel, row.id);
      // A status line one text line high keeps its room even when its text is empty.
      line->setMinimumHeight(line->fontMetrics().height());
      built.control = line;
      break;
    }
    case ControlKind::TextPane: {
      auto* pane = Identified(new QPlainTextEdit, row.id);
      pane->setReadOnly(true);
      built.control = pane;
      break;
    }
  }
  return built;
}

// Both tests must pass: ShownForType for the type, and every entry of `needs` either kNoFlag or
// present on the reader. An empty `needs` passes.
bool ShownFor(std::string_view shown, std::span<const int> needs, MicrType type, const SettingPresence& presence) {
  if (!ShownForType(shown, type)) return false;
  return std::all_of(needs.begin(), needs.end(),
                     [&](int flag) { return flag == kNoFlag || presence.Has(static_cast<std::size_t>(flag)); });
}

void ControlBoxes::Add(const OptionPlace& place, QWidget* label, QWidget* control) {
  items_.push_back({place, label, control});
}

// The widget is recorded under the row's address, so Of must be given the same table row object;
// for a row that was never built, map::at throws std::out_of_range.
BuiltControl ControlBoxes::Build(const ControlRow& row) {
  const BuiltControl control = BuildControl(row);
  Add(row.place, control.label, control.control);
  built_[&row] = control.control;
  return control;
}

// Only the items of `box` are taken. The stable sort keeps the order of Add for equal places. By
// default it sorts by row, then column; with by_columns, by column, then row. For places (0,1),
// (1,0), (0,0) the default order is (0,0), (0,1), (1,0), and by columns it is (0,0), (1,0), (0,1).
void ControlBoxes::Fill(OptionBox box, QLayout* layout, bool by_columns, int spacing) const {
  std::vector<Item> items;
  std::copy_if(items_.begin(), items_.end(), std::back_inserter(items),
               [&](const Item& item) { return item.place.box == box; });
  std::stable_sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (by_columns && a.place.column != b.place.column) return a.place.column < b.place.column;
    if (a.place.row != b.place.row) return a.place.row < b.place.row;
    return a.place.column < b.place.column;
  });
  bool first = true;
  for (const Item& item : items) {
    const OptionPlace& place = item.place;
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
      if (item.label != nullptr) grid->addWidget(item.label, place.row, place.label_column);
      // A control spanning several rows is centred vertically in them; a one-row control takes the
      // grid's default alignment.
      const Qt::Alignment align = place.rows > 1 ? Qt::AlignVCenter : Qt::Alignment();
      grid->addWidget(item.control, place.row, place.column, place.rows, place.columns, align);
    } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
      form->addRow(item.label, item.control);
    } else if (auto* line = qobject_cast<QBoxLayout*>(layout)) {
      // Spacing goes between items only, never before the first, so three items get two gaps.
      if (!first && spacing > 0) line->addSpacing(spacing);
      if (item.control == nullptr) {
        line->addStretch();
      } else {
        if (item.label != nullptr) line->addWidget(item.label);
        line->addWidget(item.control);
      }
    }
    first = false;
  }
}

}  // namespace ovitra::ui
