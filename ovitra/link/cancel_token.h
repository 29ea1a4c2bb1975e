#pragma once

#include <atomic>

namespace ovitra {

// A request to stop a run of reader commands. Request() may be called from any thread and
// from a signal handler; the reader link looks at it before each command, so the command
// in flight always finishes and only the commands of a safe ending still go out.
class CancelToken {
 public:
  void Request() { requested_.store(true); }
  void Reset() { requested_.store(false); }
  bool Requested() const { return requested_.load(); }

 private:
  std::atomic<bool> requested_{false};
  static_assert(std::atomic<bool>::is_always_lock_free, "set from signal handlers");
};

}  // namespace ovitra
