/*
 * Runs an operation on a std::thread while the calling window thread runs a local QEventLoop. The
 * worker's calls back to the window thread queue in calls_, Drain runs them from that loop, and
 * the worker blocks until each one is done. A Call with a null function, posted at the end, quits
 * the loop so that Run can join the thread.
 */
#include "ovitra/ui/exchange_worker.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <thread>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/reader_link.h"

namespace ovitra::ui {
namespace {

// The worker whose operation runs on this thread, if any.
thread_local ExchangeWorker* t_running_here = nullptr;

}  // namespace

ExchangeWorker::ExchangeWorker(CTesselApp& app, QObject* parent) : QObject(parent), app_(app) {}

// Run() returns only after its thread ended, so none is left to stop here.
ExchangeWorker::~ExchangeWorker() = default;

void ExchangeWorker::Run(const std::function<void()>& operation, std::uint8_t interface_type) {
  // A second Run started from the window's events during a run returns at once.
  if (running_) return;
  running_ = true;
  // The token is reset before the link gets it, so a cancel left over from the last run cannot
  // stop this one.
  token_.Reset();
  app_.Link().SetCancelToken(&token_);
  KeystrokeSource* keys = interface_type != kInterfaceRs232 ? app_.services.keystrokes : nullptr;
  if (keys != nullptr) keys->BeginCollecting();
  QEventLoop loop;
  loop_ = &loop;
  // end lives on Run's stack. That holds because Run does not return before Drain has taken end
  // and the thread has been joined.
  Call end{nullptr};
  std::thread thread([this, &operation, &end] {
    t_running_here = this;
    operation();
    t_running_here = nullptr;
    Post(end);
  });
  // Handles the window's events, including the queued Drain calls, until Drain sees end.
  loop.exec();
  thread.join();
  loop_ = nullptr;
  if (keys != nullptr) keys->EndCollecting();
  app_.Link().SetCancelToken(nullptr);
  running_ = false;
}

bool ExchangeWorker::Cancel() {
  if (!running_) return false;
  token_.Request();
  return true;
}

void ExchangeWorker::Marshal(const std::function<void()>& function) {
  Call call{&function};
  Post(call);
  // call lives on this stack, so waiting for done keeps it alive until Drain no longer touches it.
  std::unique_lock lock(mutex_);
  ran_.wait(lock, [&call] { return call.done; });
}

void ExchangeWorker::Post(Call& call) {
  {
    const std::lock_guard lock(mutex_);
    calls_.push_back(&call);
  }
  // By name, so that Qt makes and frees the event itself; the call travels in calls_.
  QMetaObject::invokeMethod(this, "Drain", Qt::QueuedConnection);
}

void ExchangeWorker::Drain() {
  for (;;) {
    Call* call = nullptr;
    {
      const std::lock_guard lock(mutex_);
      if (calls_.empty()) return;
      call = calls_.front();
      calls_.pop_front();
    }
    // A null function marks the operation's end.
    if (call->function == nullptr) {
      if (loop_ != nullptr) loop_->quit();
      continue;
    }
    (*call->function)();
    {
      // done is set under the mutex so that the waiting predicate cannot miss the wakeup.
      const std::lock_guard lock(mutex_);
      call->done = true;
    }
    ran_.notify_all();
  }
}

void RunOnGuiThread(const std::function<void()>& call) {
  // On a worker thread the window thread is busy in Run's loop, so the call goes through that
  // worker's queue.
  if (t_running_here != nullptr) {
    t_running_here->Marshal(call);
    return;
  }
  QCoreApplication* application = QCoreApplication::instance();
  if (application == nullptr || QThread::currentThread() == application->thread()) {
    call();
    return;
  }
  // Any other thread blocks until the application's thread has run the call.
  QMetaObject::invokeMethod(application, call, Qt::BlockingQueuedConnection);
}

}  // namespace ovitra::ui
