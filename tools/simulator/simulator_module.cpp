// The simulator module: the simulated card readers and the simulated USB check reader,
// served to libdravik through the C contract of simulator_contract.h. The library loads
// it only when DRAVIK_SIMULATOR names simulated readers.
#include <chrono>
#include <exception>
#include <memory>
#include <span>

#include "dravik/connections/simulator_contract.h"
#include "tools/card-sim/simulated_hid_bus.h"

#ifdef _WIN32
// Exports the contract functions under C names so that the library can look them up by name.
#define SIMULATOR_EXPORT extern "C" __declspec(dllexport)
#else
#define SIMULATOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Every opaque handle in the contract is a HidDevice released by DravikSimulatorOpen.
dravik::HidDevice& Device(void* object) { return *static_cast<dravik::HidDevice*>(object); }

// Nothing may unwind into the library's frames: a failure is the call's failure result.
template <typename Call>
std::int32_t Guarded(std::int32_t failed, Call call) {
  try {
    // Any exception becomes `failed`: -1 for the report calls, 0 for the yes/no ones.
    return call();
  } catch (...) {
    return failed;
  }
}

// The function table handed out with every opened device; its first field is its own size.
const DravikSimulatedDeviceOps kDeviceOps{
    sizeof(DravikSimulatedDeviceOps),
    [](void* device, std::size_t* feature, std::size_t* input) -> std::int32_t {
      return Guarded(0, [&] {
        const auto lengths = Device(device).ReportLengths();
        // A device without report lengths answers 0 and leaves both outputs untouched.
        if (!lengths) return 0;
        *feature = lengths->feature;
        *input = lengths->input;
        return 1;
      });
    },
    [](void* device, const std::uint8_t* report, std::size_t length) -> std::int32_t {
      return Guarded(-1, [&] { return Device(device).SendFeatureReport({report, length}); });
    },
    [](void* device, std::uint8_t* buffer, std::size_t size) -> std::int32_t {
      return Guarded(-1, [&] { return Device(device).GetFeatureReport({buffer, size}); });
    },
    [](void* device, std::uint8_t* buffer, std::size_t size, std::int32_t timeout_ms) -> std::int32_t {
      // A read that throws reports the contract's read-failure value rather than -1.
      return Guarded(DRAVIK_SIMULATED_READ_FAILED, [&] {
        return Device(device).ReadInputReport({buffer, size}, std::chrono::milliseconds(timeout_ms));
      });
    },
    [](void* device) -> std::int32_t { return Guarded(0, [&] { return Device(device).IsPresent() ? 1 : 0; }); },
    [](void* device) -> std::int32_t {
      // An unknown buffer count is reported as -1, the same value as a failure.
      return Guarded(-1, [&] { return Device(device).InputBufferCount().value_or(-1); });
    },
    [](void* device) { delete static_cast<dravik::HidDevice*>(device); },
    [](void* device) {
      // Waking has no result; the guard only keeps exceptions from escaping.
      Guarded(0, [&] {
        Device(device).WakeReader();
        return 0;
      });
    },
};

}  // namespace

SIMULATOR_EXPORT std::uint32_t DravikSimulatorContractVersion() { return DRAVIK_SIMULATOR_CONTRACT_VERSION; }

SIMULATOR_EXPORT void DravikSimulatorEnumerate(DravikSimulatedDeviceCallback callback, void* context) {
  cardsim::SimulatedHidBus* bus = cardsim::EnvironmentBus();
  // Without a bus from the environment or a callback, nothing is listed.
  if (bus == nullptr || callback == nullptr) return;
  try {
    for (const auto& device : bus->Enumerate()) {
      // The string pointers refer to the enumerated list, which lives only for this loop, so the
      // callback has to copy whatever it keeps.
      const DravikSimulatedDeviceInfo info{sizeof(DravikSimulatedDeviceInfo),
                                           device.path.c_str(),
                                           device.vendor_id,
                                           device.product_id,
                                           device.serial_number.c_str(),
                                           device.product_name ? device.product_name->c_str() : nullptr};
      callback(context, &info);
    }
  } catch (...) {
    // An enumeration cut short lists what it reached.
  }
}

SIMULATOR_EXPORT std::int32_t DravikSimulatorOpen(const char* path, DravikSimulatedDevice* device) {
  cardsim::SimulatedHidBus* bus = cardsim::EnvironmentBus();
  if (bus == nullptr || path == nullptr || device == nullptr) return 0;
  // An exception while opening gives 0, the same as a path the bus does not know.
  return Guarded(0, [&] {
    std::unique_ptr<dravik::HidDevice> opened = bus->Open(path);
    if (!opened) return 0;
    *device = DravikSimulatedDevice{&kDeviceOps, opened.release()};
    return 1;
  });
}
