/*
 * Filters key events for the whole application and routes each typed character either into the
 * application's capture text or into typed_, which TakeTyped hands to the exchange and empties.
 * The filter is installed on construction and removed on destruction, and the application's
 * keyboard capture takes precedence over an exchange's collecting.
 */
#include "ovitra/app/ui/keyboard_capture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <utility>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/exchange.h"

namespace ovitra::ui {

KeyboardCapture::KeyboardCapture() {
  QCoreApplication::instance()->installEventFilter(this);
}

KeyboardCapture::~KeyboardCapture() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeEventFilter(this);
}

std::string KeyboardCapture::TakeTyped() {
  if (std::this_thread::get_id() == window_thread_) {
    // Delivers the keys queued during the exchange's waits into typed_.
    collecting_here_ = true;
    // Key events queued while user input was excluded reach eventFilter here, and collecting_here_
    // makes them count as collected.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    collecting_here_ = false;
  }
  // On a worker thread the window's thread has delivered them meanwhile.
  const std::lock_guard lock(mutex_);
  return std::exchange(typed_, {});
}

void KeyboardCapture::BeginCollecting() {
  const std::lock_guard lock(mutex_);
  ++collectors_;
}

void KeyboardCapture::EndCollecting() {
  const std::lock_guard lock(mutex_);
  // An EndCollecting without a matching BeginCollecting leaves the count at zero.
  if (collectors_ > 0) --collectors_;
}

bool KeyboardCapture::Collecting() {
  if (collecting_here_) return true;
  const std::lock_guard lock(mutex_);
  return collectors_ > 0;
}

bool KeyboardCapture::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) {
    return QObject::eventFilter(watched, event);
  }
  const bool capturing = app_ != nullptr && app_->keyboard_capture;
  if (!capturing && !Collecting()) return QObject::eventFilter(watched, event);
  if (type == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    const std::lock_guard lock(mutex_);
    for (const QChar c : text) {
      const char16_t code = c.unicode();
      if (capturing) {
        if (code >= 1 && code <= 127) app_->capture_text += RemapKeypadDigit(*app_, static_cast<char>(code));
      } else if (code <= 0xFF) {
        typed_ += static_cast<char>(code);  // the exchange remaps it
      }
    }
  }
  // Press, release and shortcut-override events are all swallowed while capturing or collecting,
  // so no control or shortcut acts on them.
  return true;
}

}  // namespace ovitra::ui
