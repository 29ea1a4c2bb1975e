/*
 * Picks the process's HID bus. A bus installed through UseHidBus wins on every call, even one made
 * after the first choice. Otherwise the choice is made once, on first use, from the simulator
 * variable: the loaded simulator module's bus, an EmptyBus with a warning when the module is
 * refused, or DeviceHidBus. The installed bus sits in an atomic pointer so UseHidBus and
 * SystemHidBus may run on different threads.
 */
#include "dravik/connections/system_hid_bus.h"

#include <atomic>
#include <cstdlib>
#include <memory>

#include "dravik/connections/connection_module.h"
#include "dravik/connections/diagnostics.h"
#include "dravik/connections/simulator_bus.h"
#include "dravik/connections/simulator_contract.h"

namespace dravik {
namespace {

// Null until UseHidBus runs. SystemHidBus loads it on every call, so a later UseHidBus still takes
// over.
std::atomic<HidBus*> given_bus{nullptr};

// What the library sees when the simulator was asked for but cannot be had: no device at
// all, rather than the real readers the user meant to leave alone.
class EmptyBus final : public HidBus {
public:
  std::vector<HidDeviceInfo> Enumerate() override { return {}; }
  std::unique_ptr<HidDevice> Open(const std::string&) override { return nullptr; }
};

// A refused module never falls back to real devices: the warning says why it was refused and how
// to fix it, and the caller gets an empty bus.
std::unique_ptr<HidBus> SimulatorOrNothing(const char* names) {
  const auto module = ModuleLoader::DefaultDirectory() / DRAVIK_SIMULATOR_MODULE_NAME;
  auto loaded = LoadSimulatorBus(module);
  if (loaded.bus) return std::move(loaded.bus);
  Warn(std::string(kSimulatorVariable) + "=" + names + " asks for simulated readers, but the simulator module " +
       module.string() + " was refused: " + loaded.error + ". Install the simulators (or point " +
       ModuleLoader::kDirectoryVariable + " at the folder that holds " + DRAVIK_SIMULATOR_MODULE_NAME +
       "), or unset " + kSimulatorVariable + " to use real readers.");
  return std::make_unique<EmptyBus>();
}

HidBus& ChosenBus() {
  // Runs once per process. An unset or empty variable gives null, and every call then answers
  // DeviceHidBus.
  static const std::unique_ptr<HidBus> chosen = []() -> std::unique_ptr<HidBus> {
    const char* names = std::getenv(kSimulatorVariable);
    if (names != nullptr && *names != '\0') return SimulatorOrNothing(names);
    return nullptr;
  }();
  return chosen ? *chosen : DeviceHidBus();
}

}  // namespace

HidBus& SystemHidBus() {
  if (HidBus* given = given_bus.load()) return *given;
  return ChosenBus();
}

void UseHidBus(HidBus& bus) { given_bus.store(&bus); }

}  // namespace dravik
