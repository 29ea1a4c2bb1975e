/*
 * Records every sleep, moves the time only for positive durations, then runs the hook; TotalSlept
 * sums all recorded sleeps.
 */
#include "tests/support/virtual_clock.h"

namespace ovitra::testing {

void VirtualClock::Sleep(Milliseconds duration) {
  sleeps_.push_back(duration);
  if (duration.count() > 0) now_ += duration;
  if (on_sleep_) on_sleep_(duration);
}

Clock::Milliseconds VirtualClock::TotalSlept() const {
  Milliseconds total{0};
  for (const auto d : sleeps_) total += d;
  return total;
}

}  // namespace ovitra::testing
