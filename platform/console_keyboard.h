#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The console's keyboard input read as typed characters: what a USB keyboard-mode reader
// types reaches the window in front, which is the console while ovitra-cli waits for it.
// The same calls as the Linux input-device reader, so the programs use either alike.
class ConsoleKeyboard {
 public:
  ConsoleKeyboard() = default;
  ~ConsoleKeyboard();
  ConsoleKeyboard(const ConsoleKeyboard&) = delete;
  ConsoleKeyboard& operator=(const ConsoleKeyboard&) = delete;

  // Opens the console input ("CONIN$"); on failure a sentence saying what to do.
  std::optional<std::string> Open(const std::string& path);
  bool IsOpen() const { return handle_ != nullptr; }
  void Close();
  // The console has the keystrokes to itself while it is in front; nothing to take.
  bool Grab() { return false; }
  void Release() {}
  // Every character typed since the last call, oldest first; never waits.
  std::string TakeTyped();

 private:
  void* handle_ = nullptr;  // HANDLE
};

// The keyboards a reader types on: the console's input, whatever the vendor.
std::vector<std::string> KeyboardDevicesOfVendor(std::uint16_t vendor_id);

}  // namespace platform
