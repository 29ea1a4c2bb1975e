/*
 * Reads characters typed into the console window from a console input handle. Open drops any
 * earlier handle, checks that the new one is console input and discards keys queued before it.
 * TakeTyped then drains the queued events without blocking, and Close or the destructor releases
 * the handle.
 */
#include <windows.h>

#include "platform/console_keyboard.h"
#include "platform/win32/system_error.h"

namespace platform {

ConsoleKeyboard::~ConsoleKeyboard() { Close(); }

std::optional<std::string> ConsoleKeyboard::Open(const std::string& path) {
  // Closing first means that a failed Open leaves no handle from an earlier call behind.
  Close();
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  DWORD mode = 0;
  // A path that opens but is not console input fails GetConsoleMode, so both cases produce the
  // same message.
  if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) {
    // The error text is taken before CloseHandle, which could overwrite the last error.
    const std::string reason = SystemErrorText(GetLastError());
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return "The keyboard input of the console (" + path + ") cannot be read: " + reason +
           ". Run ovitra-cli in a console window, which must be in front while the USB reader types.";
  }
  // Keys typed before Open are dropped, so TakeTyped returns only later input.
  FlushConsoleInputBuffer(handle);
  handle_ = handle;
  return std::nullopt;
}

void ConsoleKeyboard::Close() {
  if (handle_ != nullptr) CloseHandle(handle_);
  handle_ = nullptr;
}

std::string ConsoleKeyboard::TakeTyped() {
  std::string typed;
  if (handle_ == nullptr) return typed;
  for (;;) {
    DWORD waiting = 0;
    // The count is checked first because ReadConsoleInputA would block on an empty queue.
    if (!GetNumberOfConsoleInputEvents(handle_, &waiting) || waiting == 0) break;
    INPUT_RECORD records[64];
    DWORD count = 0;
    if (!ReadConsoleInputA(handle_, records, 64, &count) || count == 0) break;
    for (DWORD i = 0; i < count; ++i) {
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      // Skips mouse, focus and resize events, key releases, and keys with no character, such as
      // Shift.
      if (records[i].EventType != KEY_EVENT || !key.bKeyDown || key.uChar.AsciiChar == 0) continue;
      // A held key reports its repeats in one record: 'a' with wRepeatCount 3 appends "aaa". A
      // count of 0 is taken as 1.
      typed.append(key.wRepeatCount == 0 ? 1 : key.wRepeatCount, key.uChar.AsciiChar);
    }
  }
  return typed;
}

// The vendor is ignored, since console input is the only keyboard source here.
std::vector<std::string> KeyboardDevicesOfVendor(std::uint16_t) { return {"CONIN$"}; }

}  // namespace platform
