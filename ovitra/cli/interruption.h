#pragma once

#include <signal.h>

#include "ovitra/link/cancel_token.h"
#include "ovitra/link/reader_link.h"

namespace ovitra::cli {

// While alive, Ctrl+C (SIGINT) and SIGTERM stop a run of reader commands safely: the
// command in flight finishes, then the operation takes its failure path (the reader's
// reset where one is due, the keyboard given back on the wedge, the port closed). A second
// signal exits at once with status 130 and a warning. One guard at a time per process.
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
  struct sigaction previous_int_ {};
  struct sigaction previous_term_ {};
};

// The exit status of a command stopped by a signal.
inline constexpr int kExitInterrupted = 130;

}  // namespace ovitra::cli
