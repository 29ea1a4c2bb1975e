/*
 * Test doubles that connect the application to micr-sim's in-process reader model, so link code
 * runs without real hardware. SimulatedPortOpener hands out ForwardingLine wrappers around
 * simulated lines the test owns; each wrapper sets an open flag in its constructor and clears it
 * in its destructor, so a second open of the same path is refused as busy until the first handle
 * is dropped. SimulatedKeyboard passes each write to the model and queues the model's answer for
 * TakeTyped. LinkFixture wires these together on a virtual clock and exposes what was written and
 * how long the code waited.
 */
#include "tests/support/link_fixture.h"

namespace ovitra::testing {
namespace {

class ForwardingLine final : public platform::SerialLine {
 public:
  // open_ refers to a flag owned by the opener, so a handle must not outlive the
  // SimulatedPortOpener that made it.
  ForwardingLine(platform::SerialLine& target, bool& open) : target_(target), open_(open) { open_ = true; }
  ~ForwardingLine() override { open_ = false; }
  platform::ConfigureResult Configure(const platform::LineSettings& s) override { return target_.Configure(s); }
  platform::IoResult Read(std::span<std::uint8_t> b, std::chrono::milliseconds t) override {
    return target_.Read(b, t);
  }
  platform::IoResult Write(std::span<const std::uint8_t> b, std::chrono::milliseconds t) override {
    return target_.Write(b, t);
  }
  bool PurgeInput() override { return target_.PurgeInput(); }
  bool PurgeOutput() override { return target_.PurgeOutput(); }
  bool Query(platform::LineStatus& s) override { return target_.Query(s); }
  void Cancel() override { target_.Cancel(); }
  void ResetCancel() override { target_.ResetCancel(); }
  const std::string& Path() const override { return target_.Path(); }

 private:
  platform::SerialLine& target_;
  bool& open_;
};

class SimulatedKeyboardDevice final : public KeyboardDevice {
 public:
  explicit SimulatedKeyboardDevice(SimulatedKeyboard& keyboard, micrsim::ReaderModel& model)
      : keyboard_(keyboard), model_(model) {}
  // Each write is recorded and given to the model; a non-empty answer becomes one entry for a
  // later TakeTyped. The result is always true.
  bool Write(std::string_view bytes) override {
    keyboard_.writes.emplace_back(bytes);
    const std::string answer = model_.Receive(bytes);
    if (!answer.empty()) keyboard_.typing.push_back(answer);
    return true;
  }

 private:
  SimulatedKeyboard& keyboard_;
  micrsim::ReaderModel& model_;
};

}  // namespace

platform::OpenResult SimulatedPortOpener::Open(const std::string& path) {
  const auto it = lines_.find(path);
  // An unknown path is reported as missing before the open limit is checked.
  if (it == lines_.end()) return {nullptr, platform::OpenError::kNotFound, "No such file or directory"};
  // Only successful opens are counted: with open_limit = 1, the first open succeeds and every
  // later open fails with past_limit; with 0, every open fails.
  if (open_limit >= 0 && opens >= open_limit) return {nullptr, past_limit, "refused by the test"};
  // The first line's state lives in the public open field, so tests can read or preset it; every
  // other line uses the flag in its own entry.
  bool& is_open = path == first_ ? open : it->second.open;
  if (is_open || held_by_another_program) return {nullptr, platform::OpenError::kBusy, "Device or resource busy"};
  ++opens;
  return {std::make_unique<ForwardingLine>(*it->second.line, is_open), platform::OpenError::kNone, {}};
}

std::unique_ptr<KeyboardDevice> SimulatedKeyboard::Open() {
  // With present cleared, the driver reports that no device can be opened.
  if (!present) return nullptr;
  return std::make_unique<SimulatedKeyboardDevice>(*this, *model_);
}

std::string SimulatedKeyboard::TakeTyped() {
  // Each call hands out one queued answer; an empty queue gives an empty string.
  if (typing.empty()) return {};
  std::string typed = typing.front();
  typing.pop_front();
  return typed;
}

// Members are built in the order they are declared in the header, not the order of this list; line
// needs model and clock, and app needs the store, clock, prompter, opener and keyboard that are
// declared before it.
LinkFixture::LinkFixture(micrsim::ReaderOptions options)
    : model(std::move(options)),
      line(model, clock),
      opener(line),
      keyboard(model),
      app(store, AppServices{clock, prompter, opener, &keyboard, &keyboard, nullptr}) {
  // The port name is written before LoadSettings so that the settings load sees it; serial_port is
  // set afterwards so the loaded value does not replace it.
  store.WriteString("ports", "COM1", line.Path());
  app.LoadSettings();
  app.settings.serial_port = 1;
}

std::vector<std::string> LinkFixture::Written() const {
  std::vector<std::string> written;
  for (const auto& write : line.Writes()) written.push_back(write.bytes);
  return written;
}

std::vector<long> LinkFixture::Waits() const {
  std::vector<long> waits;
  for (const auto wait : clock.Sleeps()) waits.push_back(static_cast<long>(wait.count()));
  return waits;
}

}  // namespace ovitra::testing
