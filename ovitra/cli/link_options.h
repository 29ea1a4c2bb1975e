#pragma once

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "ovitra/cli/arguments.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/cli/traffic_trace.h"
#include "ovitra/document/json.h"
#include "ovitra/link/device_keyboard_driver.h"
#include "ovitra/link/device_keystrokes.h"
#include "ovitra/ports/keystroke_source.h"
#include "ovitra/link/usb_bridge.h"
#include "platform/reader_keyboard.h"
#include "platform/user_settings.h"

namespace ovitra::cli {

// The transport options of every command that talks to a reader, added to its own.
std::vector<AcceptedOption> WithLinkOptions(std::initializer_list<AcceptedOption> own);

// Help text of the transport options, for the commands' usage.
extern const std::string_view kLinkOptionsHelp;

// The command line's keystrokes: a wedge reader's typed reply comes back on the
// keyboard device the command went to.
class WedgeKeystrokes final : public KeystrokeSource {
 public:
  explicit WedgeKeystrokes(DeviceKeyboardDriver& driver) : driver_(driver) {}
  std::string TakeTyped() override { return driver_.ReadAvailable(); }

 private:
  DeviceKeyboardDriver& driver_;
};

// What a reader command works with: the saved settings (the user's settings; on Linux
// XDG_CONFIG_HOME points them elsewhere), the system's serial ports and wedge device, and the
// application object, with the command line's transport options applied.
class LinkSession {
 public:
  explicit LinkSession(std::ostream& err);
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  CTesselApp& App() { return app_; }
  ConsolePrompter& Prompter() { return prompter_; }

  // Applies --interface, --port, --baud, --parity, --data-bits, --stop-bits, --fast,
  // --keyboard-device and --usb-keyboard over the saved settings, and starts the
  // traffic log of --trace. Returns a sentence for
  // a usage error.
  std::optional<std::string> ApplyOptions(const ParsedArguments& parsed);
  // On USB KB: opens the reader through the card reader library and then its keyboard
  // device, where its answers are typed. False, having said why and what to do, when
  // the reader is there but its keyboard device cannot be read. Without a reader it
  // leaves the saying to the command ("Cannot open USB Port.").
  bool PrepareUsbKeyboard(std::ostream& err);
  // The COM number of a port name (COMn or a device path); a sentence on failure.
  std::optional<int> ResolvePort(std::string_view name, std::string& problem);
  // After a link could not be made: when the serial port itself is the trouble (no
  // permission, held by another program, gone), says so and what to do. Says nothing
  // when the port opens, or on other interfaces.
  void ExplainPortTrouble(std::ostream& err);
  // Saves the settings when --save was given; false (and says why) when that failed.
  bool SaveIfAsked(const ParsedArguments& parsed, std::ostream& err);

 private:
  std::unique_ptr<platform::SettingsStore> store_ = platform::OpenUserSettings();
  SystemClock clock_;
  ConsolePrompter prompter_;
  SystemSerialPortOpener opener_;
  TracingSerialPortOpener tracing_opener_{opener_};
  DeviceKeyboardDriver keyboard_;
  WedgeKeystrokes keystrokes_{keyboard_};
  UsbBridge usb_;
  platform::ReaderKeyboard usb_keyboard_;
  DeviceKeystrokes usb_keystrokes_{usb_keyboard_};
  std::string usb_keyboard_path_;  // empty: found by the readers' vendor ID
  // With --trace every interface's traffic goes through these.
  TracingKeyboardDriver tracing_keyboard_{keyboard_};
  TracingKeystrokes tracing_keystrokes_{&keystrokes_};
  TracingUsbTransport tracing_usb_{usb_};
  bool traced_ = false;
  CTesselApp app_;
};

// "COM3 (/dev/ttyUSB0), 19200 baud, 7 data bits, even parity, 1 stop bit".
std::string DescribeSerialLine(CTesselApp& app, const CommunicationSettings& settings);
// The link as JSON: {"interface", "port", "path", "baud", "data_bits", "parity", "stop_bits"}.
json::Value LinkJson(CTesselApp& app, const CommunicationSettings& settings);

}  // namespace ovitra::cli
