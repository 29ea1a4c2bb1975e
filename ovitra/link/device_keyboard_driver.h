#pragma once

#include <memory>
#include <string>

#include "ovitra/ports/keyboard_driver.h"
#include "platform/character_device.h"

namespace ovitra {

// The keyboard-wedge driver of both programs: each command is written whole to a
// character device at a configured path (settings group "wedge", KEYBOARD_DEVICE).
// Where the typed reply comes from is the program's choice: the window program takes it
// from its key events, the command line from this device (ReadAvailable).
class DeviceKeyboardDriver final : public KeyboardDriver {
 public:
  explicit DeviceKeyboardDriver(std::string path = {}) : path_(std::move(path)) {}

  void SetPath(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }

  // Null when no path is configured, the device cannot be opened, or it is open already.
  // The driver must outlive the device it hands out.
  std::unique_ptr<KeyboardDevice> Open() override;
  // What the open device has to read; empty when it is not open. Never waits.
  std::string ReadAvailable();

 private:
  class OpenDevice;
  std::string path_;
  platform::CharacterDevice* open_ = nullptr;  // owned by the KeyboardDevice Open() handed out
};

}  // namespace ovitra
