/*
 * Backs Clock with the steady clock, so Now never steps back when the system time is changed.
 */
#include "ovitra/ports/clock.h"

#include <thread>

namespace ovitra {

Clock::Milliseconds SystemClock::Now() const {
  return std::chrono::duration_cast<Milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

void SystemClock::Sleep(Milliseconds duration) {
  // A zero or negative duration returns at once.
  if (duration.count() > 0) std::this_thread::sleep_for(duration);
}

}  // namespace ovitra
