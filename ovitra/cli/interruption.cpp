/*
 * Turns Ctrl+C into a cooperative stop for a run of reader commands. The guard publishes its
 * cancel token in globals that the signal callback reads. The first signal requests cancellation
 * and prints a notice. A second signal prints a warning and exits at once with status 130.
 */
#include "ovitra/cli/interruption.h"

#include <atomic>
#include <string_view>

namespace ovitra::cli {
namespace {

// The callback runs in signal context and reads these globals, so both are atomic.
std::atomic<CancelToken*> g_token{nullptr};
std::atomic<int> g_signals{0};

constexpr std::string_view kFirstSignal =
    "\novitra-cli: stopping after the command in flight, with a safe ending for the reader (press Ctrl+C again "
    "to stop at once).\n";
constexpr std::string_view kSecondSignal =
    "\novitra-cli: interrupted twice: stopping at once, in the middle of a command. The reader may hold part of "
    "what was sent; run `ovitra-cli connect` to check it, and download the configuration again if a download "
    "was running.\n";

// fetch_add returns the earlier count, so only the first signal (count 0) cancels. Every later
// signal exits.
void OnInterrupt() {
  if (g_signals.fetch_add(1) == 0) {
    if (CancelToken* token = g_token.load()) token->Request();
    platform::WriteErrorNow(kFirstSignal);
    return;
  }
  platform::WriteErrorNow(kSecondSignal);
  platform::ExitNow(kExitInterrupted);
}

}  // namespace

// The count is reset and the token is published before the interrupt scope is installed, so the
// first signal always finds the current token.
InterruptGuard::InterruptGuard(ReaderLink& link) : link_(link) {
  g_signals.store(0);
  g_token.store(&token_);
  link_.SetCancelToken(&token_);
  scope_.emplace(OnInterrupt);
}

// Teardown runs in the reverse order: the handler goes first, so no signal can reach a token that
// is about to be destroyed.
InterruptGuard::~InterruptGuard() {
  scope_.reset();
  link_.SetCancelToken(nullptr);
  g_token.store(nullptr);
}

}  // namespace ovitra::cli
