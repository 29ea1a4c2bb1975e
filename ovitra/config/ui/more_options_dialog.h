#pragma once

#include <QDialog>

#include "ovitra/ports/prompter.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/switch_encoding.h"
#include "ovitra/config/switch_options.h"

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
  QComboBox* aux_baud_;
  QComboBox* aux_format_;
  QCheckBox* aux_delay_;
  QCheckBox* aux_cts_;
  QGroupBox* port_group_;
  QRadioButton* host_;
  QRadioButton* aux_;
  QRadioButton* rs232_;
  QRadioButton* network_;
  QLabel* protocol_label_;
  QComboBox* protocol_;
  QLineEdit* file_name_;
  QCheckBox* auto_send_;
  QCheckBox* auto_save_;
  QComboBox* output_port_;
  QComboBox* image_type_;
  QRadioButton* dpi100_;
  QRadioButton* dpi200_;
  QRadioButton* dpi300_;
  QComboBox* snippets_;
  QLineEdit* threshold_;
  QLineEdit* amp_scale_;
};

}  // namespace ovitra::ui
