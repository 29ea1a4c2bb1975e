#pragma once

#include <memory>
#include <string>

#include "ovitra/link/keyboard_driver.h"
#include "ovitra/link/keystroke_source.h"

namespace ovitra::cli {

// The keyboard-wedge transport of the command line: commands are written to a
// character device (the path in the settings), and the reader's typed reply is read
// back from the same device while it is open. An empty path means none configured.
class DeviceKeyboard final : public KeyboardDriver, public KeystrokeSource {
 public:
  explicit DeviceKeyboard(std::string path) : path_(std::move(path)) {}
  ~DeviceKeyboard() override;

  void SetPath(std::string path) { path_ = std::move(path); }
  std::unique_ptr<KeyboardDevice> Open() override;
  std::string TakeTyped() override;

 private:
  friend class OpenDeviceKeyboard;
  std::string path_;
  int fd_ = -1;  // open while a KeyboardDevice from Open() lives
};

}  // namespace ovitra::cli
