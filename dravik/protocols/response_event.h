#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "dravik/protocols/command_framing.h"

namespace dravik {

// An auto-reset event: the reader thread signals that a response is ready, the sending
// thread waits for it.
class ResponseEvent {
public:
  void Reset() {
    const std::lock_guard lock(mutex_);
    signalled_ = false;
  }
  void Signal() {
    {
      const std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    changed_.notify_all();
  }
  // 0 when signalled (and resets it), 1 on time-out.
  int Wait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return signalled_; })) return kResultNoData;
    signalled_ = false;
    return kResultOk;
  }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool signalled_ = false;
};

// How long Pravex and Bluetooth LE readers are given to announce a response.
inline constexpr std::chrono::milliseconds kResponseWait{5000};

}  // namespace dravik
