// A character device on Windows: the keyboard filter driver's device of wedge readers
// ("\\.\VN_KBS_0"), or a file or pipe standing in for it.
#include <windows.h>

#include "platform/character_device.h"
#include "platform/win32/system_error.h"

namespace platform {

const char* const kDefaultKeyboardDevice = "\\\\.\\VN_KBS_0";

CharacterDevice::OpenResult CharacterDevice::Open(const std::string& path) {
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, SystemErrorText(GetLastError())};
  return {std::unique_ptr<CharacterDevice>(new CharacterDevice(handle)), {}};
}

CharacterDevice::~CharacterDevice() { CloseHandle(handle_); }

bool CharacterDevice::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    if (!WriteFile(handle_, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &written, nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

std::string CharacterDevice::ReadAvailable() {
  // Only a pipe can say how much waits without blocking; the keyboard driver's device is
  // written to, and the reader's answer arrives as keystrokes instead.
  std::string read_bytes;
  if (GetFileType(handle_) != FILE_TYPE_PIPE) return read_bytes;
  for (;;) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
    std::string chunk(waiting, '\0');
    DWORD count = 0;
    if (!ReadFile(handle_, chunk.data(), waiting, &count, nullptr) || count == 0) break;
    read_bytes.append(chunk, 0, count);
  }
  return read_bytes;
}

}  // namespace platform
