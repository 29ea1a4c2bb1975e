#pragma once

#include <windows.h>

#include <string>

namespace platform {

// The system's own sentence for a Win32 error code (GetLastError), without the
// trailing line break, followed by the code: "Access is denied. (error 5)".
std::string SystemErrorText(DWORD code);

}  // namespace platform
