#pragma once

#include <array>
#include <atomic>
#include <filesystem>

#include "dravik/protocols/response_event.h"
#include "dravik/protocols/wardel.h"

namespace dravik {

// A reader in Mode B: it announces a command response with the input report 01 01 and a card
// read with 01 02 and 01 03, after which the card data is fetched as feature reports 2 and 3.
class Pravex : public Wardel {
public:
  static constexpr std::size_t kModeBReportLimit = 1023;
  // Every successful Mode B card read appends a line to this file in the current directory.
  static constexpr const char* kLogFile = "ModeB.log";

  int Send(std::string_view command) override;
  int WaitForResponse() override;
  int Receive(std::vector<std::uint8_t>& response) override;
  void ReportReceived(const std::uint8_t* report, std::size_t length) override;

  // 0 idle, 1 response signalled, 2 report 2 read, 3 done.
  int ModeBState() const { return state_.load(); }

private:
  // Reads feature report `id` behind one byte `id`; the bytes read, 0 on failure.
  std::size_t ReadModeBReport(std::uint8_t id, std::array<std::uint8_t, kModeBReportLimit + 1>& buffer);

  ResponseEvent response_;
  std::atomic<int> state_ = 0;
  std::array<std::uint8_t, kModeBReportLimit + 1> report2_{};  // the lead byte, then the report
  std::size_t report2_count_ = 0;
  std::array<std::uint8_t, kModeBReportLimit + 1> report3_{};
  std::size_t report3_count_ = 0;
};

}  // namespace dravik
