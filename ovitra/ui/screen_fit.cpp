#include "ovitra/ui/screen_fit.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWindow>

namespace ovitra::ui {
namespace {

// Asks for its widget's whole size plus room for the scroll bars (which appear only
// when the dialog is cut to a small screen).
class BodyScrollArea final : public QScrollArea {
 public:
  QSize sizeHint() const override {
    if (widget() == nullptr) return QScrollArea::sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize body = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return body + QSize(2 * frameWidth(), 2 * frameWidth()) + QSize(bar, bar);
  }
};

// The window frame around a dialog, where the window system has told it; else a
// title bar's worth.
QMargins FrameOf(QWidget* window) {
  const QMargins frame = window->windowHandle() != nullptr ? window->windowHandle()->frameMargins() : QMargins();
  return frame.isNull() ? QMargins(4, 32, 4, 4) : frame;
}

class FitOnFirstShow final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Before the dialog's own show handling centres it on its parent or the screen.
    if (event->type() == QEvent::Show) {
      auto* dialog = static_cast<QWidget*>(watched);
      if (QScreen* screen = dialog->screen()) {
        const QMargins frame = FrameOf(dialog);
        const QSize room = screen->availableGeometry().size() -
                           QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
        const QSize wanted = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
        dialog->resize(wanted.boundedTo(room).expandedTo(dialog->minimumSize()));
      }
      watched->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }
};

}  // namespace

QScrollArea* ScrollingBody(QWidget* body) {
  auto* area = new BodyScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setWidget(body);
  return area;
}

void FitOnScreen(QDialog* dialog) {
  dialog->installEventFilter(new FitOnFirstShow(dialog));
}

}  // namespace ovitra::ui
