#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "dravik/connections/hid_bus.h"

namespace dravik {

// The simulated readers' HID bus, served by the simulator module (simulator_contract.h).
struct SimulatorBusLoad {
  std::unique_ptr<HidBus> bus;  // null when the module was refused
  std::string error;            // why it was refused
};

// Loads the simulator module at an absolute path and checks it: its file may be written by
// nobody but its owner, it exports every mandatory function and speaks this library's
// contract version. A refused module is unloaded again.
SimulatorBusLoad LoadSimulatorBus(const std::filesystem::path& module);

}  // namespace dravik
