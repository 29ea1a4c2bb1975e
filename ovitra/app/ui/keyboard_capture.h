#pragma once

#include <QObject>
#include <string>

#include "ovitra/link/keystroke_source.h"

namespace ovitra {
class CTesselApp;
}

namespace ovitra::ui {

// The application-wide key filter. While the application's keyboard capture is on,
// every character typed into any window (codes 1-127, after the keypad remapping) is
// appended to the capture text and no key reaches a control. As the program's
// KeystrokeSource it hands a keyboard reader's typed reply to the exchange: keys that
// arrive while the exchange collects are taken for the reply.
class KeyboardCapture final : public QObject, public KeystrokeSource {
 public:
  KeyboardCapture();
  ~KeyboardCapture() override;

  // The application whose capture flag and text are used; set once it exists.
  void Attach(CTesselApp* app) { app_ = app; }
  std::string TakeTyped() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  CTesselApp* app_ = nullptr;
  bool collecting_ = false;
  std::string typed_;
};

}  // namespace ovitra::ui
