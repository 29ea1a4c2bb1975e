#pragma once

#include <QObject>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/app/ui/gui_clock.h"
#include "ovitra/app/ui/keyboard_capture.h"
#include "ovitra/app/ui/qt_prompter.h"
#include "ovitra/document/recent_file_list.h"
#include "ovitra/link/device_keyboard_driver.h"
#include "platform/serial_ports.h"

namespace ovitra::ui {

class CMainFrame;
class CTesselDoc;
class CTesselView;

// What the program reaches the outside world through; null members get the
// program's own (the system's serial ports, the keyboard-wedge device of the settings,
// message boxes, and the system's port list with the devices OVITRA_SERIAL_PORTS names).
struct ProgramParts {
  SerialPortOpener* serial = nullptr;
  KeyboardDriver* keyboard = nullptr;
  UsbTransport* usb = nullptr;
  Prompter* prompter = nullptr;
  std::function<std::vector<platform::SerialPortInfo>()> list_ports;
  // "-p" prints into this PDF file instead of on the default printer.
  std::filesystem::path print_to_pdf;
};

// The window program: the application object with the platform services of a desktop
// session, the document, the main frame and the application's commands.
class OvitraProgram final : public QObject {
 public:
  explicit OvitraProgram(platform::SettingsStore& store, ProgramParts parts = {});
  ~OvitraProgram() override;

  // Start-up: the command line and the KONRAV marker, the settings, then the window with
  // an empty document or the one the command line names. False when that document
  // cannot be opened (the program then ends).
  bool Start(const std::vector<std::string>& parameters, const std::filesystem::path& working_directory);
  // The command line asked to print its document ("-p FILE" or "/p FILE"): the program
  // then prints it with PrintDocument and ends without opening any window; its messages
  // go to the error stream instead of message boxes.
  bool PrintRequested() const { return print_requested_; }
  // Prints the document on the default printer and writes to out where the pages went;
  // false, after saying why, when it could not.
  bool PrintDocument(std::ostream& out);
  // Exit: writes the seven communication settings; false when they could not be stored.
  bool Shutdown();

  CTesselApp& App() { return app_; }
  CMainFrame& Frame() { return *frame_; }
  CTesselDoc& Document() { return *document_; }
  CTesselView& View() { return *view_; }
  std::vector<platform::SerialPortInfo> SystemPorts() const { return list_ports_(); }

  void OnAppAbout();
  void OnAsciiTable();
  void OnCommunicationSetup();
  void OnCommunicateWithMicr();
  // The document's Configure command: the dialog on a copy, taken back on OK.
  void OnConfigure();

 private:
  static AppServices Services(ProgramParts& parts, GuiClock& clock, Prompter& prompter,
                              SystemSerialPortOpener& serial, DeviceKeyboardDriver& keyboard,
                              KeyboardCapture& capture);
  void OpenFiles(const QStringList& paths);

  // While the program only prints: each message on the error stream, each question
  // answered No or Cancel, as no one is there to answer it.
  class ErrorStreamPrompter final : public Prompter {
   public:
    PromptAnswer Show(std::string_view text, PromptButtons buttons) override;
    // The cause on the next line.
    PromptAnswer ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                               PromptButtons buttons) override;
  };

  // Message boxes while the window program runs; the error stream while it only prints.
  class RoutedPrompter final : public Prompter {
   public:
    PromptAnswer Show(std::string_view text, PromptButtons buttons) override { return target->Show(text, buttons); }
    PromptAnswer ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                               PromptButtons buttons) override {
      return target->ShowWithCause(text, cause, severity, buttons);
    }
    Prompter* target = nullptr;
  };

  GuiClock clock_;
  QtPrompter qt_prompter_;
  ErrorStreamPrompter error_stream_prompter_;
  RoutedPrompter prompter_;
  bool own_prompter_;
  std::filesystem::path print_to_pdf_;
  SystemSerialPortOpener system_serial_;
  DeviceKeyboardDriver device_keyboard_;  // writes wedge commands; the typed replies come through capture_
  KeyboardCapture capture_;
  std::function<std::vector<platform::SerialPortInfo>()> list_ports_;
  CTesselApp app_;
  RecentFileList recent_;
  std::unique_ptr<CMainFrame> frame_;
  CTesselDoc* document_ = nullptr;
  CTesselView* view_ = nullptr;
  bool print_requested_ = false;
};

}  // namespace ovitra::ui
