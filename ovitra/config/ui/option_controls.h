#pragma once

#include <QString>
#include <map>
#include <string_view>
#include <vector>

#include "ovitra/config/option_table.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/switch_options.h"

class QLabel;
class QLayout;
class QRadioButton;
class QWidget;

namespace ovitra::ui {

// The dialogs of the Configure family are built from tables: the option table gives the
// controls that edit options, and each dialog has a table of its other controls (its
// buttons, switch texts, groups and status lines). A row names a control once: its id,
// its label, its kind, its place and its visibility row.

// The widgets an option's row was built into.
struct OptionControls {
  const OptionInfo* option = nullptr;
  QLabel* label = nullptr;            // its own label, when its place shows one
  QWidget* control = nullptr;         // the check box, list or edit; a radio group's box
  std::vector<QRadioButton*> radios;  // a radio group's buttons, in value order

  // The label, the control and the radios.
  std::vector<QWidget*> Widgets() const;
};

// How a radio group lays out its buttons.
enum class RadioLayout : std::uint8_t { Across, AcrossWithStretch, Down };

// Builds an option's label and control: a check box, a list (filled with the values for
// `type`), an edit, or a group box titled by the label with a radio button per value.
OptionControls BuildOptionControls(const OptionInfo& option, MicrType type, RadioLayout radios);

// Shows the option's value without signalling. A radio group shows no button checked
// for no value. Switch options only (flags, lists and radio groups with accessors).
void ShowOption(const OptionControls& controls, const SwitchOptions& options);
// Takes the option's value from its controls.
void TakeOption(const OptionControls& controls, SwitchOptions& options);
// Refills a list with the values for `type`, without signalling; the selection is lost.
void FillOptionList(const OptionControls& controls, MicrType type);

// The kinds of the controls a dialog's own table describes.
enum class ControlKind : std::uint8_t {
  Label,       // a text
  List,        // a drop-down list, filled by the dialog
  Edit,        // a line edit
  ReadOnly,    // a line edit the user cannot type into
  Button,      // a push button; id 1 is the default button
  Group,       // a titled group box holding the box `opens`
  Stretch,     // room that grows
  Progress,    // a progress bar that keeps its room while hidden
  StatusLine,  // a line of text at least one line high
  TextPane,    // a read-only text pane
};

struct ControlRow {
  int id;                  // kNoControl: a control without an id
  std::string_view label;  // its text (a button, a group's title) or the text of its label
  int label_id;            // the id of the label beside it, kNoControl when it has none
  ControlKind kind;
  OptionPlace place;
  std::string_view shown = {};        // visibility row by MICR type; empty: not by type
  int needs = kNoFlag;                // a presence flag it needs as well to be shown
  OptionBox opens = OptionBox::None;  // a group: the box it holds
  char mnemonic = 0;                  // a button's Alt key
};

// Builds a row's control, and its label when the row has a label beside it (placed as
// the row's place says). A group is given no layout: the dialog lays out the box it holds.
struct BuiltControl {
  const ControlRow* row = nullptr;
  QLabel* label = nullptr;
  QWidget* control = nullptr;  // null for a stretch
};
BuiltControl BuildControl(const ControlRow& row);

// True when a row with visibility row `shown` and the presence flags `needs` is shown for
// `type` on a reader with `presence`.
bool ShownFor(std::string_view shown, std::span<const int> needs, MicrType type, const SettingPresence& presence);

// The boxes of a dialog: each control is added with its place, and the dialog fills each
// box's layout once it has made it. A grid takes its controls row by row, or column by
// column with `by_columns`; a form and a box layout take them by row; a label goes beside
// or above its control as the layout does.
class ControlBoxes {
 public:
  void Add(const OptionPlace& place, QWidget* label, QWidget* control);
  // Builds a row of the dialog's own table (BuildControl) and adds it with its place.
  BuiltControl Build(const ControlRow& row);
  // The control built for a row of the dialog's own table.
  template <typename T = QWidget>
  T* Of(const ControlRow& row) const {
    return static_cast<T*>(built_.at(&row));
  }
  // Fills `layout` with the controls of `box`. A box layout puts `spacing` between two
  // controls (with their labels).
  void Fill(OptionBox box, QLayout* layout, bool by_columns = false, int spacing = 0) const;

 private:
  struct Item {
    OptionPlace place;
    QWidget* label;
    QWidget* control;  // null: a stretch
  };
  std::vector<Item> items_;
  std::map<const ControlRow*, QWidget*> built_;
};

}  // namespace ovitra::ui
