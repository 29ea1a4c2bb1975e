#pragma once

#include <string>
#include <vector>

namespace platform {

// Why a device cannot be opened for reading and writing, for messages that say what to do.
struct DeviceAccess {
  enum class Kind { kUsable, kNotFound, kNoPermission, kBusy, kOther };
  Kind kind = Kind::kOther;
  std::string group;                 // the device's group (the one that may use it), when known
  std::vector<std::string> holders;  // "name (pid N)" of processes seen holding it open, when visible
  std::string detail;                // the system's message
};

// Tries to open `path` as the serial line opens it (read and write, an exclusive lock),
// and closes it again at once.
DeviceAccess ProbeDeviceAccess(const std::string& path);

}  // namespace platform
