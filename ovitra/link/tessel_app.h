#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/ports/clock.h"
#include "ovitra/ports/prompter.h"
#include "ovitra/config/micr_type.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/ports/keyboard_driver.h"
#include "ovitra/ports/keystroke_source.h"
#include "ovitra/ports/serial_port_opener.h"
#include "ovitra/link/usb_transport.h"
#include "platform/com_port_numbering.h"
#include "platform/serial_line.h"
#include "platform/settings_store.h"

namespace ovitra {

class ReaderLink;

inline constexpr std::uint8_t kInterfaceRs232 = 0;
inline constexpr std::uint8_t kInterfaceWedge = 1;
inline constexpr std::uint8_t kInterfaceUsbKb = 2;

// The communication settings, as the settings group "data" keeps them.
struct CommunicationSettings {
  std::uint8_t interface_type = kInterfaceRs232;  // 0 RS232, 1 Wedge, 2 USB KB
  std::uint8_t baud_index = 5;                    // 0-9: 300 ... 115200 baud
  std::uint8_t parity_index = 0;                  // 0 None, 1 Odd, 2 Even, 3 Mark
  std::uint8_t stop_bits_index = 0;               // 0 one, 1 two
  std::uint8_t data_bits = 8;                     // 7 or 8
  std::uint8_t serial_port = 0;                   // n of COMn, 1-99; 0 = none chosen
  std::uint8_t telephone_keypad = 0;              // NCR_TEL_KB: remap wedge digits when 1
  std::uint8_t fast_exchange = 0;                 // 1: read replies as they arrive (reader_link.h)

  bool operator==(const CommunicationSettings&) const = default;
};

namespace settings_key {
inline constexpr std::string_view kGroup = "data";
inline constexpr std::string_view kInterfaceType = "INTERFACE_TYPE";
inline constexpr std::string_view kBaudIndex = "BAUD_INDEX";
inline constexpr std::string_view kParityIndex = "PARITY_INDEX";
inline constexpr std::string_view kStopBitsIndex = "STOP_BITS_INDEX";
inline constexpr std::string_view kDataBits = "DATA_BITS";
inline constexpr std::string_view kSerialPortIndex = "SERIAL_PORT_INDEX";
inline constexpr std::string_view kTelephoneKeypad = "NCR_TEL_KB";
inline constexpr std::string_view kFastExchange = "FAST_EXCHANGE";
// The keyboard-wedge device (group "wedge"): where commands are written and
// typed replies are read; empty or missing means none.
inline constexpr std::string_view kWedgeGroup = "wedge";
inline constexpr std::string_view kKeyboardDevice = "KEYBOARD_DEVICE";
}  // namespace settings_key

// Whether each value lies in the range the settings tables define.
bool IsValidSetting(std::string_view key, int value);

// The command line: each parameter, after one leading "/" or "-", is compared in full
// and case-sensitively with "KONRAV" and "DEBUG"; everything else is the program's own
// (a document to open and so on) and kept as given.
struct CMNDLINE {
  bool konrav = false;
  bool debug = false;
  std::vector<std::string> other;

  void ParseParam(std::string_view parameter);
};
CMNDLINE ParseCommandLine(const std::vector<std::string>& parameters);

inline constexpr std::string_view kKonravMarkerFile = "KONRAV.TXT";
// True when the marker file opens for reading in the directory; its content is not read.
bool KonravMarkerPresent(const std::filesystem::path& directory);

// The platform services the application uses; the caller owns them and keeps them
// alive as long as the application. keyboard, keystrokes and usb may be null (no such
// transport on this platform or in this program).
struct AppServices {
  Clock& clock;
  Prompter& prompter;
  SerialPortOpener& serial;
  KeyboardDriver* keyboard = nullptr;
  KeystrokeSource* keystrokes = nullptr;
  UsbTransport* usb = nullptr;
};

// The application object: the communication settings and the run-time state every
// reader operation consults, and the reader link that owns the open port. One per run
// of a program; code receives it by reference (tests make as many as they like).
class CTesselApp {
 public:
  CTesselApp(platform::SettingsStore& store, AppServices services);
  ~CTesselApp();
  CTesselApp(const CTesselApp&) = delete;
  CTesselApp& operator=(const CTesselApp&) = delete;

  // Start-up: the command line, the KONRAV marker in the working directory, then the
  // settings. No port is opened.
  void InitInstance(const std::vector<std::string>& parameters, const std::filesystem::path& working_directory);
  // Reads the settings; a missing or out-of-range value gets its default, and the
  // serial port number starts at 0 whatever is stored.
  void LoadSettings();
  // Writes the settings; false when they could not be stored.
  bool SaveSettings();

  // Appends to the debug trace in debug mode ("CLEAR" empties it); else does nothing.
  void TraceAppend(std::string_view text);

  // The connection to the reader, with the open port.
  ReaderLink& Link() { return *link_; }
  // True while a serial port or keyboard device is open.
  bool PortOpen() const;

  CommunicationSettings settings;

  MicrType micr_type = MicrType::None;
  bool debug_mode = false;
  std::string debug_trace;
  bool konrav_mode = false;
  bool keyboard_capture = false;
  std::string capture_text;
  bool show_space_literally = true;
  bool read_cards_mode = true;
  SettingPresence presence;

  platform::SettingsStore& store;
  platform::ComPortNumbering port_numbers;
  AppServices services;

 private:
  std::unique_ptr<ReaderLink> link_;
};

}  // namespace ovitra
