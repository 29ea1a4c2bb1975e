#include "ovitra/cli/interruption.h"

#include <unistd.h>

#include <atomic>
#include <string_view>

namespace ovitra::cli {
namespace {

std::atomic<CancelToken*> g_token{nullptr};
std::atomic<int> g_signals{0};

constexpr std::string_view kFirstSignal =
    "\novitra-cli: stopping after the command in flight, with a safe ending for the reader (press Ctrl+C again "
    "to stop at once).\n";
constexpr std::string_view kSecondSignal =
    "\novitra-cli: interrupted twice: stopping at once, in the middle of a command. The reader may hold part of "
    "what was sent; run `ovitra-cli connect` to check it, and download the configuration again if a download "
    "was running.\n";

void OnSignal(int) {
  if (g_signals.fetch_add(1) == 0) {
    if (CancelToken* token = g_token.load()) token->Request();
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kFirstSignal.data(), kFirstSignal.size());
    return;
  }
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kSecondSignal.data(), kSecondSignal.size());
  _exit(kExitInterrupted);
}

}  // namespace

InterruptGuard::InterruptGuard(ReaderLink& link) : link_(link) {
  g_signals.store(0);
  g_token.store(&token_);
  link_.SetCancelToken(&token_);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &previous_int_);
  sigaction(SIGTERM, &action, &previous_term_);
}

InterruptGuard::~InterruptGuard() {
  sigaction(SIGINT, &previous_int_, nullptr);
  sigaction(SIGTERM, &previous_term_, nullptr);
  link_.SetCancelToken(nullptr);
  g_token.store(nullptr);
}

}  // namespace ovitra::cli
