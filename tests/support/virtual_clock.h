#pragma once

#include <functional>
#include <vector>

#include "ovitra/ports/clock.h"

namespace ovitra::testing {

// A clock whose time moves only when the code under test sleeps. Every sleep is
// recorded, so tests check the exact waits of a protocol.
class VirtualClock final : public Clock {
public:
  Milliseconds Now() const override { return now_; }
  void Sleep(Milliseconds duration) override;

  void Advance(Milliseconds duration) { now_ += duration; }
  const std::vector<Milliseconds>& Sleeps() const { return sleeps_; }
  Milliseconds TotalSlept() const;
  // Runs after every sleep, with the time already moved on (a simulated reader uses it).
  void OnSleep(std::function<void(Milliseconds)> hook) { on_sleep_ = std::move(hook); }

private:
  Milliseconds now_{0};
  std::vector<Milliseconds> sleeps_;
  std::function<void(Milliseconds)> on_sleep_;
};

}  // namespace ovitra::testing
