#pragma once

#include <string>

#include "ovitra/ports/keystroke_source.h"
#include "platform/reader_keyboard.h"

namespace ovitra {

// The keystrokes of a USB keyboard-mode reader read from its own keyboard device,
// which is taken from every other program while an exchange collects the answer
// (where the system lets a program take it).
class DeviceKeystrokes final : public KeystrokeSource {
 public:
  explicit DeviceKeystrokes(platform::ReaderKeyboard& keyboard) : keyboard_(keyboard) {}

  std::string TakeTyped() override { return keyboard_.TakeTyped(); }
  void BeginCollecting() override { keyboard_.Grab(); }
  void EndCollecting() override { keyboard_.Release(); }

 private:
  platform::ReaderKeyboard& keyboard_;
};

}  // namespace ovitra
