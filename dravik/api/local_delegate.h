#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dravik/api/string_ring.h"
#include "dravik/include/dravik.h"
#include "dravik/protocols/wardel_delegate.h"

namespace dravik {

// Starts a thread for one callback and waits until it runs; workers whose callback has run
// are joined by later starts. False when no thread could be started.
bool StartEventWorker(std::function<void()> body);

// While one exists, event workers that start wait before doing their work: lets a test
// change callbacks between an event and its delivery.
class EventWorkerHold {
public:
  EventWorkerHold();
  ~EventWorkerHold();
  EventWorkerHold(const EventWorkerHold&) = delete;
  EventWorkerHold& operator=(const EventWorkerHold&) = delete;
};

// The receiver of a device's events: it records the device and card data states, queues
// notifications and raises the application's callbacks on event workers.
//
// Reports are accepted from the attached device (and from the exports themselves, device
// null). Detach ends an attachment: workers of it that have not called their callback yet
// skip it, and WaitForCallbacks waits for those that are calling one.
class LocalDelegate final : public Wardel_Delegate, public std::enable_shared_from_this<LocalDelegate> {
public:
  enum Callback : std::size_t {
    kData,
    kConnection,
    kCardDataState,
    kDeviceState,
    kResponse,
    kError,
    kNotification,
    kTransactionStatus,
    kDisplayMessage,
    kUserSelection,
    kArqc,
    kTransactionResult,
    kExtendedResponse,
    kCallbackCount
  };
  static constexpr std::size_t kRingSize = 29696;

  static std::shared_ptr<LocalDelegate> Create() { return std::shared_ptr<LocalDelegate>(new LocalDelegate); }

  template <typename F>
  void SetCallback(Callback which, F callback) {
    callbacks_[which].store(reinterpret_cast<void (*)()>(callback));
  }
  template <typename F>
  F GetCallback(Callback which) const {
    return reinterpret_cast<F>(callbacks_[which].load());
  }

  int DeviceState() const { return device_state_.load(); }
  int CardDataState() const { return card_data_state_.load(); }
  void SetCardDataState(int state) { card_data_state_.store(state); }
  // The queued notifications ("code,<id>;data,<HEX>"), oldest first; Take empties the queue.
  std::vector<std::string> Notifications() const;
  std::optional<std::string> TakeNotification();
  void ClearNotifications();
  StringRing& Strings() { return strings_; }

  void Attach(Wardel* device);
  // Returns the attachment that ended; pass it to WaitForCallbacks.
  std::uint64_t Detach();
  // Waits until no callback of attachments up to `ended` runs, other than the caller's own.
  void WaitForCallbacks(std::uint64_t ended);
  // True on a thread that is running a callback of any receiver (the error callback runs on
  // a connection's reader thread).
  static bool InsideCallback();

  // Each is ready once its callback has run, or has been skipped.
  using Deliveries = std::vector<std::shared_future<void>>;

  void ReportError(Wardel* device, int code, const char* text) override;
  void ReportDeviceState(Wardel* device, int state) override;
  // As ReportDeviceState, with the deliveries of the callbacks it raised, for a close that
  // returns only once its own notification has been delivered.
  Deliveries ReportDeviceStateDelivered(Wardel* device, int state);
  void ReportCardDataState(Wardel* device, int state) override;
  void ReportNotification(Wardel* device, std::uint16_t id, const std::uint8_t* data, std::size_t length) override;
  void ReportResponse(const char* text) override;
  // A response of a SendData exchange with `device`.
  void ReportResponseFrom(Wardel* device, const std::string& text);
  // The answer to an extended command the exports sent, for the extended response callback.
  void ReportExtendedResponse(std::string text);

private:
  LocalDelegate() : strings_(kRingSize, 100, ReceiverRingIndex()) {}

  std::optional<std::uint64_t> Admit(Wardel* device) const;
  bool Enter(std::uint64_t generation);
  void Leave(std::uint64_t generation);
  // Runs the body on an event worker, unless the attachment has ended by then.
  std::shared_future<void> Dispatch(std::uint64_t generation, std::function<void()> body);
  void DispatchText(std::uint64_t generation, Callback which, std::string text);

  StringRing strings_;
  mutable std::mutex queue_mutex_;
  std::list<std::string> notifications_;
  std::atomic<int> card_data_state_ = 0;
  std::atomic<int> device_state_ = 0;
  std::array<std::atomic<void (*)()>, kCallbackCount> callbacks_{};

  mutable std::mutex gate_mutex_;
  std::condition_variable gate_changed_;
  Wardel* attached_ = nullptr;
  std::uint64_t generation_ = 1;
  std::map<std::uint64_t, int> running_;  // callbacks running, by attachment
};

}  // namespace dravik
