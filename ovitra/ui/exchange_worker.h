#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "ovitra/link/cancel_token.h"

class QEventLoop;

namespace ovitra {
class CTesselApp;
}

namespace ovitra::ui {

// Runs one reader operation (an upload, a download, Test, Auto Detect) on a thread of its
// own, so that the windows keep painting and taking clicks while it waits for the reader.
// Cancel() stops it as the link stops a run of commands: the command in flight finishes,
// then only the commands of a safe ending go out, and the operation takes its failure path.
//
// While an operation runs, the link and the application object are its own: the window's
// thread leaves them alone (the dialog disables everything but Cancel) and reaches the
// operation only through Cancel(). Whatever the operation shows or asks on the way runs
// on the window's thread through RunOnGuiThread, while the operation waits for it.
class ExchangeWorker final : public QObject {
  Q_OBJECT

 public:
  // Made on the window's thread, for the application's link.
  explicit ExchangeWorker(CTesselApp& app, QObject* parent = nullptr);
  ~ExchangeWorker() override;
  ExchangeWorker(const ExchangeWorker&) = delete;
  ExchangeWorker& operator=(const ExchangeWorker&) = delete;

  // Runs `operation` on the worker thread and returns once it has ended; the window's
  // events are handled meanwhile. Does nothing while an operation is already running.
  // When the operation talks over `interface_type` Wedge or USB KB, every key typed meanwhile
  // is the reader's (taken for its replies): a late answer must not press a dialog button.
  void Run(const std::function<void()>& operation, std::uint8_t interface_type);
  // Asks the running operation to stop safely; false when none is running.
  bool Cancel();
  bool Running() const { return running_; }
  // True once the running operation was asked to stop (any thread).
  bool CancelRequested() const { return token_.Requested(); }

 private:
  friend void RunOnGuiThread(const std::function<void()>& call);

  struct Call {
    const std::function<void()>* function;  // null: the operation has ended
    bool done = false;
  };
  // From the worker thread: hands a call to the window's thread and waits until it ran.
  void Marshal(const std::function<void()>& function);
  void Post(Call& call);
  // On the window's thread: runs the calls handed over, in order.
  Q_INVOKABLE void Drain();

  CTesselApp& app_;
  CancelToken token_;
  bool running_ = false;
  QEventLoop* loop_ = nullptr;  // runs the window's events until the operation has ended
  std::mutex mutex_;
  std::condition_variable ran_;
  std::deque<Call*> calls_;
};

// Runs `call` on the window's thread and returns when it has ended. On the window's thread
// it runs at once; on an ExchangeWorker's thread it runs between the window's events while
// the operation waits.
void RunOnGuiThread(const std::function<void()>& call);

}  // namespace ovitra::ui
