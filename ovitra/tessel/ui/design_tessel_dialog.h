#pragma once

#include <QDialog>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ovitra/ports/prompter.h"
#include "ovitra/tessel/field_design.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

// Every control of the designer's table: its id and the text it shows (empty where the
// control shows the current design: the field label, the type list and the edits).
std::vector<std::pair<int, std::string_view>> DesignTesselControls();

// Design Tessel (dialog 134): the output fields one at a time, compiled by Finish. Works on
// copies of the field count and designs; after OK, Tessel() is the compiled string (stored
// form, at most `maximum_size` bytes), FieldCount() the designs in use (it only grows while
// the dialog is open) and Designs() all ten designs.
class CGUISFLDialog final : public QDialog {
 public:
  CGUISFLDialog(int field_count, const FieldDesigns& designs, int maximum_size, Prompter& prompter,
                QWidget* parent = nullptr);

  const std::string& Tessel() const { return tessel_; }
  int FieldCount() const { return field_count_; }
  const FieldDesigns& Designs() const { return designs_; }
  int CurrentField() const { return current_; }

 private:
  FieldDesign& Current() { return designs_[static_cast<std::size_t>(current_ - 1)]; }
  void ShowField();
  void ShowNavigation();
  void ShowFillEnabling();
  void ShowFillCharacterRadio();
  void OnFillCharacterRadio(const char* text);
  void OnFinish();

  FieldDesigns designs_;
  int field_count_;
  int maximum_size_;
  Prompter& prompter_;
  int current_ = 1;
  std::string tessel_;
  bool showing_ = false;  // controls are being set from the current design

  QLabel* field_label_;
  QComboBox* type_;
  QLineEdit* max_length_;
  QCheckBox* fill_;
  QLineEdit* fill_character_;
  QRadioButton* left_;
  QRadioButton* right_;
  QRadioButton* spaces_;
  QRadioButton* zeros_;
  QRadioButton* other_;
  QPushButton* prev_;
  QPushButton* next_;

  // The edits and check boxes that show a part of the current design, and the controls
  // enabled only with Fill, as the dialog's table has them.
  struct TextBinding {
    QLineEdit* edit;
    std::string FieldDesign::*text;
  };
  struct FlagBinding {
    QCheckBox* box;
    bool FieldDesign::*flag;
  };
  std::vector<TextBinding> texts_;
  std::vector<FlagBinding> flags_;
  std::vector<QWidget*> fill_parts_;
};

}  // namespace ovitra::ui
