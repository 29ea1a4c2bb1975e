#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ovitra/link/tessel_app.h"
#include "platform/settings_store.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/virtual_clock.h"
#include "tools/micr-sim/reader_model.h"
#include "tools/micr-sim/simulated_serial_line.h"

namespace ovitra::testing {

// Opens simulated lines by their paths; any other path is missing. The application
// gets a forwarding handle, so the test keeps each line across closes.
class SimulatedPortOpener final : public SerialPortOpener {
 public:
  explicit SimulatedPortOpener(micrsim::SimulatedSerialLine& line) : first_(line.Path()) { Add(line); }
  void Add(micrsim::SimulatedSerialLine& line) { lines_[line.Path()] = {&line, false}; }
  platform::OpenResult Open(const std::string& path) override;

  int opens = 0;
  bool open = false;                     // the first line is open
  bool held_by_another_program = false;  // every line is busy
  // After this many opens every open fails with `past_limit`: a port that vanished, or
  // whose rights changed; -1 for no limit.
  int open_limit = -1;
  platform::OpenError past_limit = platform::OpenError::kNotFound;

 private:
  struct Entry {
    micrsim::SimulatedSerialLine* line;
    bool open;
  };
  std::string first_;
  std::map<std::string, Entry> lines_;
};

// A keyboard-wedge device whose writes reach a reader model; what the reader
// answers is "typed" into the keystroke source.
class SimulatedKeyboard final : public KeyboardDriver, public KeystrokeSource {
 public:
  explicit SimulatedKeyboard(micrsim::ReaderModel& model) : model_(&model) {}
  std::unique_ptr<KeyboardDevice> Open() override;
  std::string TakeTyped() override;

  bool present = true;
  std::vector<std::string> writes;
  // Typed characters handed out one pass after another (each TakeTyped takes one entry).
  std::deque<std::string> typing;

 private:
  micrsim::ReaderModel* model_;
};

// An application object on a virtual clock with a simulated reader of a given
// type on "/dev/sim0", known as COM1 and chosen as the serial port.
struct LinkFixture {
  explicit LinkFixture(micrsim::ReaderOptions options = {});

  platform::MemorySettingsStore store;
  VirtualClock clock;
  ScriptedPrompter prompter;
  micrsim::ReaderModel model;
  micrsim::SimulatedSerialLine line;
  SimulatedPortOpener opener;
  SimulatedKeyboard keyboard;
  CTesselApp app;

  // The bytes of every write, in order.
  std::vector<std::string> Written() const;
  // Every wait, in milliseconds.
  std::vector<long> Waits() const;
};

}  // namespace ovitra::testing
