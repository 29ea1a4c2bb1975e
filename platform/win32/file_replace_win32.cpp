/*
 * Replaces a file's bytes by writing a new, uniquely named file beside it, flushing that file to
 * disk and renaming it over the old one. The old contents therefore stay in place until the new
 * ones are fully written. Appending reads the existing bytes, adds the new ones and replaces the
 * whole file the same way. TemporaryFile owns the handle and the name, and deletes the file on
 * every early return. Errors come back as text; an empty string means success.
 */
#include "platform/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/win32/system_error.h"

namespace platform {
namespace {

// Builds a message such as "cannot write: " followed by the system's text for the code.
std::string SystemError(const char* what, DWORD code) {
  return std::string(what) + ": " + SystemErrorText(code);
}

// Closes the handle, and removes the temporary file unless it was renamed into place.
class TemporaryFile {
 public:
  ~TemporaryFile() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    if (!name_.empty()) DeleteFileW(name_.c_str());
  }
  // A new file beside `path`, never one already there (a name another writer or an old
  // run left behind is skipped).
  bool Create(const std::filesystem::path& path) {
    // The counter is shared by all calls and threads in the process, and the process id keeps
    // other processes' names apart.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path name = path;
      // For example, settings.ini becomes settings.ini.new-1234-0.
      name += L".new-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter.fetch_add(1));
      // CREATE_NEW fails if the name is taken. Share mode 0 keeps other handles off the file while
      // it is written.
      handle_ = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) {
        name_ = name.wstring();
        return true;
      }
      // Any error other than a taken name, such as a folder that cannot be written, ends the
      // attempts. The last error stays set for the caller's message.
      if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    // After 100 taken names the last error is ERROR_FILE_EXISTS.
    return false;
  }
  HANDLE handle() const { return handle_; }
  const std::wstring& name() const { return name_; }
  bool Close() {
    const HANDLE handle = handle_;
    // The handle is cleared before closing, so the destructor never closes it a second time, even
    // if CloseHandle fails.
    handle_ = INVALID_HANDLE_VALUE;
    return CloseHandle(handle) != 0;
  }
  // After the rename the name refers to the real file, so clearing it stops the destructor from
  // deleting it.
  void Release() { name_.clear(); }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  std::wstring name_;
};

}  // namespace

// The new file gets the folder's inherited permissions; MoveFileEx replaces the old one.
std::string ReplaceFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  TemporaryFile temporary;
  if (!temporary.Create(path)) return SystemError("cannot create a temporary file in its folder", GetLastError());
  std::size_t written = 0;
  while (written < bytes.size()) {
    // WriteFile takes a DWORD length, so the bytes go out in pieces of at most 1 GiB: 2.5 GiB is
    // written as 1, 1 and 0.5 GiB.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD count = 0;
    if (!WriteFile(temporary.handle(), bytes.data() + written, chunk, &count, nullptr) || count == 0) {
      return SystemError("cannot write", GetLastError());
    }
    written += count;
  }
  // Flushing before the rename puts the data on disk before the file's name points to it.
  if (!FlushFileBuffers(temporary.handle())) return SystemError("cannot flush to the disk", GetLastError());
  if (!temporary.Close()) return SystemError("cannot close", GetLastError());
  // With MOVEFILE_WRITE_THROUGH, the call returns only once the move itself has been written to
  // disk.
  if (!MoveFileExW(temporary.name().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return SystemError("cannot replace the file", GetLastError());
  }
  temporary.Release();
  return {};
}

// A missing file counts as empty, so appending 5 bytes to it creates a 5-byte file.
std::string AppendFileContents(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> contents;
  // FILE_FLAG_OPEN_REPARSE_POINT: a link planted in the file's place is opened itself, and
  // refused below, so that its target is never copied out.
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) return SystemError("cannot read the file to add to it", error);
  } else {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(file, &info)) {
      const DWORD error = GetLastError();
      CloseHandle(file);
      return SystemError("cannot read the file to add to it", error);
    }
    // The handle refers to the link itself because of FILE_FLAG_OPEN_REPARSE_POINT, and its
    // attributes show that it is a link.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      CloseHandle(file);
      return "cannot add to the file: it is a link, not a file";
    }
    std::uint8_t chunk[8192];
    for (;;) {
      DWORD count = 0;
      if (!ReadFile(file, chunk, sizeof chunk, &count, nullptr)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        return SystemError("cannot read the file to add to it", error);
      }
      // A successful read of zero bytes is the end of the file.
      if (count == 0) break;
      contents.insert(contents.end(), chunk, chunk + count);
    }
    CloseHandle(file);
  }
  contents.insert(contents.end(), bytes.begin(), bytes.end());
  // The whole file is rewritten on each append, so the cost grows with the file's size.
  return ReplaceFileContents(path, contents);
}

}  // namespace platform
