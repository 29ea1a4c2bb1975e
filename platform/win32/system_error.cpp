/*
 * Builds a one-line description of a Win32 error code from the system's own message table, with
 * the numeric code appended.
 */
#include "platform/win32/system_error.h"

namespace platform {

std::string SystemErrorText(DWORD code) {
  char* buffer = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&buffer), 0, nullptr);
  // When the system gives no text for the code, the words "system error" stand in its place, so
  // the result still ends with the code.
  std::string text = length > 0 && buffer != nullptr ? std::string(buffer, length) : std::string("system error");
  LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text + " (error " + std::to_string(code) + ")";
}

}  // namespace platform
