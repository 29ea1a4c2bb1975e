#pragma once

#include <initializer_list>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/app/tessel_app.h"
#include "ovitra/cli/arguments.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/cli/device_keyboard.h"
#include "platform/qt/qsettings_store.h"

namespace ovitra::cli {

// The transport options of every command that talks to a reader, added to its own.
std::vector<OptionSpec> WithLinkOptions(std::initializer_list<OptionSpec> own);

// Help text of the transport options, for the commands' usage.
extern const std::string_view kLinkOptionsHelp;

// What a reader command works with: the saved settings (QSettings; XDG_CONFIG_HOME
// points them elsewhere), the system's serial ports and wedge device, and the
// application object, with the command line's transport options applied.
class LinkSession {
 public:
  explicit LinkSession(std::ostream& err);
  LinkSession(const LinkSession&) = delete;
  LinkSession& operator=(const LinkSession&) = delete;

  CTesselApp& App() { return app_; }
  ConsolePrompter& Prompter() { return prompter_; }

  // Applies --interface, --port, --baud, --parity, --data-bits, --stop-bits and
  // --keyboard-device over the saved settings. Returns a sentence for a usage error.
  std::optional<std::string> ApplyOptions(const ParsedArguments& parsed);
  // The COM number of a port name (COMn or a device path); a sentence on failure.
  std::optional<int> ResolvePort(std::string_view name, std::string& problem);
  // Saves the settings when --save was given; false (and says why) when that failed.
  bool SaveIfAsked(const ParsedArguments& parsed, std::ostream& err);

 private:
  platform::QSettingsStore store_;
  SystemClock clock_;
  ConsolePrompter prompter_;
  SystemSerialPortOpener opener_;
  DeviceKeyboard keyboard_;
  CTesselApp app_;
};

// "COM3 (/dev/ttyUSB0), 19200 baud, 7 data bits, even parity, 1 stop bit".
std::string DescribeSerialLine(CTesselApp& app, const CommunicationSettings& settings);

}  // namespace ovitra::cli
