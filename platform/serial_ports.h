#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct SerialPortInfo {
  std::string path;         // the device path, e.g. /dev/ttyUSB0
  std::string description;  // what the system says the port is (USB product name and so on); may be empty
  std::string by_id = {};   // its stable name under /dev/serial/by-id (USB adapters); may be empty
};

// The serial ports the system knows, in device path order. Pseudo-terminals are
// not listed (they are named by their path where a port is asked for).
std::vector<SerialPortInfo> ListSerialPorts();

// The stable name of a serial device in a folder of links to devices such as
// /dev/serial/by-id, which names USB adapters by maker, product and serial number:
// the link that leads to the same device as path. Empty when none does.
std::string StableDeviceName(const std::string& path,
                             const std::filesystem::path& folder = "/dev/serial/by-id");

}  // namespace platform
