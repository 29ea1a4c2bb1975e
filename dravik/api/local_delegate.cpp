/*
 * Runs receiver callbacks for a device object on short-lived worker threads, and gates each
 * callback by an attachment generation so that work from a detached device is dropped. Report
 * methods first call Admit, which captures the current generation and rejects a device that is not
 * the attached one. Errors are then delivered on the calling thread, while every other callback is
 * handed to Dispatch, whose worker calls Enter, runs the body and calls Leave. Detach advances the
 * generation, and WaitForCallbacks then blocks until callbacks of that generation and earlier ones
 * have left. Notifications are also kept in a queue that callers can read or drain.
 */
#include "dravik/api/local_delegate.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iterator>
#include <thread>

#include "dravik/framing/hex_text.h"
#include "dravik/protocols/wardel.h"

namespace dravik {
namespace {

// The receiver and attachment whose callback this thread is running, if any.
thread_local const LocalDelegate* t_running_delegate = nullptr;
// Set by Enter and read by WaitForCallbacks, so that a callback which detaches can wait without
// counting itself. Leave clears only the receiver pointer.
thread_local std::uint64_t t_running_generation = 0;

// Every event worker is a joinable thread: once its body has run it marks itself finished,
// and the next start joins the finished ones; at exit (but on Windows) the last ones are
// joined or, while a callback still runs, let go. (Workers are not detached as they start:
// MinGW's thread library can reuse the record of a detached thread that ends while others
// start.)
struct EventWorkers {
  struct Worker {
    std::thread thread;
    // Shared with the worker, which sets it as its last step, so that JoinFinishedWorkers only
    // joins threads that are about to end.
    std::shared_ptr<std::atomic<bool>> finished;
  };
  std::mutex mutex;
  std::condition_variable released;
  // Number of live EventWorkerHold objects; while it is above zero, a started worker waits before
  // running its body.
  int holds = 0;
  std::vector<Worker> workers;
};

#ifndef _WIN32
void SettleWorkersAtExit();
#endif

EventWorkers& Workers() {
  static EventWorkers* workers = [] {
    auto* created = new EventWorkers;  // workers may outlive static destruction
#ifndef _WIN32
    // Not on Windows: a DLL's exit handlers run once the process's other threads have been
    // ended wherever they were, perhaps inside the thread library's own locks.
    std::atexit(&SettleWorkersAtExit);
#endif
    return created;
  }();
  return *workers;
}

void WaitWhileHeld() {
  EventWorkers& workers = Workers();
  std::unique_lock lock(workers.mutex);
  // Taking the mutex also makes a new worker wait until StartEventWorker, which holds it, has
  // listed the thread.
  workers.released.wait(lock, [&] { return workers.holds == 0; });
}

// Joins the workers whose body has run; they are at most at their last instruction.
void JoinFinishedWorkers() {
  std::vector<EventWorkers::Worker> finished;
  {
    EventWorkers& all = Workers();
    const std::lock_guard lock(all.mutex);
    // stable_partition keeps still-running workers at the front in their order. The finished tail
    // is moved out and joined after the lock is released, so joining never blocks other starters.
    const auto ended = std::stable_partition(all.workers.begin(), all.workers.end(),
                                             [](const EventWorkers::Worker& w) { return !w.finished->load(); });
    std::move(ended, all.workers.end(), std::back_inserter(finished));
    all.workers.erase(ended, all.workers.end());
  }
  for (EventWorkers::Worker& worker : finished) worker.thread.join();
}

#ifndef _WIN32
void SettleWorkersAtExit() {
  JoinFinishedWorkers();
  std::vector<EventWorkers::Worker> running;
  {
    EventWorkers& all = Workers();
    const std::lock_guard lock(all.mutex);
    running.swap(all.workers);
  }
  for (EventWorkers::Worker& worker : running) worker.thread.detach();
}
#endif

}  // namespace

EventWorkerHold::EventWorkerHold() {
  const std::lock_guard lock(Workers().mutex);
  ++Workers().holds;
}

EventWorkerHold::~EventWorkerHold() {
  {
    const std::lock_guard lock(Workers().mutex);
    --Workers().holds;
  }
  // Notified after the lock is released, so woken workers can take the mutex at once.
  Workers().released.notify_all();
}

bool StartEventWorker(std::function<void()> body) {
  JoinFinishedWorkers();
  try {
    EventWorkers& all = Workers();
    // Held until the worker is listed; the worker takes it only after it said it runs.
    const std::lock_guard lock(all.mutex);
    all.workers.reserve(all.workers.size() + 1);  // so that listing the started worker cannot fail
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> started;
    std::future<void> running = started.get_future();
    // If creating the thread throws, the catch returns false and the body never runs.
    std::thread worker([started = std::move(started), body = std::move(body), finished]() mutable {
      started.set_value();
      WaitWhileHeld();
      try {
        body();
      } catch (...) {
        // An exception from a callback ends its worker and nothing else.
      }
      body = nullptr;  // what the callback captured goes before the worker counts as finished
      finished->store(true);
    });
    running.wait();
    all.workers.push_back({std::move(worker), std::move(finished)});
    return true;
  } catch (...) {
    return false;
  }
}

std::vector<std::string> LocalDelegate::Notifications() const {
  const std::lock_guard lock(queue_mutex_);
  // Copies under the lock, so the caller gets a snapshot that later pushes or takes do not change.
  return {notifications_.begin(), notifications_.end()};
}

std::optional<std::string> LocalDelegate::TakeNotification() {
  const std::lock_guard lock(queue_mutex_);
  if (notifications_.empty()) return std::nullopt;
  std::string entry = std::move(notifications_.front());
  notifications_.pop_front();
  return entry;
}

void LocalDelegate::ClearNotifications() {
  const std::lock_guard lock(queue_mutex_);
  notifications_.clear();
}

void LocalDelegate::Attach(Wardel* device) {
  const std::lock_guard lock(gate_mutex_);
  attached_ = device;
}

std::uint64_t LocalDelegate::Detach() {
  const std::lock_guard lock(gate_mutex_);
  attached_ = nullptr;
  // Returns the generation that just ended, to be passed to WaitForCallbacks. For example, if it
  // returns 4, the current generation becomes 5 and callbacks admitted under 4 then fail Enter.
  return generation_++;
}

void LocalDelegate::WaitForCallbacks(std::uint64_t ended) {
  std::unique_lock lock(gate_mutex_);
  // Sums in-flight callbacks of every generation up to ended. A caller running inside one of them
  // subtracts itself, so a callback that detaches does not wait on itself forever.
  gate_changed_.wait(lock, [&] {
    int others = 0;
    for (const auto& [generation, count] : running_)
      if (generation <= ended) others += count;
    if (t_running_delegate == this && t_running_generation <= ended) --others;
    return others <= 0;
  });
}

// True while this thread runs a callback of any delegate, not only this one.
bool LocalDelegate::InsideCallback() { return t_running_delegate != nullptr; }

std::optional<std::uint64_t> LocalDelegate::Admit(Wardel* device) const {
  const std::lock_guard lock(gate_mutex_);
  // A null device means the report is not tied to a device and is admitted under any attachment,
  // including none.
  if (device != nullptr && device != attached_) return std::nullopt;
  return generation_;
}

bool LocalDelegate::Enter(std::uint64_t generation) {
  const std::lock_guard lock(gate_mutex_);
  // Rejects work admitted before a Detach; Dispatch still completes its future for such work.
  if (generation != generation_) return false;
  ++running_[generation];
  t_running_delegate = this;
  t_running_generation = generation;
  return true;
}

void LocalDelegate::Leave(std::uint64_t generation) {
  {
    const std::lock_guard lock(gate_mutex_);
    // Erasing at zero keeps only generations that have running callbacks in the map.
    if (--running_[generation] <= 0) running_.erase(generation);
    t_running_delegate = nullptr;
  }
  gate_changed_.notify_all();
}

std::shared_future<void> LocalDelegate::Dispatch(std::uint64_t generation, std::function<void()> body) {
  const auto done = std::make_shared<std::promise<void>>();
  std::shared_future<void> delivered = done->get_future().share();
  // The worker holds a shared_ptr to this delegate, so bodies that capture this stay valid while
  // they run. The future completes whether the body ran, threw, or was rejected by Enter.
  const bool started = StartEventWorker([self = shared_from_this(), generation, body = std::move(body), done] {
    if (self->Enter(generation)) {
      try {
        body();
      } catch (...) {
      }
      self->Leave(generation);
    }
    done->set_value();
  });
  // Without a worker the body is dropped, but waiters on the future are still released.
  if (!started) done->set_value();
  return delivered;
}

void LocalDelegate::DispatchText(std::uint64_t generation, Callback which, std::string text) {
  Dispatch(generation, [this, which, text = std::move(text)] {
    if (const auto callback = GetCallback<DravikTextCallback>(which)) callback(text.c_str());
  });
}

void LocalDelegate::ReportError(Wardel* device, int /*code*/, const char* text) {
  const auto generation = Admit(device);
  // The error callback runs on the reporting thread, and Enter/Leave around it make
  // WaitForCallbacks account for it.
  if (!generation || !Enter(*generation)) return;
  try {
    if (const auto callback = GetCallback<DravikTextCallback>(kError)) callback(text != nullptr ? text : "");
  } catch (...) {
  }
  Leave(*generation);
}

void LocalDelegate::ReportDeviceState(Wardel* device, int state) {
  ReportDeviceStateDelivered(device, state);
}

LocalDelegate::Deliveries LocalDelegate::ReportDeviceStateDelivered(Wardel* device, int state) {
  const auto generation = Admit(device);
  // exchange stores the new state and returns the old one, so a repeated state, for example 2
  // after 2, dispatches nothing and returns empty Deliveries.
  if (!generation || device_state_.exchange(state) == state) return {};
  return {Dispatch(*generation,
                   [this] {
                     // Both callbacks read DeviceState() when they run, so a later report can
                     // change what they see.
                     if (const auto callback = GetCallback<DravikStateCallback>(kConnection)) callback(DeviceState());
                   }),
          Dispatch(*generation, [this] {
            if (const auto callback = GetCallback<DravikStateCallback>(kDeviceState)) callback(DeviceState());
          })};
}

void LocalDelegate::ReportCardDataState(Wardel* device, int state) {
  const auto generation = Admit(device);
  if (!generation) return;
  card_data_state_.store(state);
  // Any state other than 1 clears the device's stored card record before the callbacks are queued.
  if (state != 1 && device != nullptr) device->ClearCardDataRecord();
  Dispatch(*generation, [this] {
    if (const auto callback = GetCallback<DravikStateCallback>(kCardDataState)) callback(CardDataState());
  });
  if (state != 1 || device == nullptr) return;
  // A weak pointer leaves the device's lifetime alone; if the device is gone by the time the
  // worker runs, the data callback is skipped.
  Dispatch(*generation, [this, weak = device->weak_from_this()] {
    const auto callback = GetCallback<DravikTextCallback>(kData);
    const auto alive = weak.lock();
    if (callback != nullptr && alive) callback(alive->CardDataText("|").c_str());
  });
}

void LocalDelegate::ReportNotification(Wardel* device, std::uint16_t id, const std::uint8_t* data,
                                       std::size_t length) {
  const auto generation = Admit(device);
  if (!generation) return;
  // Null data is treated as zero bytes.
  const std::string hex = ToHexUpper(std::span(data, data != nullptr ? length : 0));
  {
    const std::lock_guard lock(queue_mutex_);
    // Queued on the calling thread before any dispatch. For example, id 770 with bytes 0A 1B gives
    // "code,770;data,0A1B".
    notifications_.push_back("code," + std::to_string(id) + ";data," + hex);
  }
  Dispatch(*generation, [this, id, hex] {
    if (const auto callback = GetCallback<DravikNotificationCallback>(kNotification)) callback(id, hex.c_str());
  });
  switch (id) {
    case 0x0300: return DispatchText(*generation, kTransactionStatus, hex);
    case 0x0301: return DispatchText(*generation, kDisplayMessage, hex);
    case 0x0302: return DispatchText(*generation, kUserSelection, hex);
    case 0x0303: return DispatchText(*generation, kArqc, hex);
    case 0x0304: return DispatchText(*generation, kTransactionResult, hex);
    default: {
      char prefix[16];
      // Ids without their own callback get a prefix of four lowercase hex digits each for the id
      // and for the low 16 bits of length. For example, id 0x1234 with 5 bytes gives "12340005"
      // followed by the data hex.
      std::snprintf(prefix, sizeof prefix, "%04x%04x", id, static_cast<unsigned>(length & 0xFFFF));
      return DispatchText(*generation, kExtendedResponse, prefix + hex);
    }
  }
}

void LocalDelegate::ReportResponse(const char* text) {
  Wardel* attached;
  {
    const std::lock_guard lock(gate_mutex_);
    // The pointer is read under the lock and then checked again by Admit, so a Detach in between
    // drops the response.
    attached = attached_;
  }
  if (attached != nullptr) ReportResponseFrom(attached, text != nullptr ? text : "");
}

void LocalDelegate::ReportResponseFrom(Wardel* device, const std::string& text) {
  if (const auto generation = Admit(device)) DispatchText(*generation, kResponse, text);
}

void LocalDelegate::ReportExtendedResponse(std::string text) {
  // Passing null skips the attachment check, so this response is dispatched under whatever
  // generation is current.
  if (const auto generation = Admit(nullptr)) DispatchText(*generation, kExtendedResponse, std::move(text));
}

}  // namespace dravik
