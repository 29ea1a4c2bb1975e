#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <utility>

#include "ovitra/ports/prompter.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/quickinit/check_set.h"
#include "ovitra/quickinit/quickinit_choices.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

// Prepare Quick Init Checks (dialog 159): the kind of check, the boxes of what it carries and
// its texts. OK builds the check set from `configuration`; a refusal is shown through
// `prompter` and the dialog stays open.
class CQiDlg final : public QDialog {
 public:
  CQiDlg(const QuickInitChoices& opening, ReaderConfiguration& configuration, const SettingPresence& presence,
         Prompter& prompter, QWidget* parent = nullptr);

  void accept() override;
  // The set OK built.
  const std::optional<CheckSet>& CheckSetBuilt() const { return built_; }
  // What the controls say now.
  QuickInitChoices Choices() const;

 private:
  void ShowChoices(const QuickInitChoices& choices);
  void OnKind(CheckKind kind);
  void OnParseAction(ParseAction action);
  void ApplyControls();
  std::array<std::pair<QCheckBox*, bool>, 10> MicrLinePairs(const MicrLineBoxes& m) const;
  void OnChecksum();
  void OnReverseAll();
  ParseAction ChosenAction() const;

  ReaderConfiguration& configuration_;
  const SettingPresence& presence_;
  Prompter& prompter_;
  QuickInitChoices base_;  // what no control shows (the part number text)
  std::optional<CheckSet> built_;
  CheckKind kind_ = CheckKind::Pictavo;

  std::array<std::pair<CheckKind, QRadioButton*>, 9> kinds_{};
  QLineEdit* parse_text_;
  QLineEdit* custom_text_;
  QPushButton* checksum_;
  QGroupBox* parse_table_;
  QRadioButton* clear_;
  QRadioButton* delete_from_;
  QRadioButton* add_change_;
  QCheckBox* permanent_;
  QCheckBox* two_line_;
  QCheckBox* hires_;
  QCheckBox* print_text_;
  QGroupBox* micr_line_;
  QCheckBox* swa_;
  QCheckBox* swb_;
  QCheckBox* swc_;
  QCheckBox* swd_;
  QCheckBox* swe_;
  QCheckBox* swf_;
  QCheckBox* swi_;
  QCheckBox* hw_;
  QCheckBox* swa_b_;
  QCheckBox* fc_;
  QGroupBox* bar_codes_;
  std::array<QCheckBox*, kExtendedSettingCount> settings_{};
  QCheckBox* sfl_;
  QPushButton* reverse_all_;
  QLabel* custom_notes_;
  QComboBox* title_;
  QLineEdit* description_;
  QPlainTextEdit* notes_;
  QLineEdit* order_number_;
  QLineEdit* order_rev_;
  QLineEdit* check_type_;
};

}  // namespace ovitra::ui
