#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "ovitra/config/configure_rules.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/switch_encoding.h"
#include "ovitra/config/ui/option_controls.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/link/tessel_app.h"
#include "platform/serial_ports.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

class ExchangeWorker;

// The Configure dialog's own controls (its buttons, switch texts, groups and status lines),
// in the order it builds them; its options are the option table's Configure rows.
std::span<const ControlRow* const> ConfigureControls();

// Configure (dialog 140): one reader configuration, edited through option controls that
// are packed into its switch texts, uploaded from and downloaded to the reader. It works
// on its own copy; the caller takes Configuration() back when it ends with OK. While it
// is open the switch texts and the format code live in their controls.
class CDialogConfigure final : public QDialog, private ConfigureView {
 public:
  // `list_ports` gives the system's serial ports for Communication Setup.
  CDialogConfigure(CTesselApp& app, ReaderConfiguration configuration, ConfigurationDocument& document,
                   std::function<std::vector<platform::SerialPortInfo>()> list_ports, QWidget* parent = nullptr);

  const ReaderConfiguration& Configuration() const { return configuration_; }

  void accept() override;
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Rebuild();
  void ApplyVisibility();
  void ShowTesselSize();
  void ShowOptions();
  void TakeOptions();
  void ApplyDisplay(const SwitchDisplay& display);
  void Decode();
  void OnOptionChanged(bool framing);
  void OnSwfOptionChanged();
  void OnTypeChosen(int index);
  void ProbeReader();
  bool CheckFormatCode();
  void ApplyTesselFormatRule();
  void OnUpload();
  void OnDownload();
  // Runs an upload or download on the worker thread with the controls disabled but Cancel.
  void RunTransfer(const std::function<void(ConfigureView&)>& transfer);
  void SetBusy(bool busy);
  void OnDesignTessel();
  void OnEditTessel();
  void OnReadTesselString();
  void OnMoreOptions();
  void OnComSetup();

  // ConfigureView
  void ShowStatus(std::string_view text) override;
  void ShowDetail(std::string_view text) override;
  void ShowProgress(bool visible) override;
  void SetProgressPosition(int position) override;
  MicrType SelectedMicrType() const override;
  void SelectMicrType(MicrType type) override;
  SwitchTexts ShownSwitchTexts() const override;
  void ShowSwitchTexts(const SwitchTexts& texts) override;
  std::string ShownFormatCode() const override;
  void ShowFormatCode(std::string_view code) override;
  void ShowLastSource(std::string_view source) override;
  void SetTrailingLfLabel(std::string_view label) override;
  void ShowDebugTrace(std::string_view trace) override;
  void RebuildForType(MicrType type) override;

  CTesselApp& app_;
  ReaderConfiguration configuration_;
  ConfigurationDocument& document_;
  std::function<std::vector<platform::SerialPortInfo>()> list_ports_;
  SwitchOptions options_;
  ExchangeWorker* worker_;  // runs uploads and downloads; a child of the dialog
  bool busy_ = false;

  // Everything an upload or download disables: the controls, and the buttons below the status lines.
  QWidget* controls_;
  QWidget* buttons_;
  QComboBox* type_;
  QLineEdit* last_source_;
  QPlainTextEdit* debug_trace_;
  QProgressBar* progress_;
  QLabel* status_;
  QLabel* detail_;
  QLineEdit* swa_;
  QLineEdit* swb_;
  QLineEdit* swc_;
  QLineEdit* hw_;
  QLineEdit* swf_;
  QComboBox* download_option_;
  QLineEdit* format_code_;
  QLineEdit* tessel_size_;
  QLabel* tessel_size_label_;
  QPushButton* cancel_;
  QPushButton* ok_;

  // The controls of the dialog's options, as the option table has them.
  std::vector<OptionControls> options_shown_;  // the switch options ShowOptions and TakeOptions map
  QCheckBox* trailing_lf_ = nullptr;
  QWidget* keypad_group_ = nullptr;

  // Every control whose visibility follows the MICR type, with its row.
  struct ShownRow {
    std::vector<QWidget*> widgets;
    std::string_view shown;
    std::array<int, 3> needs;
  };
  std::vector<ShownRow> shown_rows_;
  std::vector<QWidget*> option_groups_;  // hidden when none of their controls is shown
};

}  // namespace ovitra::ui
