#pragma once

#include <string>

#include "ovitra/link/keystroke_source.h"
#include "platform/evdev_keyboard.h"

namespace ovitra {

// The keystrokes of a USB keyboard-mode reader read from its own keyboard device,
// which is taken from every other program while an exchange collects the answer.
class DeviceKeystrokes final : public KeystrokeSource {
 public:
  explicit DeviceKeystrokes(platform::EvdevKeyboard& keyboard) : keyboard_(keyboard) {}

  std::string TakeTyped() override { return keyboard_.TakeTyped(); }
  void BeginCollecting() override { keyboard_.Grab(); }
  void EndCollecting() override { keyboard_.Release(); }

 private:
  platform::EvdevKeyboard& keyboard_;
};

}  // namespace ovitra
