#pragma once

#include <thread>

#include "ovitra/ports/clock.h"

namespace ovitra::ui {

// The window program's clock. On the window's thread a wait keeps the windows painted and
// the timers running but leaves mouse and key input queued until the operation is over,
// so no command starts inside another one's wait. On a worker thread (ExchangeWorker) a
// wait is a plain sleep: the window's thread goes on by itself.
class GuiClock final : public Clock {
 public:
  // Made on the window's thread.
  GuiClock() = default;
  Milliseconds Now() const override;
  void Sleep(Milliseconds duration) override;

 private:
  std::thread::id window_thread_ = std::this_thread::get_id();
};

}  // namespace ovitra::ui
