#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/configure_rules.h"
#include "ovitra/config/configure_view.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/switch_encoding.h"
#include "ovitra/document/configuration_document.h"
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
  QComboBox* download_option_;
  QPlainTextEdit* debug_trace_;
  QPushButton* upload_;
  QPushButton* download_;
  QProgressBar* progress_;
  QLabel* status_;
  QLabel* detail_;
  QLineEdit* swa_;
  QLineEdit* swb_;
  QLineEdit* swc_;
  QLineEdit* hw_;
  QLineEdit* swf_;
  QLineEdit* format_code_;
  QLineEdit* tessel_size_;
  QComboBox* comm_mode_;
  std::vector<QCheckBox*> framing_;  // Leading <STX>, Leading <ESC>, <ETX>, <CR>, Trailing <LF>
  QCheckBox* trailing_esc_;
  QCheckBox* data_header_;
  QCheckBox* y_option_;
  QCheckBox* send_after_error_;
  QCheckBox* send_status_;
  QCheckBox* cmc7_;
  QCheckBox* track1_;
  QCheckBox* track2_;
  QCheckBox* track3_;
  QCheckBox* id_card_;
  QCheckBox* card_single_;
  QCheckBox* suppress_micr_;
  QCheckBox* extended_status_;
  QCheckBox* extended_replies_;
  QCheckBox* emf_detect_;
  QCheckBox* progress_messages_;
  QComboBox* enter_key_;
  QGroupBox* wedge_group_;
  QRadioButton* at_;
  QRadioButton* ncr_;
  QGroupBox* keypad_group_;
  QRadioButton* calculator_;
  QRadioButton* telephone_;
  QGroupBox* host_port_;
  QComboBox* baud_;
  QComboBox* data_format_;
  QCheckBox* intercharacter_delay_;
  QCheckBox* cts_dsr_;
  QCheckBox* no_micr_response_;
  QCheckBox* active_rts_;
  QComboBox* invalid_response_;
  QComboBox* micr_scanning_;
  QPushButton* more_options_;
  QPushButton* cancel_;
  QPushButton* ok_;

  // The controls of each row of the visibility table (labels included).
  struct VisibilityRows {
    std::vector<QWidget*> common, swa, tessel_and_cards, host_port, cr_and_lf, wedge, data_header, y_option,
        extended_replies, swf;
  } rows_;
  std::vector<QGroupBox*> option_groups_;  // hidden when none of their controls is shown
};

}  // namespace ovitra::ui
