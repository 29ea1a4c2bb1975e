#pragma once

#include "ovitra/app/clock.h"

namespace ovitra::ui {

// The window program's clock: a wait keeps the windows painted and the timers running
// but leaves mouse and key input queued until the operation is over, so no command
// starts inside another one's wait.
class GuiClock final : public Clock {
 public:
  Milliseconds Now() const override;
  void Sleep(Milliseconds duration) override;
};

}  // namespace ovitra::ui
