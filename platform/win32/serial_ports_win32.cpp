// The serial ports of a Windows machine: the registry's map of serial devices, with the
// names Device Manager shows (SetupDi) where it has them.
#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <map>

#include "platform/com_port_numbering.h"
#include "platform/serial_ports.h"

namespace platform {
namespace {

// COMn -> friendly name, from the Ports device class.
std::map<int, std::string> FriendlyNames() {
  std::map<int, std::string> names;
  static const GUID kPortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
  // DIGCF_PRESENT limits the list to devices attached now.
  HDEVINFO devices = SetupDiGetClassDevsA(&kPortsClass, nullptr, nullptr, DIGCF_PRESENT);
  if (devices == INVALID_HANDLE_VALUE) return names;
  SP_DEVINFO_DATA device{};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
    HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
    if (key == INVALID_HANDLE_VALUE) continue;
    char port_name[32] = {};
    // One byte is kept back so the name stays null-terminated even if the stored string lacks a
    // terminator.
    DWORD size = sizeof port_name - 1;
    const bool named = RegQueryValueExA(key, "PortName", nullptr, nullptr, reinterpret_cast<BYTE*>(port_name), &size) ==
                       ERROR_SUCCESS;
    RegCloseKey(key);
    // A PortName that ParseComName rejects is skipped.
    const auto number = named ? ParseComName(port_name) : std::nullopt;
    if (!number) continue;
    char friendly[256] = {};
    if (SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_FRIENDLYNAME, nullptr,
                                          reinterpret_cast<BYTE*>(friendly), sizeof friendly - 1, nullptr)) {
      // Only devices that report a friendly name get an entry.
      names[*number] = friendly;
    }
  }
  SetupDiDestroyDeviceInfoList(devices);
  return names;
}

}  // namespace

// Merges two sources by port number: the registry map of serial devices, then the friendly names.
std::vector<SerialPortInfo> ListSerialPorts() {
  std::map<int, SerialPortInfo> ports;
  HKEY map_key = nullptr;
  // SERIALCOMM holds one value per device, with the driver's device name as the value name and the
  // port name as its data.
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &map_key) == ERROR_SUCCESS) {
    for (DWORD i = 0;; ++i) {
      char device[256] = {};
      char port[64] = {};
      DWORD device_size = sizeof device;
      DWORD port_size = sizeof port - 1;
      DWORD type = 0;
      const LONG status = RegEnumValueA(map_key, i, device, &device_size, nullptr, &type,
                                        reinterpret_cast<BYTE*>(port), &port_size);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS || type != REG_SZ) continue;
      // The description starts as the driver's device name.
      if (const auto number = ParseComName(port)) ports[*number] = {*SystemComPath(*number), device};
    }
    RegCloseKey(map_key);
  }
  // A friendly name replaces that description, and ports known only to SetupDi are added here.
  for (const auto& [number, name] : FriendlyNames()) {
    auto& info = ports[number];
    info.path = *SystemComPath(number);
    info.description = name;
  }
  std::vector<SerialPortInfo> listed;
  // The map is ordered by number, so port 2 comes before port 10.
  for (auto& [number, info] : ports) listed.push_back(std::move(info));
  return listed;
}

}  // namespace platform
