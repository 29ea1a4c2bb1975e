#pragma once

#include <optional>

#include "ovitra/link/cancel_token.h"
#include "ovitra/link/reader_link.h"
#include "platform/console.h"

namespace ovitra::cli {

// While alive, Ctrl+C (and SIGTERM, or Ctrl+Break in a Windows console) stops a run of
// reader commands safely: the command in flight finishes, then the operation takes its
// failure path (the reader's reset where one is due, the keyboard given back on the wedge,
// the port closed). A second one exits at once with status 130 and a warning. One guard at
// a time per process.
class InterruptGuard {
 public:
  explicit InterruptGuard(ReaderLink& link);
  ~InterruptGuard();
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

  bool Interrupted() const { return token_.Requested(); }
  const CancelToken& Token() const { return token_; }

 private:
  ReaderLink& link_;
  CancelToken token_;
  std::optional<platform::InterruptScope> scope_;
};

// The exit status of a command stopped by a signal.
inline constexpr int kExitInterrupted = 130;

}  // namespace ovitra::cli
