#pragma once

#include <string>
#include <vector>

namespace platform {

struct SerialPortInfo {
  std::string path;         // the device path, e.g. /dev/ttyUSB0
  std::string description;  // what the system says the port is (USB product name and so on); may be empty
};

// The serial ports the system knows, in device path order. Pseudo-terminals are
// not listed (they are named by their path where a port is asked for).
std::vector<SerialPortInfo> ListSerialPorts();

}  // namespace platform
