#pragma once

#include <QObject>
#include <mutex>
#include <string>
#include <thread>

#include "ovitra/ports/keystroke_source.h"

namespace ovitra {
class CTesselApp;
}

namespace ovitra::ui {

// The application-wide key filter. While the application's keyboard capture is on,
// every character typed into any window (codes 1-127, after the keypad remapping) is
// appended to the capture text and no key reaches a control. As the program's
// KeystrokeSource it hands a keyboard reader's typed reply to the exchange: keys that
// arrive while the exchange collects are taken for the reply. An exchange on the window's
// thread collects while it takes the typed keys; one on a worker thread (ExchangeWorker)
// between BeginCollecting and EndCollecting, which may nest.
class KeyboardCapture final : public QObject, public KeystrokeSource {
 public:
  KeyboardCapture();
  ~KeyboardCapture() override;

  // The application whose capture flag and text are used; set once it exists.
  void Attach(CTesselApp* app) { app_ = app; }
  std::string TakeTyped() override;
  void BeginCollecting() override;
  void EndCollecting() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Collecting();

  CTesselApp* app_ = nullptr;
  const std::thread::id window_thread_ = std::this_thread::get_id();
  bool collecting_here_ = false;  // TakeTyped on the window's thread is delivering keys
  std::mutex mutex_;              // typed_ and collectors_, shared with a worker thread
  int collectors_ = 0;
  std::string typed_;
};

}  // namespace ovitra::ui
