#pragma once

#include <string_view>

namespace platform {

enum class StandardStream { kInput, kError };

// True when the stream is a terminal (a console window on Windows), not a file or pipe.
bool IsTerminal(StandardStream stream);

// While it lives, a request to stop calls `on_interrupt` instead of ending the program:
// Ctrl+C and SIGTERM on POSIX systems, Ctrl+C and Ctrl+Break in a Windows console. The
// call comes from a signal handler (POSIX) or the console's control thread (Windows), so
// `on_interrupt` may only use atomics, WriteErrorNow and ExitNow. One scope at a time.
class InterruptScope {
 public:
  explicit InterruptScope(void (*on_interrupt)());
  ~InterruptScope();
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;
};

// Writes `text` to the standard error stream at once, past any buffering; safe to call
// from an interrupt.
void WriteErrorNow(std::string_view text);

// Ends the process at once with `status`, running no exit handlers and flushing no
// buffers; safe to call from an interrupt.
[[noreturn]] void ExitNow(int status);

}  // namespace platform
