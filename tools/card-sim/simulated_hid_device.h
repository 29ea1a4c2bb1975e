#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dravik/connections/hid_bus.h"

namespace cardsim {

using Bytes = std::vector<std::uint8_t>;

// One simulated HID reader: what the bus lists, the feature reports it answers and the
// input reports it sends. Subclasses are the reader families; tests drive a device
// through its control calls from any thread.
class SimulatedHidDevice {
public:
  // Input reports waiting beyond this are dropped, as a reader's buffer would overflow.
  static constexpr std::size_t kInputQueueLimit = 1024;
  // Feature writes kept for Written(); a long demo run keeps only the latest.
  static constexpr std::size_t kTranscriptLimit = 4096;

  SimulatedHidDevice(dravik::HidDeviceInfo info, std::optional<dravik::HidReportLengths> lengths)
      : info_(std::move(info)), lengths_(lengths) {}
  virtual ~SimulatedHidDevice() = default;

  const dravik::HidDeviceInfo& Info() const { return info_; }
  std::optional<dravik::HidReportLengths> ReportLengths() const { return lengths_; }

  // The wire, as the bus's open handles use it. Feature reports carry the report ID in byte 0.
  int SetFeature(std::span<const std::uint8_t> report);
  int GetFeature(std::span<std::uint8_t> buffer);
  // Returns kHidReadTimedOut at once when `woken` is set (by WakeReaders or before the call).
  int ReadInput(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout, const std::atomic<bool>& woken);
  // Lets every waiting ReadInput look at its `woken` flag again.
  void WakeReaders();
  bool Present() const;

  // Control.
  void Unplug();
  // Plugs an unplugged device back in (connections opened before stay lost).
  void Replug();
  bool Unplugged() const;
  // The next n feature reads fail as a stalled transfer would.
  void FailFeatureReads(int n);
  // Input reads fail with an error that is not the loss of the device.
  void BreakInput();
  // Queues one input report (report ID in byte 0).
  void PushInput(Bytes report);
  // Every feature report written so far (trailing padding included).
  std::vector<Bytes> Written() const;
  int FeatureReadCount() const;

protected:
  // Called with the device mutex held.
  virtual void OnFeatureWritten(const Bytes& report) = 0;
  // The answer to a feature read of report_id; none makes the read fail. Mutex held.
  virtual std::optional<Bytes> OnFeatureRead(std::uint8_t report_id) = 0;
  // Queues an input report; mutex held.
  void PushInputLocked(Bytes report);

  mutable std::mutex mutex_;

private:
  const dravik::HidDeviceInfo info_;
  const std::optional<dravik::HidReportLengths> lengths_;
  std::condition_variable input_ready_;
  std::deque<Bytes> input_;
  std::vector<Bytes> written_;
  int failing_reads_ = 0;
  int feature_reads_ = 0;
  bool unplugged_ = false;
  bool input_broken_ = false;
};

}  // namespace cardsim
