#include <windows.h>

#include "platform/file_replace.h"
#include "platform/win32/system_error.h"

namespace platform {

std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::filesystem::path temporary = path;
  temporary += L".new-" + std::to_wstring(GetCurrentProcessId());
  HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "cannot create a file beside it: " + SystemErrorText(GetLastError());
  DWORD written = 0;
  const bool wrote = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                     written == bytes.size();
  DWORD error = wrote ? 0 : GetLastError();
  const bool flushed = wrote && FlushFileBuffers(file);
  if (wrote && !flushed) error = GetLastError();
  CloseHandle(file);
  if (!flushed) {
    DeleteFileW(temporary.c_str());
    return "cannot write the file: " + SystemErrorText(error);
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    DeleteFileW(temporary.c_str());
    return "cannot replace the file: " + SystemErrorText(error);
  }
  return {};
}

}  // namespace platform
