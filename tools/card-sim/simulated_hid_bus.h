#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/connections/hid_bus.h"
#include "tools/card-sim/simulated_hid_device.h"

namespace cardsim {

// A HID bus of simulated readers. Devices can be plugged in and unplugged while
// connections run; every call is thread-safe.
class SimulatedHidBus final : public dravik::HidBus {
public:
  void Plug(std::shared_ptr<SimulatedHidDevice> device);
  // The device at a path, or the first with that serial number; null when none.
  std::shared_ptr<SimulatedHidDevice> Find(std::string_view path_or_serial) const;
  std::vector<std::shared_ptr<SimulatedHidDevice>> Devices() const;
  // The next n opens fail, as they do while udev has not yet set a new node's permissions.
  void FailOpens(int n);

  std::vector<dravik::HidDeviceInfo> Enumerate() override;
  std::unique_ptr<dravik::HidDevice> Open(const std::string& path) override;

private:
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<SimulatedHidDevice>> devices_;
  int failing_opens_ = 0;
};

// Makes simulated reader number `index` (from 1) of one kind.
using ReaderFactory = std::function<std::shared_ptr<SimulatedHidDevice>(int index)>;

// Adds a kind of simulated reader under a name (lowercase); replaces one of that name.
void RegisterSimulatedReader(std::string name, ReaderFactory factory);
// A new reader of a registered kind; null for an unknown name.
std::shared_ptr<SimulatedHidDevice> MakeSimulatedReader(std::string_view name, int index = 1);
// The registered names in alphabetical order: wardel, wardel-insert, standard, pravex,
// sabrel (an Ombrix), ombrix, ombrix-oem, tkesper, feltra, tolmar, chekra and any added.
std::vector<std::string> SimulatedReaderNames();

// A bus holding one reader for each name of a comma-separated list ("sabrel,wardel");
// names beginning "ble-" or "serial-" belong to the simulated connection module; unknown
// names are reported on stderr and left out.
std::unique_ptr<SimulatedHidBus> BusFromNames(std::string_view names);

// The environment variable that makes the library use simulated readers instead of hidapi.
inline constexpr const char* kSimulatorVariable = "DRAVIK_SIMULATOR";
// Milliseconds between the sample card swipes of every reader of the environment's bus
// (for example "2000"); unset, the simulated readers swipe only when a test tells them to.
inline constexpr const char* kSwipeIntervalVariable = "DRAVIK_SIMULATOR_SWIPES";
// The process's simulated bus, made from DRAVIK_SIMULATOR on first use; null when the
// variable is unset or empty. The library and the programs' control calls share it.
SimulatedHidBus* EnvironmentBus();

// A card report of a simulated test card (ISO tracks 1 and 2, card number 4111111111111111,
// "SIMULATED/CARD"), without the report ID: what a reader sends when the card is swiped.
// An encrypting reader's report is the full one, with the tracks also masked.
Bytes SampleCardReport(bool encrypting);

}  // namespace cardsim
