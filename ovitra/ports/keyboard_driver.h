#pragma once

#include <memory>
#include <string_view>

namespace ovitra {

// An open keyboard-wedge device: puts command bytes onto the reader's keyboard line.
class KeyboardDevice {
 public:
  virtual ~KeyboardDevice() = default;
  // One write of the whole command; false when the device refused it.
  virtual bool Write(std::string_view bytes) = 0;
};

// Opens the keyboard-wedge device; null when there is none (none configured, or it
// cannot be opened).
class KeyboardDriver {
 public:
  virtual ~KeyboardDriver() = default;
  virtual std::unique_ptr<KeyboardDevice> Open() = 0;
};

}  // namespace ovitra
