#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// The keyboard filter driver's device that wedge readers' commands go to when the settings
// name none: "\\.\VN_KBS_0" on Windows; empty (none) elsewhere.
extern const char* const kDefaultKeyboardDevice;

// An open character device (a keyboard-wedge device, a terminal, a pipe), raw when it is
// a terminal so that bytes pass one by one and nothing is echoed. Closed with the object.
class CharacterDevice {
public:
  struct OpenResult {
    std::unique_ptr<CharacterDevice> device;  // null on failure
    std::string error;                        // the system's reason when the open failed
  };
  // Opens the device for reading and writing, without waiting and without making it the
  // process's controlling terminal; unread input already queued on a terminal is dropped.
  static OpenResult Open(const std::string& path);

  ~CharacterDevice();
  CharacterDevice(const CharacterDevice&) = delete;
  CharacterDevice& operator=(const CharacterDevice&) = delete;

  // Writes every byte, waiting while the device is full; false when the device refused them.
  bool WriteAll(std::string_view bytes);
  // Everything the device has to read now; never waits.
  std::string ReadAvailable();

private:
#ifdef _WIN32
  explicit CharacterDevice(void* handle) : handle_(handle) {}
  void* handle_;  // HANDLE
#else
  explicit CharacterDevice(int fd) : fd_(fd) {}
  int fd_;
#endif
};

}  // namespace platform
