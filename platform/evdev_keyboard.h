#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A key of a Linux input device (its evdev key code) and whether shift is held with it.
struct KeyStroke {
  std::uint16_t code = 0;
  bool shift = false;
};

// The character a key types on a US keyboard, with or without shift; keypad keys type
// their digits and signs (Num Lock on). Nothing for keys that type no character.
std::optional<char> CharacterOfKey(std::uint16_t code, bool shift);
// The key that types a character on a US keyboard (main keys before the keypad);
// nothing for a character no key types.
std::optional<KeyStroke> KeyOfCharacter(char c);

// The input_event records a USB keyboard sends while it types the text: for each
// character shift pressed when needed, the key pressed and released, each step ended by
// a synchronisation report. Characters no key types are left out.
std::vector<std::uint8_t> KeystrokeRecords(std::string_view text);

// A Linux input device (evdev) read as typed characters. Key presses and repeats become
// the characters of the US layout, with shift, Caps Lock and Ctrl; everything else types
// nothing. It reads input_event records, so a file or pipe of recorded records reads as
// the device would.
class EvdevKeyboard {
 public:
  EvdevKeyboard() = default;
  ~EvdevKeyboard();
  EvdevKeyboard(const EvdevKeyboard&) = delete;
  EvdevKeyboard& operator=(const EvdevKeyboard&) = delete;

  // Opens the device for reading without waiting; on failure a sentence that says what
  // went wrong and how to put it right (OpenProblem).
  std::optional<std::string> Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Takes the device for this program alone (EVIOCGRAB) until Release, so what it types
  // reaches no other program. False when it cannot be taken: a recording is no input
  // device, or another program holds it. Reading works either way.
  bool Grab();
  void Release();

  // Every character typed since the last call, oldest first; never waits.
  std::string TakeTyped();

 private:
  void OnKey(std::uint16_t code, std::int32_t value, std::string& typed);

  int fd_ = -1;
  bool grabbed_ = false;
  bool left_shift_ = false;
  bool right_shift_ = false;
  bool left_ctrl_ = false;
  bool right_ctrl_ = false;
  bool caps_lock_ = false;
  std::string partial_;  // the start of a record a read cut off
};

// The sentence for an input device that could not be opened (errno in `error`).
std::string OpenProblem(const std::string& path, int error);

// The event devices (/dev/input/eventN) of the keyboards of USB devices with this vendor
// ID, as the sysfs class folder lists them, lowest number first.
std::vector<std::string> KeyboardDevicesOfVendor(std::uint16_t vendor_id,
                                                 const std::string& input_class = "/sys/class/input");

}  // namespace platform
