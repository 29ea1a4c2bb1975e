#include "tools/micr-sim/simulated_serial_line.h"

#include <algorithm>

namespace micrsim {

bool SameLineSettings(const platform::LineSettings& a, const platform::LineSettings& b) {
  return a.baud_rate == b.baud_rate && a.data_bits == b.data_bits && a.parity == b.parity && a.stop_bits == b.stop_bits;
}

SimulatedSerialLine::SimulatedSerialLine(ReaderModel& model, ovitra::Clock& clock, std::string path)
    : model_(model), clock_(clock), path_(std::move(path)) {}

platform::ConfigureResult SimulatedSerialLine::Configure(const platform::LineSettings& settings) {
  if (configure_result_ != platform::ConfigureResult::kOk) return configure_result_;
  settings_ = settings;
  configured_ = true;
  return platform::ConfigureResult::kOk;
}

bool SimulatedSerialLine::SettingsMatch() const {
  if (model_.Options().keyboard_line) return true;
  return configured_ && SameLineSettings(settings_, model_.Line());
}

platform::IoResult SimulatedSerialLine::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (cancelled_) return {platform::IoStatus::kCancelled, 0};
  if (input_.empty()) {
    clock_.Sleep(timeout);
    return {platform::IoStatus::kTimedOut, 0};
  }
  const std::size_t count = std::min(buffer.size(), input_.size());
  std::copy_n(input_.begin(), count, buffer.begin());
  input_.erase(0, count);
  return {platform::IoStatus::kOk, count};
}

platform::IoResult SimulatedSerialLine::Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) {
  if (cancelled_) return {platform::IoStatus::kCancelled, 0};
  if (fail_writes_) return {platform::IoStatus::kFailed, 0};
  std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  writes_.push_back({clock_.Now(), text});
  if (!scripted_.empty()) {
    input_ += scripted_.front();
    scripted_.pop_front();
  } else if (model_.Options().echo || SettingsMatch()) {
    input_ += model_.Receive(text);
  }
  return {platform::IoStatus::kOk, bytes.size()};
}

bool SimulatedSerialLine::PurgeInput() {
  input_.clear();
  return true;
}

bool SimulatedSerialLine::Query(platform::LineStatus& status) {
  if (fail_queries_) return false;
  status = errors_;
  status.errors_counted = true;
  status.queued_input = input_.size();
  errors_ = platform::LineStatus{};
  return true;
}

void SimulatedSerialLine::InjectErrors(bool framing, bool parity, bool overrun) {
  errors_.framing_error = framing;
  errors_.parity_error = parity;
  errors_.overrun_error = overrun;
}

}  // namespace micrsim
