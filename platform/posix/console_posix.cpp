/*
 * Routes SIGINT and SIGTERM to one callback kept in an atomic while an InterruptScope lives, and
 * restores the earlier handlers when it ends.
 */
#include "platform/console.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <iterator>

namespace platform {
namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM};
struct sigaction g_previous[std::size(kStopSignals)] {};
std::atomic<void (*)()> g_on_interrupt{nullptr};

void OnSignal(int) {
  if (auto on_interrupt = g_on_interrupt.load()) on_interrupt();
}

}  // namespace

bool IsTerminal(StandardStream stream) {
  return isatty(stream == StandardStream::kInput ? STDIN_FILENO : STDERR_FILENO) == 1;
}

InterruptScope::InterruptScope(void (*on_interrupt)()) {
  // The callback is stored before the handlers go in, so a signal that arrives at once finds it.
  g_on_interrupt.store(on_interrupt);
  // sa_flags stays zero, so there is no SA_RESTART: a blocking call that the signal interrupts
  // fails with EINTR.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &action, &g_previous[i]);
}

InterruptScope::~InterruptScope() {
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) sigaction(kStopSignals[i], &g_previous[i], nullptr);
  g_on_interrupt.store(nullptr);
}

void WriteErrorNow(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void ExitNow(int status) {
  _exit(status);
}

}  // namespace platform
