#pragma once

#include <QDialog>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/ports/prompter.h"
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

// Rows of the dialog's tables of check boxes and texts (qi_dialog.cpp).
struct QiBoxRow;
struct QiTextRow;
// The controls of those tables: each id with its text (a check box's, or the label beside a text).
std::vector<std::pair<int, std::string_view>> QuickInitTableControls();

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
  QGroupBox* micr_line_;
  QGroupBox* bar_codes_;
  std::array<QCheckBox*, kExtendedSettingCount> settings_{};
  QCheckBox* sfl_ = nullptr;
  // The check boxes and text edits of the dialog's tables, with their rows.
  std::vector<std::pair<const QiBoxRow*, QCheckBox*>> boxes_;
  std::vector<std::pair<const QiTextRow*, QLineEdit*>> lines_;
  QPushButton* reverse_all_;
  QLabel* custom_notes_;
  QComboBox* title_;
  QLineEdit* description_;
  QPlainTextEdit* notes_;
};

}  // namespace ovitra::ui
