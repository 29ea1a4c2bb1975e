#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/connections/connection.h"
#include "dravik/connections/connection_module.h"
#include "dravik/connections/hid_bus.h"
#include "dravik/connections/hid_connection.h"
#include "dravik/connections/known_devices.h"
#include "dravik/connections/library_settings.h"
#include "dravik/connections/serial_connection.h"

namespace dravik {

// The Bluetooth LE connection module, looked for in the module directory.
#ifdef _WIN32
inline constexpr const char* kBluetoothModuleName = "DravikBLE.DLL";
#else
inline constexpr const char* kBluetoothModuleName = "DravikBLE.so";
#endif
// The device list is kept in 4096 bytes with its terminator; entries that no longer fit
// are left out of the list and the map.
inline constexpr std::size_t kDeviceListLimit = 4095;

struct DeviceListing {
  std::string list;                         // entry texts separated by ","
  std::map<std::string, KnownDevice> map;   // entry text → its known device table entry
};

// Finds readers (USB HID, serial ports, connection modules) and turns a device text into a
// connection. Where devices come from is handed in, so tests use simulated ones.
class DeviceDiscovery {
public:
  struct Sources {
    HidBus* hid = nullptr;
    // The names ("COMn") of the serial ports present, in listing order.
    std::function<std::vector<std::string>()> serial_ports;
    ComPortResolver resolve_com;
    ModuleLoader* modules = nullptr;
    // Read again for every enumeration and every open, as the INI file may change.
    std::function<LibrarySettings()> settings;
    std::string bluetooth_module = kBluetoothModuleName;  // empty: none
    HidConnectionTiming hid_timing;
    std::chrono::milliseconds serial_response_timeout = SerialConnection::kResponseTimeout;
  };

  explicit DeviceDiscovery(Sources sources) : sources_(std::move(sources)) {}

  DeviceListing EnumerateDevices();
  // An empty text stands for "HID://". Tries HID, then a serial connection, then every INI
  // module, then the Bluetooth LE module (told the Pravex mode first). Null when none opens it.
  std::unique_ptr<iConnection> ConnectionFor(std::string_view text, int pravex_mode);

private:
  Sources sources_;
};

// The discovery over this machine: the HID bus of SystemHidBus, the serial ports with their
// persistent COM numbers, Dravox.INI of the current directory and the module directory.
DeviceDiscovery& SystemDeviceDiscovery();

}  // namespace dravik
