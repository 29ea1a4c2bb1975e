/*
 * Tells whether a device path can be opened right now. It opens the path exclusively, closes it at
 * once, and sorts any failure code into not found, busy or other.
 */
#include <windows.h>

#include "platform/com_port_numbering.h"
#include "platform/device_access.h"
#include "platform/win32/system_error.h"

namespace platform {

DeviceAccess ProbeDeviceAccess(const std::string& path) {
  DeviceAccess access;
  const auto number = SystemComNumber(path);
  // A COM name is turned into its device-namespace path; any other path is used as given.
  const std::string device = number ? SystemComPath(*number).value_or(path) : path;
  // Share mode 0 asks for exclusive access, so a port another program holds fails here.
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    access.kind = DeviceAccess::Kind::kUsable;
    return access;
  }
  const DWORD error = GetLastError();
  // The system's text is kept for every kind of failure, including the ones classed as other.
  access.detail = SystemErrorText(error);
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: access.kind = DeviceAccess::Kind::kNotFound; break;
    // Windows answers "access denied" for a port another program holds open.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: access.kind = DeviceAccess::Kind::kBusy; break;
    default: access.kind = DeviceAccess::Kind::kOther; break;
  }
  return access;
}

}  // namespace platform
