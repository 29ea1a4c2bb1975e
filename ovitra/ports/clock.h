#pragma once

#include <chrono>

namespace ovitra {

// Every wait of the core goes through a Clock, so tests run protocol timing on
// a virtual clock in microseconds of real time.
class Clock {
public:
  using Milliseconds = std::chrono::milliseconds;

  virtual ~Clock() = default;
  // Monotonic time since an arbitrary origin.
  virtual Milliseconds Now() const = 0;
  virtual void Sleep(Milliseconds duration) = 0;
};

class SystemClock final : public Clock {
public:
  Milliseconds Now() const override;
  void Sleep(Milliseconds duration) override;
};

}  // namespace ovitra
