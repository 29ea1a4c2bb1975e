#pragma once

#include <string>

#include "platform/serial_line.h"

namespace ovitra {

// Opens serial devices by path: the system's ports in the programs, simulated
// readers in tests.
class SerialPortOpener {
 public:
  virtual ~SerialPortOpener() = default;
  virtual platform::OpenResult Open(const std::string& path) = 0;
};

class SystemSerialPortOpener final : public SerialPortOpener {
 public:
  platform::OpenResult Open(const std::string& path) override { return platform::OpenSerialLine(path); }
};

}  // namespace ovitra
