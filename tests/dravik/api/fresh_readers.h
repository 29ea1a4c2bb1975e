#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "dravik/connections/system_hid_bus.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik::testing {

// Makes the library's code, linked into the test, use the simulated HID bus the test
// controls; call before the library first looks at its bus.
inline bool UseSimulatedReaders() {
  static const bool done = [] {
    setenv("DRAVIK_SIMULATOR", "sabrel,wardel", 1);
    dravik::UseHidBus(*cardsim::EnvironmentBus());
    const auto config = std::filesystem::temp_directory_path() / ("dravik-api-test-" + std::to_string(getpid()));
    setenv("XDG_CONFIG_HOME", config.string().c_str(), 1);
    return true;
  }();
  return done;
}

// A Sabrel and a Wardel reader of their own for one test: every reader plugged before is
// unplugged, so nothing another test left in a reader's queues reaches this one.
struct FreshReaders {
  FreshReaders() {
    UseSimulatedReaders();
    static int generation = 0;
    ++generation;
    for (const auto& device : cardsim::EnvironmentBus()->Devices()) device->Unplug();
    sabrel = std::dynamic_pointer_cast<cardsim::SabrelReader>(cardsim::MakeSimulatedReader("sabrel", generation));
    wardel = std::dynamic_pointer_cast<cardsim::SimpleFrameReader>(cardsim::MakeSimulatedReader("wardel", generation));
    cardsim::EnvironmentBus()->Plug(sabrel);
    cardsim::EnvironmentBus()->Plug(wardel);
    sabrel_serial = sabrel->Info().serial_number;
    wardel_serial = wardel->Info().serial_number;
    sabrel_text = "HID://" + sabrel_serial;
    wardel_text = "HID://" + wardel_serial;
  }

  std::shared_ptr<cardsim::SabrelReader> sabrel;
  std::shared_ptr<cardsim::SimpleFrameReader> wardel;
  std::string sabrel_serial, wardel_serial, sabrel_text, wardel_text;
};

}  // namespace dravik::testing
