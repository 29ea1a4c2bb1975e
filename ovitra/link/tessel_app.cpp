/*
 * Holds the application's state around the reader link: it parses the command line, loads and
 * saves the communication settings with range checks, and keeps the debug trace. The constructor
 * builds the ReaderLink from the app's own settings, services and port numbering. InitInstance
 * applies the command line and the marker file, loads the settings and closes the link, then sets
 * the session's display and capture modes to their starting values.
 */
#include "ovitra/link/tessel_app.h"

#include <fstream>

#include "ovitra/link/reader_link.h"

namespace ovitra {
namespace {

struct SettingRange {
  std::string_view key;
  int min;
  int max;
};

// Each key's allowed range; a key not in this table is never valid.
constexpr SettingRange kRanges[] = {
    {settings_key::kInterfaceType, 0, 2},   {settings_key::kBaudIndex, 0, 9},
    {settings_key::kParityIndex, 0, 3},     {settings_key::kStopBitsIndex, 0, 1},
    {settings_key::kDataBits, 7, 8},        {settings_key::kSerialPortIndex, 0, platform::ComPortNumbering::kMaxNumber},
    {settings_key::kTelephoneKeypad, 0, 1}, {settings_key::kFastExchange, 0, 1},
};

}  // namespace

bool IsValidSetting(std::string_view key, int value) {
  for (const SettingRange& range : kRanges) {
    // The first entry with the key decides; the range is inclusive, so data bits accept only 7 and
    // 8.
    if (range.key == key) return value >= range.min && value <= range.max;
  }
  return false;
}

void CMNDLINE::ParseParam(std::string_view parameter) {
  std::string_view word = parameter;
  // One leading "/" or "-" is stripped and the match is case-sensitive, so "/debug" goes to
  // `other`, with its prefix kept.
  if (!word.empty() && (word.front() == '/' || word.front() == '-')) word.remove_prefix(1);
  if (word == "KONRAV") {
    konrav = true;
  } else if (word == "DEBUG") {
    debug = true;
  } else {
    other.emplace_back(parameter);
  }
}

CMNDLINE ParseCommandLine(const std::vector<std::string>& parameters) {
  CMNDLINE command_line;
  for (const std::string& parameter : parameters) command_line.ParseParam(parameter);
  return command_line;
}

bool KonravMarkerPresent(const std::filesystem::path& directory) {
  // The marker counts as present when the file opens for reading.
  std::ifstream marker(directory / kKonravMarkerFile);
  return marker.is_open();
}

CTesselApp::CTesselApp(platform::SettingsStore& store_in, AppServices services_in)
    : store(store_in),
      port_numbers(store_in),
      services(services_in),
      link_(std::make_unique<ReaderLink>(settings, services, port_numbers)) {}

CTesselApp::~CTesselApp() = default;

bool CTesselApp::PortOpen() const {
  return link_->IsOpen();
}

void CTesselApp::InitInstance(const std::vector<std::string>& parameters,
                              const std::filesystem::path& working_directory) {
  const CMNDLINE command_line = ParseCommandLine(parameters);
  // Either the command-line switch or the marker file turns the mode on.
  konrav_mode = command_line.konrav || KonravMarkerPresent(working_directory);
  debug_mode = command_line.debug;
  LoadSettings();
  // The settings were just loaded, and the serial port was reset to 0 there, so no port from
  // before stays open.
  link_->Close();
  keyboard_capture = false;
  show_space_literally = true;
  read_cards_mode = true;
  micr_type = MicrType::None;
}

void CTesselApp::LoadSettings() {
  const CommunicationSettings defaults;
  const auto read = [this](std::string_view key, std::uint8_t fallback) -> std::uint8_t {
    const auto value = store.ReadInt(settings_key::kGroup, key);
    // A missing value or one outside its range gets the default; the cast happens only after the
    // range check, so it cannot wrap.
    return value && IsValidSetting(key, *value) ? static_cast<std::uint8_t>(*value) : fallback;
  };
  settings.interface_type = read(settings_key::kInterfaceType, defaults.interface_type);
  settings.baud_index = read(settings_key::kBaudIndex, defaults.baud_index);
  settings.parity_index = read(settings_key::kParityIndex, defaults.parity_index);
  settings.stop_bits_index = read(settings_key::kStopBitsIndex, defaults.stop_bits_index);
  settings.data_bits = read(settings_key::kDataBits, defaults.data_bits);
  settings.telephone_keypad = read(settings_key::kTelephoneKeypad, defaults.telephone_keypad);
  settings.fast_exchange = read(settings_key::kFastExchange, defaults.fast_exchange);
  // A port is chosen anew in every run.
  settings.serial_port = 0;
}

bool CTesselApp::SaveSettings() {
  // The serial port is written too, although LoadSettings always resets it.
  store.WriteInt(settings_key::kGroup, settings_key::kInterfaceType, settings.interface_type);
  store.WriteInt(settings_key::kGroup, settings_key::kBaudIndex, settings.baud_index);
  store.WriteInt(settings_key::kGroup, settings_key::kParityIndex, settings.parity_index);
  store.WriteInt(settings_key::kGroup, settings_key::kStopBitsIndex, settings.stop_bits_index);
  store.WriteInt(settings_key::kGroup, settings_key::kDataBits, settings.data_bits);
  store.WriteInt(settings_key::kGroup, settings_key::kSerialPortIndex, settings.serial_port);
  store.WriteInt(settings_key::kGroup, settings_key::kTelephoneKeypad, settings.telephone_keypad);
  store.WriteInt(settings_key::kGroup, settings_key::kFastExchange, settings.fast_exchange);
  // The result reports only whether the store could be flushed; the individual writes are not
  // checked.
  return store.Flush();
}

void CTesselApp::TraceAppend(std::string_view text) {
  if (!debug_mode) return;
  // Only the exact text "CLEAR" empties the trace; nothing is recorded unless debug mode is on.
  if (text == "CLEAR") {
    debug_trace.clear();
  } else {
    debug_trace += text;
  }
}

}  // namespace ovitra
