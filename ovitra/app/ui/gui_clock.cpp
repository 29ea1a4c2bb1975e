/*
 * Implements GuiClock's waits: off the window's thread it sleeps, on it a local event loop runs
 * until a single-shot timer quits it.
 */
#include "ovitra/app/ui/gui_clock.h"

#include <QEventLoop>
#include <QTimer>

namespace ovitra::ui {

Clock::Milliseconds GuiClock::Now() const {
  return SystemClock().Now();
}

void GuiClock::Sleep(Milliseconds duration) {
  // Zero or negative waits return at once.
  if (duration.count() <= 0) return;
  if (std::this_thread::get_id() != window_thread_) {
    SystemClock().Sleep(duration);
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(static_cast<int>(duration.count()), Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ovitra::ui
