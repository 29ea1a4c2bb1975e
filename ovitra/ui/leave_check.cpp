#include "ovitra/ui/leave_check.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace ovitra::ui {
namespace {

// True while a failed check puts the focus back; one user interface thread.
bool restoring_focus = false;

class LeaveWatcher final : public QObject {
 public:
  LeaveWatcher(QWidget* control, std::function<bool()> check)
      : QObject(control), control_(control), check_(std::move(check)) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == control_ && event->type() == QEvent::FocusOut && !restoring_focus) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Checked once the focus has settled, not in the middle of moving it.
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        QTimer::singleShot(0, this, [this] { Run(); });
      }
    }
    return false;
  }

 private:
  void Run() {
    if (!control_->isVisible() || !control_->isEnabled()) return;
    // Nothing to say about an entry on the way to Cancel, which drops it.
    const QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && focus->window() == control_->window() && focus->property("controlId").toInt() == 2) return;
    if (check_()) return;
    restoring_focus = true;
    control_->setFocus(Qt::OtherFocusReason);
    restoring_focus = false;
  }

  QWidget* control_;
  std::function<bool()> check_;
};

}  // namespace

void CheckOnLeave(QWidget* control, std::function<bool()> check) {
  new LeaveWatcher(control, std::move(check));
}

}  // namespace ovitra::ui
