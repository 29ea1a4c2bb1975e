/*
 * Loads a simulator module as a HidBus. LoadSimulatorBus checks the file's permissions, loads it,
 * resolves its three exported functions and requires a matching contract version, then wraps them
 * in ModuleBus. ModuleBus lists devices through the module's enumerate callback and opens them
 * into ModuleDevice objects, which forward each HidDevice call to the module's ops table. The bus
 * and every device each hold a shared_ptr to the module, so it stays loaded until the last of them
 * is destroyed.
 */
#include "dravik/connections/simulator_bus.h"

#include <algorithm>
#include <limits>

#include "dravik/connections/simulator_contract.h"
#include "platform/shared_module.h"

namespace dravik {
namespace {

using ContractVersionFunction = std::uint32_t (*)();
using EnumerateFunction = void (*)(DravikSimulatedDeviceCallback, void*);
using OpenFunction = std::int32_t (*)(const char*, DravikSimulatedDevice*);

// The library's side of one simulated device; it keeps the module loaded.
class ModuleDevice final : public HidDevice {
public:
  ModuleDevice(std::shared_ptr<platform::SharedModule> module, DravikSimulatedDevice device)
      : module_(std::move(module)), device_(device) {}
  // The module's close runs in the destructor body, before module_ is destroyed, so the module's
  // code is still loaded when it is called.
  ~ModuleDevice() override { device_.ops->close(device_.object); }

  std::optional<HidReportLengths> ReportLengths() override {
    HidReportLengths lengths;
    // The module signals success with 1; any other result means no lengths.
    if (device_.ops->report_lengths(device_.object, &lengths.feature, &lengths.input) != 1) return std::nullopt;
    return lengths;
  }
  int SendFeatureReport(std::span<const std::uint8_t> report) override {
    return device_.ops->send_feature_report(device_.object, report.data(), report.size());
  }
  int GetFeatureReport(std::span<std::uint8_t> buffer) override {
    // The count the module returns is capped at the buffer size; negative values pass through
    // unchanged.
    return std::min<int>(device_.ops->get_feature_report(device_.object, buffer.data(), buffer.size()),
                         static_cast<int>(buffer.size()));
  }
  int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    // Negative timeouts become 0 and larger ones are capped at the int32 maximum, since the module
    // takes a 32-bit millisecond count.
    const auto milliseconds = static_cast<std::int32_t>(std::clamp<std::chrono::milliseconds::rep>(
        timeout.count(), 0, std::numeric_limits<std::int32_t>::max()));
    return std::min<int>(device_.ops->read_input_report(device_.object, buffer.data(), buffer.size(), milliseconds),
                         static_cast<int>(buffer.size()));
  }
  void WakeReader() override {
    // wake_reader lies beyond the mandatory part of the ops table, so it is called only when the
    // module's table is full size and the pointer is set; otherwise waking does nothing.
    if (device_.ops->size >= sizeof(DravikSimulatedDeviceOps) && device_.ops->wake_reader != nullptr)
      device_.ops->wake_reader(device_.object);
  }
  bool IsPresent() override { return device_.ops->is_present(device_.object) != 0; }
  std::optional<int> InputBufferCount() override {
    const int count = device_.ops->input_buffer_count(device_.object);
    // A negative count from the module means the count is unknown.
    if (count < 0) return std::nullopt;
    return count;
  }

private:
  std::shared_ptr<platform::SharedModule> module_;
  DravikSimulatedDevice device_;
};

class ModuleBus final : public HidBus {
public:
  ModuleBus(std::shared_ptr<platform::SharedModule> module, EnumerateFunction enumerate, OpenFunction open)
      : module_(std::move(module)), enumerate_(enumerate), open_(open) {}

  std::vector<HidDeviceInfo> Enumerate() override {
    std::vector<HidDeviceInfo> devices;
    // The captureless lambda converts to the C callback type and reaches the vector through the
    // context pointer. Entries that are null, smaller than this library's info struct or without a
    // path are skipped, and null name strings leave those fields empty.
    enumerate_(
        [](void* context, const DravikSimulatedDeviceInfo* info) {
          if (info == nullptr || info->size < sizeof(DravikSimulatedDeviceInfo) || info->path == nullptr) return;
          HidDeviceInfo device;
          device.path = info->path;
          device.vendor_id = info->vendor_id;
          device.product_id = info->product_id;
          if (info->serial_number != nullptr) device.serial_number = info->serial_number;
          if (info->product_name != nullptr) device.product_name = info->product_name;
          static_cast<std::vector<HidDeviceInfo>*>(context)->push_back(std::move(device));
        },
        &devices);
    return devices;
  }

  std::unique_ptr<HidDevice> Open(const std::string& path) override {
    DravikSimulatedDevice device{};
    // The module must return 1 and fill device; any other result gives no device.
    if (open_(path.c_str(), &device) != 1) return nullptr;
    const DravikSimulatedDeviceOps* ops = device.ops;
    // Every mandatory op must be present before the device is wrapped. If one is missing, the
    // device is closed when close exists, and no device is returned.
    if (ops == nullptr || ops->size < DRAVIK_SIMULATED_DEVICE_OPS_MANDATORY_SIZE || ops->report_lengths == nullptr ||
        ops->send_feature_report == nullptr || ops->get_feature_report == nullptr ||
        ops->read_input_report == nullptr || ops->is_present == nullptr || ops->input_buffer_count == nullptr ||
        ops->close == nullptr) {
      if (ops != nullptr && ops->close != nullptr) ops->close(device.object);
      return nullptr;
    }
    return std::make_unique<ModuleDevice>(module_, device);
  }

private:
  std::shared_ptr<platform::SharedModule> module_;
  EnumerateFunction enumerate_;
  OpenFunction open_;
};

}  // namespace

SimulatorBusLoad LoadSimulatorBus(const std::filesystem::path& module) {
  // A module file that others can write is refused before it is loaded, with the returned text as
  // the reason.
  if (auto unsafe = platform::WritableByOthers(module)) return {nullptr, *unsafe};
  auto loaded = platform::SharedModule::Load(module);
  if (!loaded.module) return {nullptr, "it could not be loaded (" + loaded.error + ")"};
  std::shared_ptr<platform::SharedModule> shared = std::move(loaded.module);
  const auto version = reinterpret_cast<ContractVersionFunction>(shared->Symbol("DravikSimulatorContractVersion"));
  const auto enumerate = reinterpret_cast<EnumerateFunction>(shared->Symbol("DravikSimulatorEnumerate"));
  const auto open = reinterpret_cast<OpenFunction>(shared->Symbol("DravikSimulatorOpen"));
  std::string missing;
  if (version == nullptr) missing += " DravikSimulatorContractVersion";
  if (enumerate == nullptr) missing += " DravikSimulatorEnumerate";
  if (open == nullptr) missing += " DravikSimulatorOpen";
  // The message names all missing symbols at once, each with a leading space.
  if (!missing.empty()) return {nullptr, "it does not export" + missing + ", so it is no simulator module"};
  // The version function is called only after all three symbols resolved.
  if (const std::uint32_t contract = version(); contract != DRAVIK_SIMULATOR_CONTRACT_VERSION) {
    return {nullptr, "it was built for simulator contract " + std::to_string(contract) + ", this library needs " +
                         std::to_string(DRAVIK_SIMULATOR_CONTRACT_VERSION) + "; install the module built with it"};
  }
  return {std::make_unique<ModuleBus>(std::move(shared), enumerate, open), {}};
}

}  // namespace dravik
