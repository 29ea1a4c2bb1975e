#pragma once

#include <QDialog>
#include <functional>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/auto_detect.h"
#include "platform/serial_ports.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace ovitra::ui {

class ExchangeWorker;

// The id of the "Fast exchange" check box, saved with the communication settings.
inline constexpr int kFastExchangeId = 1400;

// Communication Setup (dialog 131): the interface and serial line settings, with Test,
// Auto Detect RS232 Parameters and Reset USBKB Port. The interface radio buttons act on
// the application at once; the rest is applied by OK (and, for its run only, by Test).
// Test and Auto Detect run on a worker thread; while one runs, Cancel (and Stop Detect)
// stop it after the command in flight and the dialog stays open. Each port is listed as
// COMn; its device path and /dev/serial/by-id name stand beside the number in the opened
// list and under it for the chosen port.
class CComDialog final : public QDialog, private DetectView {
 public:
  // `system_ports` lists the serial ports the system knows.
  CComDialog(CTesselApp& app, std::vector<platform::SerialPortInfo> system_ports, QWidget* parent = nullptr);

  void done(int result) override;
  // True while Auto Detect runs.
  bool Detecting() const { return detecting_; }

 private:
  void OnInterface(std::uint8_t interface_type);
  CommunicationSettings Chosen() const;
  void OnTest();
  void OnResetUsb();
  void OnAutoDetect();
  void SetBusy(bool busy, QWidget* keep_enabled);
  // Asks a running test or search to stop after the command in flight.
  void StopRunning();
  void SelectPort(int number);
  void ShowPortDevice();

  // DetectView
  void SetStatus(std::string_view text) override;
  void SetProgress(int percent) override;
  void ShowPort(int port_number) override;
  bool CancelRequested() override;

  CTesselApp& app_;
  ExchangeWorker* worker_;  // runs Test and Auto Detect; a child of the dialog
  SerialPortList ports_;
  bool detecting_ = false;
  bool cancel_ = false;
  bool usb_chosen_ = false;

  QRadioButton* rs232_;
  QRadioButton* wedge_;
  QRadioButton* usb_;
  QPushButton* reset_usb_;
  QLabel* status_;
  QProgressBar* progress_;
  QPushButton* detect_;
  QComboBox* port_;
  QLabel* port_device_;  // the chosen port's device path and stable name
  QComboBox* baud_;
  QComboBox* parity_;
  QRadioButton* stop1_;
  QRadioButton* stop2_;
  QRadioButton* data7_;
  QRadioButton* data8_;
  QCheckBox* keypad_;
  QCheckBox* fast_;
  QPushButton* cancel_button_;
  std::vector<QWidget*> controls_;  // everything a long operation disables
};

}  // namespace ovitra::ui
