// Port listing through libserialport, which knows the USB descriptions of adapters.
#include <libserialport.h>

#include <algorithm>

#include "platform/serial_ports.h"

namespace platform {

std::vector<SerialPortInfo> ListSerialPorts() {
  std::vector<SerialPortInfo> ports;
  sp_port** list = nullptr;
  // A failed listing gives an empty vector rather than an error.
  if (sp_list_ports(&list) != SP_OK || list == nullptr) return ports;
  for (sp_port** port = list; *port != nullptr; ++port) {
    const char* name = sp_get_port_name(*port);
    if (name == nullptr) continue;
    const char* description = sp_get_port_description(*port);
    // The by-id name comes from StableDeviceName's default folder.
    ports.push_back({name, description != nullptr ? description : "", StableDeviceName(name)});
  }
  // The names were already copied into std::string, so the list can be freed here.
  sp_free_port_list(list);
  // Sorted by byte comparison of paths, so /dev/ttyS10 comes before /dev/ttyS2.
  std::sort(ports.begin(), ports.end(),
            [](const SerialPortInfo& a, const SerialPortInfo& b) { return a.path < b.path; });
  return ports;
}

}  // namespace platform
