/*
 * Turns the command line's transport options into the application's communication settings and
 * wires up the objects a reader command talks through. LinkSession builds everything from the
 * saved settings in its constructor. A command then calls ApplyOptions to lay the given options
 * over those settings, PrepareUsbKeyboard to switch the keystroke source for a USB reader, and
 * SaveIfAsked to store the settings under --save; ExplainPortTrouble is for after a serial link
 * has failed. ApplyOptions comes before PrepareUsbKeyboard, which reads the interface type and
 * whether --trace swapped the services for tracing wrappers. DescribeSerialLine and LinkJson
 * report a settings set as text or JSON, and they share the parity names with the parser.
 */
#include "ovitra/cli/link_options.h"

#include <filesystem>
#include <ostream>

#include "ovitra/link/exchange.h"
#include "ovitra/link/linked_dravik.h"
#include "platform/device_access.h"

namespace ovitra::cli {
namespace {

// Each entry is a long name, no short letter, and whether the option takes a value; --save and
// --fast are the only flags among them.
constexpr AcceptedOption kLinkOptions[] = {
    {"port", '\0', true},      {"baud", '\0', true},      {"parity", '\0', true},          {"data-bits", '\0', true},
    {"stop-bits", '\0', true}, {"interface", '\0', true}, {"keyboard-device", '\0', true}, {"save", '\0', false},
    {"usb-keyboard", '\0', true}, {"trace", '\0', true}, {"fast", '\0', false},
};

// The USB vendor ID of the readers the card reader library opens (its default).
constexpr std::uint16_t kUsbReaderVendorId = 0x3E7A;

// Indexed by the settings' parity index, so this order (none, odd, even, mark) is the stored
// numbering; the parser and both reports rely on it.
constexpr std::string_view kParityNames[] = {"none", "odd", "even", "mark"};

// Maps a full name or its upper-case initial to the parity index by exact match: "even" or "E"
// gives 2, while "e" and "Even" give nothing.
std::optional<std::uint8_t> ParityIndex(std::string_view text) {
  for (std::uint8_t i = 0; i < 4; ++i) {
    if (text == kParityNames[i] || (text.size() == 1 && text[0] == "NOEM"[i])) return i;
  }
  return std::nullopt;
}

}  // namespace

const std::string_view kLinkOptionsHelp =
    "Link options (default: the saved settings; given values are saved only with --save):\n"
    "  --interface I       rs232, wedge or usb (a USB reader in keyboard mode)\n"
    "  --port P            COMn (see `ovitra-cli ports`) or a device path such as /dev/ttyUSB0\n"
    "  --baud B            300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200\n"
    "  --parity P          none, odd, even or mark\n"
    "  --data-bits D       7 or 8\n"
    "  --stop-bits S       1 or 2\n"
    "  --keyboard-device F the keyboard-wedge device the reader's commands go to\n"
    "  --usb-keyboard F    the USB reader's keyboard device (/dev/input/eventN), where it\n"
    "                      types its answers; found by the reader's vendor ID when not given\n"
    "  --fast              fast exchange: read each reply as it arrives and go on once it is\n"
    "                      complete; the fixed pauses of the reader protocol stay as upper\n"
    "                      bounds (default: the saved setting, normally the fixed pauses)\n"
    "  --save              keep the given values as the saved settings\n"
    "  --trace FILE        write every byte sent to and received from the reader to FILE,\n"
    "                      with times and directions and the passwords masked (the\n"
    "                      README describes the format)\n"
#ifdef _WIN32
    "Settings live in the registry under HKEY_CURRENT_USER\\Software\\Local AppWizard-Generated\n"
    "Applications\\Ovitra. This build configures one reader per command: give --port once\n"
    "(several readers at once need the Linux build, which starts a process per reader).\n";
#else
    "Settings live under $XDG_CONFIG_HOME (default ~/.config); point it elsewhere to keep\n"
    "a run apart from them.\n";
#endif

// Puts the command's own options first and the link options after them, keeping the order of each;
// the list is built anew on each call.
std::vector<AcceptedOption> WithLinkOptions(std::initializer_list<AcceptedOption> own) {
  std::vector<AcceptedOption> accepted(own);
  accepted.insert(accepted.end(), std::begin(kLinkOptions), std::end(kLinkOptions));
  return accepted;
}

// Members are built in declaration order and app_ is declared last, so the store, clock, prompter,
// tracing opener, keyboard, keystroke source and USB bridge it is handed already exist. The
// services start untraced; ApplyOptions may point some of them at tracing wrappers.
LinkSession::LinkSession(std::ostream& err)
    : prompter_(err, PromptAnswer::No),
      usb_(LinkedDravikExports()),
      app_(*store_, AppServices{clock_, prompter_, tracing_opener_, &keyboard_, &keystrokes_, &usb_}) {
  // The saved settings are loaded first so that the stored port number read next overrides the
  // port LoadSettings chose; a stored number that fails IsValidSetting is ignored and
  // LoadSettings' port stays.
  app_.LoadSettings();
  // The command line keeps using the port saved last; the window program chooses anew.
  if (const auto port = store_->ReadInt(settings_key::kGroup, settings_key::kSerialPortIndex);
      port && IsValidSetting(settings_key::kSerialPortIndex, *port)) {
    app_.settings.serial_port = static_cast<std::uint8_t>(*port);
  }
  // The wedge keyboard device is stored in the wedge group, apart from the communication settings,
  // and falls back to the platform default when none is saved.
  keyboard_.SetPath(store_->ReadString(settings_key::kWedgeGroup, settings_key::kKeyboardDevice)
                        .value_or(platform::kDefaultKeyboardDevice));
}

// Checks in this order: a name starting with '/' must exist, the name must map to a COM number,
// and that number must have a known device path. problem is written only when nullopt is returned.
std::optional<int> LinkSession::ResolvePort(std::string_view name, std::string& problem) {
  // A path that names nothing gets no COM number to remember it by.
  if (name.starts_with('/') && !std::filesystem::exists(std::filesystem::path(name))) {
    problem = "there is no device " + std::string(name) + "; `ovitra-cli ports` lists the serial ports";
    return std::nullopt;
  }
  const auto number = app_.port_numbers.NumberForName(name);
  if (!number) {
    problem =
        "unknown port name \"" + std::string(name) +
        "\": give COMn (n from 1 to 99) or a device path such as /dev/ttyUSB0; `ovitra-cli ports` lists the ports";
    return std::nullopt;
  }
  // A COMn that the numbering accepts but has no path for, such as a COM42 never seen here, is
  // refused rather than stored.
  if (!app_.port_numbers.PathFor(*number)) {
    problem = platform::ComName(*number) +
              " is not a port this computer has seen; `ovitra-cli ports` lists the known ports, or give a device path";
    return std::nullopt;
  }
  return number;
}

// Lays each given option over app_.settings and returns the first error sentence. Options are
// handled in this fixed order, not the command line's order. Settings changed before an error stay
// changed in app_.settings, and nothing is saved here.
std::optional<std::string> LinkSession::ApplyOptions(const ParsedArguments& parsed) {
  CommunicationSettings& s = app_.settings;
  if (const auto value = parsed.Value("interface")) {
    if (*value == "rs232") {
      s.interface_type = kInterfaceRs232;
    } else if (*value == "wedge") {
      s.interface_type = kInterfaceWedge;
    } else if (*value == "usb") {
      s.interface_type = kInterfaceUsbKb;
    } else {
      return "--interface takes rs232, wedge or usb, not \"" + *value + "\"";
    }
  }
  // Every port given is resolved (and numbered) in order; the last one is used.
  for (const std::string& value : parsed.Values("port")) {
    std::string problem;
    const auto number = ResolvePort(value, problem);
    if (!number) return problem;
    s.serial_port = static_cast<std::uint8_t>(*number);
  }
  if (const auto value = parsed.Value("baud")) {
    std::optional<std::uint8_t> index;
    // Tries the ten baud indices and keeps the one whose rate prints as the given text, so "19200"
    // matches but "19200.0" or " 19200" does not.
    for (std::uint8_t i = 0; i < 10; ++i) {
      if (*value == std::to_string(*BaudRateForIndex(i))) index = i;
    }
    if (!index)
      return "--baud takes 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600 or 115200, not \"" + *value + "\"";
    s.baud_index = *index;
  }
  if (const auto value = parsed.Value("parity")) {
    const auto index = ParityIndex(*value);
    if (!index) return "--parity takes none, odd, even or mark, not \"" + *value + "\"";
    s.parity_index = *index;
  }
  if (const auto value = parsed.Value("data-bits")) {
    if (*value != "7" && *value != "8") return "--data-bits takes 7 or 8, not \"" + *value + "\"";
    // Data bits are stored as the number itself, while stop bits below are stored as index 0 for 1
    // and 1 for 2; DescribeSerialLine and LinkJson read both back in these forms.
    s.data_bits = static_cast<std::uint8_t>(*value == "7" ? 7 : 8);
  }
  if (const auto value = parsed.Value("stop-bits")) {
    if (*value != "1" && *value != "2") return "--stop-bits takes 1 or 2, not \"" + *value + "\"";
    s.stop_bits_index = static_cast<std::uint8_t>(*value == "1" ? 0 : 1);
  }
  // This only switches fast exchange on; without --fast the saved value stays, so this function
  // never turns it off.
  if (parsed.Has("fast")) s.fast_exchange = 1;
  if (const auto value = parsed.Value("keyboard-device")) keyboard_.SetPath(*value);
  // An empty value leaves the path empty, which PrepareUsbKeyboard treats as not given, and it
  // then searches by vendor ID.
  if (const auto value = parsed.Value("usb-keyboard")) usb_keyboard_path_ = *value;
  if (const auto value = parsed.Value("trace")) {
    // One trace object is shared by all four wrappers, so every interface's bytes land in one file
    // in the order they pass. The opener wrapper has been in the services since the constructor;
    // the other three services are pointed at their wrappers here.
    auto trace = std::make_shared<TrafficTrace>(*value);
    if (!trace->IsOpen()) return "--trace: cannot write \"" + *value + "\"; check that its folder exists and is writable";
    tracing_opener_.SetTrace(trace);
    tracing_keyboard_.SetTrace(trace);
    tracing_keystrokes_.SetTrace(trace);
    tracing_usb_.SetTrace(trace);
    app_.services.keyboard = &tracing_keyboard_;
    app_.services.keystrokes = &tracing_keystrokes_;
    app_.services.usb = &tracing_usb_;
    // PrepareUsbKeyboard reads this to decide where the USB keystroke source is plugged in.
    traced_ = true;
  }
  return std::nullopt;
}

// Off USB KB this returns true at once. The keystroke source is switched before the reader is
// opened, so the command reads from the USB keyboard source even when the reader turns out to be
// absent.
bool LinkSession::PrepareUsbKeyboard(std::ostream& err) {
  if (app_.settings.interface_type != kInterfaceUsbKb) return true;
  // With a trace, the tracing wrapper stays the service and gets the USB source as its inner one,
  // so typed answers still reach the log; without a trace, the service is replaced outright.
  if (traced_) {
    tracing_keystrokes_.SetInner(&usb_keystrokes_);
  } else {
    app_.services.keystrokes = &usb_keystrokes_;
  }
  // With no reader this returns true, so the command goes on and reports the failed link itself.
  if (!usb_.EnsureConnected()) return true;
  std::string path = usb_keyboard_path_;
  // When several keyboard devices match the vendor ID, the first one listed is taken.
  if (path.empty()) {
    const std::vector<std::string> found = platform::KeyboardDevicesOfVendor(kUsbReaderVendorId);
    if (found.empty()) {
      err << "The USB reader's keyboard device, where it types its answers, was not found (no /dev/input/event* of "
             "vendor 3e7a is a keyboard); name it with --usb-keyboard /dev/input/eventN.\n";
      return false;
    }
    path = found.front();
  }
  // Open returns a sentence on failure and nothing on success.
  if (const auto problem = usb_keyboard_.Open(path)) {
    err << *problem << '\n';
    return false;
  }
  return true;
}

// Acts only for RS232 with a port number that has a known path: it probes that device and prints
// one hint for each failure kind, and nothing when the device is usable.
void LinkSession::ExplainPortTrouble(std::ostream& err) {
  if (app_.settings.interface_type != kInterfaceRs232) return;
  const auto path = app_.port_numbers.PathFor(app_.settings.serial_port);
  if (!path) return;
  const platform::DeviceAccess access = platform::ProbeDeviceAccess(*path);
  switch (access.kind) {
    case platform::DeviceAccess::Kind::kNoPermission:
      err << "You may not open " << *path << ": it belongs to the group \"" << access.group
          << "\", which may use it. Add yourself to that group with `sudo usermod -aG " << access.group
          << " $USER`, then log out and in again (or start a shell with `newgrp " << access.group << "`).\n";
      break;
    case platform::DeviceAccess::Kind::kBusy: {
      err << *path << " is held by another program";
      // Holders are listed as " (a, b)"; with none, the parentheses are left out and the sentence
      // goes straight on to "; close it...".
      for (std::size_t i = 0; i < access.holders.size(); ++i) err << (i == 0 ? " (" : ", ") << access.holders[i];
      err << (access.holders.empty() ? "" : ")") << "; close it, or stop its use of the port, and try again.\n";
      break;
    }
    case platform::DeviceAccess::Kind::kNotFound:
      err << "There is no device " << *path
          << " now; check that the adapter is plugged in. `ovitra-cli ports` lists the serial ports.\n";
      break;
    case platform::DeviceAccess::Kind::kOther:
      err << *path << " cannot be opened: " << access.detail << ".\n";
      break;
    case platform::DeviceAccess::Kind::kUsable:
      break;
  }
}

// Without --save this returns true and writes nothing.
bool LinkSession::SaveIfAsked(const ParsedArguments& parsed, std::ostream& err) {
  if (!parsed.Has("save")) return true;
  // The keyboard device is written on its own because it lives in the wedge group, not among the
  // settings SaveSettings writes; it is written before SaveSettings, whatever SaveSettings then
  // returns.
  if (const auto value = parsed.Value("keyboard-device")) {
    store_->WriteString(settings_key::kWedgeGroup, settings_key::kKeyboardDevice, *value);
  }
  if (!app_.SaveSettings()) {
    err << "The settings could not be saved; check that " << platform::kUserSettingsPlace << " is writable.\n";
    return false;
  }
  return true;
}

// Builds the line piece by piece. The device path appears in parentheses only when the port number
// has one, and an unknown baud index or a parity index of 4 or more shows as "?". Any stop-bits
// index other than 0 reads as 2 stop bits.
std::string DescribeSerialLine(CTesselApp& app, const CommunicationSettings& settings) {
  std::string text = platform::ComName(settings.serial_port);
  if (const auto path = app.port_numbers.PathFor(settings.serial_port)) text += " (" + *path + ")";
  const auto baud = BaudRateForIndex(settings.baud_index);
  text += ", " + (baud ? std::to_string(*baud) : std::string("?")) + " baud, " + std::to_string(settings.data_bits) +
          " data bits, " + std::string(settings.parity_index < 4 ? kParityNames[settings.parity_index] : "?") +
          " parity, " + (settings.stop_bits_index == 0 ? "1 stop bit" : "2 stop bits");
  return text;
}

// Values that cannot be named become JSON null: an interface type of 3 or more, port 0, an unknown
// baud index, or a parity index of 4 or more. stop_bits reads index 0 as 1 and any other index as
// 2.
json::Value LinkJson(CTesselApp& app, const CommunicationSettings& settings) {
  json::Value link = json::Value::MakeObject();
  const std::string_view interfaces[] = {"rs232", "wedge", "usb"};
  link["interface"] = settings.interface_type < 3 ? json::Value(interfaces[settings.interface_type]) : json::Value();
  link["port"] = settings.serial_port != 0 ? json::Value(platform::ComName(settings.serial_port)) : json::Value();
  link["path"] = app.port_numbers.PathFor(settings.serial_port);
  const auto baud = BaudRateForIndex(settings.baud_index);
  link["baud"] = baud ? json::Value(static_cast<int>(*baud)) : json::Value();
  link["data_bits"] = static_cast<int>(settings.data_bits);
  link["parity"] = settings.parity_index < 4 ? json::Value(kParityNames[settings.parity_index]) : json::Value();
  link["stop_bits"] = settings.stop_bits_index == 0 ? 1 : 2;
  return link;
}

}  // namespace ovitra::cli
