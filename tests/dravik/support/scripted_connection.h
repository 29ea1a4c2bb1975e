#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "dravik/connections/connection.h"
#include "dravik/protocols/wardel_delegate.h"

namespace dravik::testing {

using Bytes = std::vector<std::uint8_t>;

// A connection that records every write and answers reads from a script per report ID;
// tests push unsolicited reports through Deliver.
class ScriptedConnection : public iConnection {
public:
  int Write(const std::uint8_t* data, std::size_t length, int) override {
    {
      const std::lock_guard lock(mutex_);
      writes_.emplace_back(data, data + length);
    }
    // Readers that announce their responses (Pravex, Bluetooth LE) do it with 01 01.
    if (announce_responses_) Deliver(Bytes{0x01, 0x01});
    return kConnectionOk;
  }
  void AnnounceResponses() { announce_responses_ = true; }
  // An empty script entry makes the read fail.
  int Read(std::uint8_t* buffer, std::size_t& length) override {
    const std::lock_guard lock(mutex_);
    auto& script = reads_[buffer[0]];
    if (script.empty()) return kConnectionFailed;
    const Bytes answer = script.front();
    if (script.size() > 1) script.pop_front();
    if (answer.empty()) return kConnectionFailed;
    length = std::min(length, answer.size());
    std::copy_n(answer.begin(), length, buffer);
    return kConnectionOk;
  }
  // Reads of report_id answer these in turn; the last one repeats.
  void ScriptReads(std::uint8_t report_id, std::vector<Bytes> answers) {
    const std::lock_guard lock(mutex_);
    reads_[report_id] = std::deque<Bytes>(answers.begin(), answers.end());
  }
  void Deliver(const Bytes& report) { DeliverReport(report.data(), report.size()); }
  std::vector<Bytes> Writes() const {
    const std::lock_guard lock(mutex_);
    return writes_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Bytes> writes_;
  std::map<std::uint8_t, std::deque<Bytes>> reads_;
  bool announce_responses_ = false;
};

// Records what a device reports, in order.
class RecordingReceiver : public Wardel_Delegate {
public:
  struct Notification {
    std::uint16_t id;
    Bytes data;
  };
  void ReportError(Wardel*, int code, const char* text) override { errors.emplace_back(code, text); }
  void ReportDeviceState(Wardel*, int state) override { device_states.push_back(state); }
  void ReportCardDataState(Wardel*, int state) override { card_data_states.push_back(state); }
  void ReportNotification(Wardel*, std::uint16_t id, const std::uint8_t* data, std::size_t length) override {
    notifications.push_back({id, Bytes(data, data + length)});
  }
  void ReportResponse(const char* text) override { responses.emplace_back(text); }

  std::vector<std::pair<int, std::string>> errors;
  std::vector<int> device_states;
  std::vector<int> card_data_states;
  std::vector<Notification> notifications;
  std::vector<std::string> responses;
};

}  // namespace dravik::testing
