/*
 * Implements the behaviour every simulated reader shares. Feature writes go into a bounded
 * transcript and then to the subclass hook, and feature reads ask the subclass for an answer.
 * Input reports wait in a bounded queue that ReadInput drains, using one mutex and a condition
 * variable. Every control change that a waiting reader must see is followed by a notify.
 */
#include "tools/card-sim/simulated_hid_device.h"

#include <algorithm>

namespace cardsim {

int SimulatedHidDevice::SetFeature(std::span<const std::uint8_t> report) {
  const std::lock_guard lock(mutex_);
  // Failures here record nothing. At the limit, the transcript drops its oldest entry.
  if (unplugged_ || report.empty()) return -1;
  if (written_.size() >= kTranscriptLimit) written_.erase(written_.begin());
  written_.emplace_back(report.begin(), report.end());
  OnFeatureWritten(written_.back());
  return static_cast<int>(report.size());
}

int SimulatedHidDevice::GetFeature(std::span<std::uint8_t> buffer) {
  const std::lock_guard lock(mutex_);
  // Counted before any check, so failed and unplugged reads count too.
  ++feature_reads_;
  if (unplugged_ || buffer.empty()) return -1;
  if (failing_reads_ > 0) {
    --failing_reads_;
    return -1;
  }
  const auto answer = OnFeatureRead(buffer[0]);
  if (!answer) return -1;
  const std::size_t count = std::min(buffer.size(), answer->size());
  std::copy_n(answer->begin(), count, buffer.begin());
  return static_cast<int>(count);
}

int SimulatedHidDevice::ReadInput(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout,
                                  const std::atomic<bool>& woken) {
  std::unique_lock lock(mutex_);
  input_ready_.wait_for(lock, timeout, [&] { return woken || unplugged_ || input_broken_ || !input_.empty(); });
  // The checks run in this order, so a woken handle times out even with input queued, and
  // unplugging outranks broken input.
  if (woken) return dravik::kHidReadTimedOut;
  if (unplugged_) return dravik::kHidDeviceGone;
  if (input_broken_) return dravik::kHidReadFailed;
  if (input_.empty()) return dravik::kHidReadTimedOut;
  const Bytes report = std::move(input_.front());
  input_.pop_front();
  const std::size_t count = std::min(buffer.size(), report.size());
  std::copy_n(report.begin(), count, buffer.begin());
  return static_cast<int>(count);
}

void SimulatedHidDevice::WakeReaders() {
  { const std::lock_guard lock(mutex_); }  // a reader between its check and its wait is waiting once this is taken
  input_ready_.notify_all();
}

bool SimulatedHidDevice::Present() const { return !Unplugged(); }

void SimulatedHidDevice::Unplug() {
  {
    const std::lock_guard lock(mutex_);
    unplugged_ = true;
  }
  input_ready_.notify_all();
}

void SimulatedHidDevice::Replug() {
  const std::lock_guard lock(mutex_);
  unplugged_ = false;
  // Drops queued input, but BreakInput and FailFeatureReads stay in effect.
  input_.clear();
}

bool SimulatedHidDevice::Unplugged() const {
  const std::lock_guard lock(mutex_);
  return unplugged_;
}

void SimulatedHidDevice::FailFeatureReads(int n) {
  const std::lock_guard lock(mutex_);
  failing_reads_ = n;
}

void SimulatedHidDevice::BreakInput() {
  {
    const std::lock_guard lock(mutex_);
    input_broken_ = true;
  }
  input_ready_.notify_all();
}

void SimulatedHidDevice::PushInput(Bytes report) {
  const std::lock_guard lock(mutex_);
  PushInputLocked(std::move(report));
}

void SimulatedHidDevice::PushInputLocked(Bytes report) {
  // At the limit the new report is dropped, not the oldest.
  if (input_.size() >= kInputQueueLimit) return;
  input_.push_back(std::move(report));
  input_ready_.notify_all();
}

std::vector<Bytes> SimulatedHidDevice::Written() const {
  const std::lock_guard lock(mutex_);
  return written_;
}

int SimulatedHidDevice::FeatureReadCount() const {
  const std::lock_guard lock(mutex_);
  return feature_reads_;
}

}  // namespace cardsim
