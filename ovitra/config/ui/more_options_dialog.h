#pragma once

#include <QDialog>
#include <span>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/switch_encoding.h"
#include "ovitra/config/switch_options.h"
#include "ovitra/config/ui/option_controls.h"
#include "ovitra/ports/prompter.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

// More Options (dialog 152) of the image type: SWD, SWE and SWI through option controls,
// the image file name, the ten snippets, the MICR threshold and amp scale, and the
// Document Size Limits and Network Options dialogs. Works on copies; after OK, Switches()
// and Settings() hold what the dialog left (settings that `presence` lacks unchanged).
// The More Options dialog's own controls (its switch texts, groups and buttons); its options
// are the option table's More Options rows.
std::span<const ControlRow* const> MoreOptionsControls();

class CMoreOptionsDlg final : public QDialog {
 public:
  CMoreOptionsDlg(const ImageSwitchTexts& switches, const ExtendedSettingValues& settings,
                  const SettingPresence& presence, Prompter& prompter, QWidget* parent = nullptr);

  const ImageSwitchTexts& Switches() const { return switches_; }
  const ExtendedSettingValues& Settings() const { return settings_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void ShowOptions();
  void OnOptionChanged();
  void ApplyEnablingRule();
  void CommitSnippetEntry();
  void OnSnippetSelected();
  void OnDocSizeLimits();
  void OnNetworkOptions();
  void OnOk();

  ImageSwitchTexts switches_;
  ExtendedSettingValues settings_;
  const SettingPresence& presence_;
  Prompter& prompter_;
  SwitchOptions options_;
  bool showing_ = false;        // controls are being set from the options, not by the user
  bool committing_ = false;     // the snippet list is being changed by a commit
  int snippet_index_ = -1;      // the remembered snippet item
  bool snippet_typed_ = false;  // the user typed in the snippet field since the last commit
  QString snippet_entry_;       // what the user typed there

  QLineEdit* swd_;
  QLineEdit* swe_;
  QLineEdit* swi_;
  QLineEdit* file_name_ = nullptr;
  QComboBox* snippets_ = nullptr;
  QLabel* snippets_label_ = nullptr;
  QLineEdit* threshold_ = nullptr;
  QLineEdit* amp_scale_ = nullptr;
  // The controls of the switch options, as the option table has them.
  std::vector<OptionControls> options_shown_;
  std::vector<QWidget*> network_disables_;  // the port and protocol: nothing to choose over the network
};

}  // namespace ovitra::ui
