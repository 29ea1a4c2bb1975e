#include "tools/card-sim/simulated_hid_bus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "dravik/connections/reader_identity.h"
#include "tools/card-sim/simulated_readers.h"

namespace cardsim {
namespace {

class SimulatedHandle final : public dravik::HidDevice {
public:
  explicit SimulatedHandle(std::shared_ptr<SimulatedHidDevice> device) : device_(std::move(device)) {}

  std::optional<dravik::HidReportLengths> ReportLengths() override { return device_->ReportLengths(); }
  int SendFeatureReport(std::span<const std::uint8_t> report) override { return device_->SetFeature(report); }
  int GetFeatureReport(std::span<std::uint8_t> buffer) override { return device_->GetFeature(buffer); }
  int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    return device_->ReadInput(buffer, timeout);
  }
  bool IsPresent() override { return device_->Present(); }
  std::optional<int> InputBufferCount() override { return 32; }

private:
  std::shared_ptr<SimulatedHidDevice> device_;
};

constexpr dravik::HidReportLengths kReaderLengths{65, 1024};

std::string Upper(std::string_view text) {
  std::string upper;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) upper.push_back(static_cast<char>(std::toupper(c)));
  return upper;
}

dravik::HidDeviceInfo ReaderInfo(std::string_view kind, std::uint16_t product_id, std::string product, int index) {
  dravik::HidDeviceInfo info;
  info.path = "/sim/" + std::string(kind) + "/" + std::to_string(index);
  info.vendor_id = dravik::kDefaultReaderVendorId;
  info.product_id = product_id;
  info.serial_number = "SIM" + Upper(kind) + std::to_string(index);
  info.product_name = std::move(product);
  return info;
}

template <typename Reader>
ReaderFactory Family(std::string kind, std::uint16_t product_id, std::string product, std::uint8_t report_id) {
  return [=](int index) {
    return std::make_shared<Reader>(ReaderInfo(kind, product_id, product, index), kReaderLengths, report_id);
  };
}

std::map<std::string, ReaderFactory>& Registry() {
  static std::map<std::string, ReaderFactory> registry{
      {"wardel", Family<SimpleFrameReader>("wardel", 0x11, "Wardel V4/V5 Swipe", 0)},
      {"wardel-insert", Family<SimpleFrameReader>("wardel-insert", 0x13, "Wardel Insert", 0)},
      {"standard", Family<SimpleFrameReader>("standard", 0x02, "Standard Swipe", 0)},
      {"chekra", Family<SimpleFrameReader>("chekra", 0x2251, "Chekra", 0)},
      {"pravex", Family<PravexReader>("pravex", 0x18, "Pravex", 1)},
      {"sabrel", Family<SabrelReader>("sabrel", 0x19, "Ombrix", 1)},
      {"ombrix", Family<SabrelReader>("ombrix", 0x19, "Ombrix", 1)},
      {"ombrix-oem", Family<SabrelReader>("ombrix-oem", 0x1A, "Ombrix OEM", 1)},
      {"tkesper", Family<SabrelReader>("tkesper", 0x1C, "tKesper", 1)},
      {"feltra", Family<SabrelReader>("feltra", 0x1D, "Feltra", 1)},
      {"tolmar", Family<SabrelReader>("tolmar", 0x1E, "Tolmar", 1)},
  };
  return registry;
}

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

void SimulatedHidBus::Plug(std::shared_ptr<SimulatedHidDevice> device) {
  const std::lock_guard lock(mutex_);
  devices_.push_back(std::move(device));
}

std::shared_ptr<SimulatedHidDevice> SimulatedHidBus::Find(std::string_view path_or_serial) const {
  const std::lock_guard lock(mutex_);
  for (const auto& device : devices_)
    if (device->Info().path == path_or_serial || device->Info().serial_number == path_or_serial) return device;
  return nullptr;
}

std::vector<std::shared_ptr<SimulatedHidDevice>> SimulatedHidBus::Devices() const {
  const std::lock_guard lock(mutex_);
  return devices_;
}

void SimulatedHidBus::FailOpens(int n) {
  const std::lock_guard lock(mutex_);
  failing_opens_ = n;
}

std::vector<dravik::HidDeviceInfo> SimulatedHidBus::Enumerate() {
  const std::lock_guard lock(mutex_);
  std::vector<dravik::HidDeviceInfo> infos;
  for (const auto& device : devices_)
    if (!device->Unplugged()) infos.push_back(device->Info());
  return infos;
}

std::unique_ptr<dravik::HidDevice> SimulatedHidBus::Open(const std::string& path) {
  const std::lock_guard lock(mutex_);
  if (failing_opens_ > 0) {
    --failing_opens_;
    return nullptr;
  }
  for (const auto& device : devices_)
    if (device->Info().path == path && !device->Unplugged()) return std::make_unique<SimulatedHandle>(device);
  return nullptr;
}

void RegisterSimulatedReader(std::string name, ReaderFactory factory) {
  const std::lock_guard lock(RegistryMutex());
  Registry()[std::move(name)] = std::move(factory);
}

std::shared_ptr<SimulatedHidDevice> MakeSimulatedReader(std::string_view name, int index) {
  ReaderFactory factory;
  {
    const std::lock_guard lock(RegistryMutex());
    const auto found = Registry().find(std::string(name));
    if (found == Registry().end()) return nullptr;
    factory = found->second;
  }
  return factory(index);
}

std::vector<std::string> SimulatedReaderNames() {
  const std::lock_guard lock(RegistryMutex());
  std::vector<std::string> names;
  for (const auto& [name, factory] : Registry()) names.push_back(name);
  return names;
}

std::unique_ptr<SimulatedHidBus> BusFromNames(std::string_view names) {
  auto bus = std::make_unique<SimulatedHidBus>();
  std::map<std::string, int> counts;
  while (!names.empty()) {
    const auto comma = names.find(',');
    std::string name(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Bluetooth LE and serial-framed readers are served by the simulated connection module.
    if (name.empty() || name.starts_with("ble-") || name.starts_with("serial-")) continue;
    if (auto device = MakeSimulatedReader(name, ++counts[name])) {
      bus->Plug(std::move(device));
    } else {
      std::string known;
      for (const auto& n : SimulatedReaderNames()) known += (known.empty() ? "" : ", ") + n;
      std::fprintf(stderr, "dravik: %s names an unknown simulated reader \"%s\"; use one of: %s\n",
                   kSimulatorVariable, name.c_str(), known.c_str());
    }
  }
  return bus;
}

SimulatedHidBus* EnvironmentBus() {
  static const std::unique_ptr<SimulatedHidBus> bus = []() -> std::unique_ptr<SimulatedHidBus> {
    const char* names = std::getenv(kSimulatorVariable);
    if (names == nullptr || *names == '\0') return nullptr;
    return BusFromNames(names);
  }();
  return bus.get();
}

}  // namespace cardsim
