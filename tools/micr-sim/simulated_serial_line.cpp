/*
 * Carries bytes between a program and a ReaderModel over a simulated serial line that runs on an
 * injected clock. Write logs each write and hands it either to a queued scripted answer or to the
 * model, and the model only hears it on an echo line or when the settings match. Answer puts the
 * reply straight into input_, or queues it as timed Arriving chunks when Pace has set a per-byte
 * or think time. Arrive moves whatever is due into input_ before Read, PurgeInput and Query look
 * at it. Injected line errors are reported by the next Query and then cleared.
 */
#include "tools/micr-sim/simulated_serial_line.h"

#include <algorithm>

namespace micrsim {

// Only these four byte-carrying parameters are compared; any other field of LineSettings may
// differ.
bool SameLineSettings(const platform::LineSettings& a, const platform::LineSettings& b) {
  return a.baud_rate == b.baud_rate && a.data_bits == b.data_bits && a.parity == b.parity && a.stop_bits == b.stop_bits;
}

SimulatedSerialLine::SimulatedSerialLine(ReaderModel& model, ovitra::Clock& clock, std::string path)
    : model_(model), clock_(clock), path_(std::move(path)) {}

platform::ConfigureResult SimulatedSerialLine::Configure(const platform::LineSettings& settings) {
  // A failure set by FailConfigure leaves the earlier settings and the configured_ flag as they
  // were.
  if (configure_result_ != platform::ConfigureResult::kOk) return configure_result_;
  settings_ = settings;
  configured_ = true;
  return platform::ConfigureResult::kOk;
}

bool SimulatedSerialLine::SettingsMatch() const {
  // A wedge reader has no serial parameters, so it answers even before any Configure.
  if (model_.Options().keyboard_line) return true;
  return configured_ && SameLineSettings(settings_, model_.Line());
}

void SimulatedSerialLine::Answer(std::string bytes) {
  if (bytes.empty()) return;
  // With no pacing the whole answer is readable at once.
  if (per_byte_.count() == 0 && think_.count() == 0) {
    input_ += bytes;
    return;
  }
  // A later answer starts when the one before has come in.
  std::chrono::milliseconds at = clock_.Now() + think_;
  if (!arriving_.empty()) {
    const Arriving& last = arriving_.back();
    // Example: with think 5 and per_byte 2, a 3-byte answer written at 10 starts at 15 and takes
    // until 21, so a second answer written at 11 starts at max(16, 21) = 21.
    at = std::max(at, last.at + per_byte_ * static_cast<long>(last.bytes.size()));
  }
  arriving_.push_back({at, std::move(bytes)});
}

void SimulatedSerialLine::Arrive() {
  const auto now = clock_.Now();
  while (!arriving_.empty()) {
    Arriving& next = arriving_.front();
    std::size_t due = next.bytes.size();
    if (per_byte_.count() > 0) {
      const auto elapsed = now - next.at;
      // The first byte is due at `at`, hence the +1: with per_byte 2 and 5 ms elapsed, 5/2+1 = 3
      // bytes are there; a negative elapsed means none yet.
      due = elapsed.count() < 0 ? 0 : std::min(next.bytes.size(), static_cast<std::size_t>(elapsed / per_byte_) + 1);
    } else if (now < next.at) {
      due = 0;
    }
    input_ += next.bytes.substr(0, due);
    // A partly arrived chunk keeps its remaining bytes, with its start moved past those delivered,
    // and later chunks wait behind it.
    if (due < next.bytes.size()) {
      next.bytes.erase(0, due);
      next.at += per_byte_ * static_cast<long>(due);
      return;
    }
    arriving_.pop_front();
  }
}

platform::IoResult SimulatedSerialLine::Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) {
  if (cancelled_) return {platform::IoStatus::kCancelled, 0};
  Arrive();
  if (input_.empty()) {
    // The read waits out the whole timeout before reporting kTimedOut, even if paced bytes come
    // due meanwhile.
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
  // Every write is logged, including one that no reader answers.
  writes_.push_back({clock_.Now(), text});
  // A queued answer takes the place of the model whatever the settings, so the model never sees
  // this write.
  if (!scripted_.empty()) {
    Answer(scripted_.front());
    scripted_.pop_front();
  } else if (model_.Options().echo || SettingsMatch()) {
    Answer(model_.Receive(text));
  }
  return {platform::IoStatus::kOk, bytes.size()};
}

bool SimulatedSerialLine::PurgeInput() {
  Arrive();
  // Due bytes are moved in first so they are purged too; bytes still in flight survive the purge.
  input_.clear();
  return true;
}

bool SimulatedSerialLine::Query(platform::LineStatus& status) {
  if (fail_queries_) return false;
  Arrive();
  // Errors are reported once: the stored status is reset after copying, so the next Query reports
  // none unless errors are injected again.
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
