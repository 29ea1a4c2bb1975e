#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "ovitra/ports/clock.h"
#include "platform/serial_line.h"
#include "tools/micr-sim/reader_model.h"

namespace micrsim {

// A serial line with a simulated reader at its far end, on the program's clock
// (a virtual clock in tests): what the program writes reaches the model at once, and
// the model's answer is queued for reading, but only while the program's line
// settings equal the reader's own (at any other settings a reader hears noise and
// keeps quiet). A looped-back line echoes at any settings.
class SimulatedSerialLine final : public platform::SerialLine {
 public:
  struct Write {
    std::chrono::milliseconds at;
    std::string bytes;
  };

  SimulatedSerialLine(ReaderModel& model, ovitra::Clock& clock, std::string path = "/dev/sim0");

  platform::ConfigureResult Configure(const platform::LineSettings& settings) override;
  platform::IoResult Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override;
  platform::IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override;
  bool PurgeInput() override;
  bool PurgeOutput() override { return true; }
  bool Query(platform::LineStatus& status) override;
  void Cancel() override { cancelled_ = true; }
  void ResetCancel() override { cancelled_ = false; }
  const std::string& Path() const override { return path_; }

  // Every write the program made, with the clock's time.
  const std::vector<struct Write>& Writes() const { return writes_; }
  // Bytes that arrive from the far end regardless of the reader (noise, floods).
  void Inject(std::string bytes) { input_ += std::move(bytes); }
  // The next write is answered with these bytes instead of by the reader (one
  // answer per write, in order), at any line settings.
  void QueueAnswer(std::string bytes) { scripted_.push_back(std::move(bytes)); }
  // From now on the reader's answers come in one byte every `per_byte` of the clock,
  // after `think` (0 and 0: at once, as written).
  void Pace(std::chrono::milliseconds per_byte, std::chrono::milliseconds think = {}) {
    per_byte_ = per_byte;
    think_ = think;
  }
  // The next query reports these line errors.
  void InjectErrors(bool framing, bool parity, bool overrun);
  // Makes the given operation fail from now on.
  void FailConfigure(platform::ConfigureResult result) { configure_result_ = result; }
  void FailWrites(bool fail) { fail_writes_ = fail; }
  void FailQueries(bool fail) { fail_queries_ = fail; }
  bool SettingsMatch() const;
  const std::string& Pending() const { return input_; }

 private:
  // Queues an answer of the far end, paced when Pace() asked for it.
  void Answer(std::string bytes);
  // Moves the bytes whose time has come into the input.
  void Arrive();

  ReaderModel& model_;
  ovitra::Clock& clock_;
  std::string path_;
  platform::LineSettings settings_;
  bool configured_ = false;
  std::string input_;
  std::vector<struct Write> writes_;
  std::deque<std::string> scripted_;
  platform::LineStatus errors_;
  platform::ConfigureResult configure_result_ = platform::ConfigureResult::kOk;
  bool fail_writes_ = false;
  bool fail_queries_ = false;
  bool cancelled_ = false;
  std::chrono::milliseconds per_byte_{0};
  std::chrono::milliseconds think_{0};
  struct Arriving {
    std::chrono::milliseconds at;  // when the first byte is there
    std::string bytes;
  };
  std::deque<Arriving> arriving_;
};

// Whether two line settings carry bytes between each other (RTS is not compared).
bool SameLineSettings(const platform::LineSettings& a, const platform::LineSettings& b);

}  // namespace micrsim
