#include "platform/console.h"

#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

std::atomic<void (*)()> g_on_interrupt{nullptr};

// Runs on the thread the console starts for the event.
BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  auto on_interrupt = g_on_interrupt.load();
  if (on_interrupt == nullptr) return FALSE;
  on_interrupt();
  return TRUE;
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  return _isatty(_fileno(stream == StandardStream::kInput ? stdin : stderr)) != 0;
}

InterruptScope::InterruptScope(void (*on_interrupt)()) {
  g_on_interrupt.store(on_interrupt);
  SetConsoleCtrlHandler(OnControl, TRUE);
}

InterruptScope::~InterruptScope() {
  SetConsoleCtrlHandler(OnControl, FALSE);
  g_on_interrupt.store(nullptr);
}

void WriteErrorNow(std::string_view text) {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error == nullptr || error == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

void ExitNow(int status) {
  // As _exit on POSIX: no exit handlers and no DLL notifications, which could wait for
  // locks the interrupted thread holds.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) Sleep(INFINITE);
}

}  // namespace platform
