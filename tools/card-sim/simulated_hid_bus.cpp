/*
 * Builds simulated HID buses for tests and demos. A registry maps each reader kind to a factory
 * that makes devices with /sim/<kind>/<n> paths and matching serials. BusFromNames turns a comma
 * list into a bus of such devices. EnvironmentBus builds one lazily from the environment,
 * optionally with a thread that swipes a sample card on every frame reader at a fixed period. Open
 * wraps a shared device in a per-handle adapter, so several handles can read one device and each
 * can be woken on its own.
 */
#include "tools/card-sim/simulated_hid_bus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <map>
#include <thread>

#include "dravik/carddata/card_report.h"
#include "dravik/connections/reader_identity.h"
#include "tools/card-sim/simulated_readers.h"

namespace cardsim {
namespace {

// Forwards the wire calls to the shared device and owns a wake flag, so WakeReader ends this
// handle's current and later reads without ending another handle's. Other waiters are notified
// too, but they find their own flag clear and keep waiting.
class SimulatedHandle final : public dravik::HidDevice {
public:
  explicit SimulatedHandle(std::shared_ptr<SimulatedHidDevice> device) : device_(std::move(device)) {}

  std::optional<dravik::HidReportLengths> ReportLengths() override { return device_->ReportLengths(); }
  int SendFeatureReport(std::span<const std::uint8_t> report) override { return device_->SetFeature(report); }
  int GetFeatureReport(std::span<std::uint8_t> buffer) override { return device_->GetFeature(buffer); }
  int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    return device_->ReadInput(buffer, timeout, woken_);
  }
  void WakeReader() override {
    woken_ = true;
    device_->WakeReaders();
  }
  bool IsPresent() override { return device_->Present(); }
  std::optional<int> InputBufferCount() override { return 32; }

private:
  std::shared_ptr<SimulatedHidDevice> device_;
  std::atomic<bool> woken_ = false;  // this handle's reads are over
};

constexpr dravik::HidReportLengths kReaderLengths{65, 1024};

// Keeps only letters and digits, upper-cased, so kind "wardel-insert" becomes "WARDELINSERT" in
// serials.
std::string Upper(std::string_view text) {
  std::string upper;
  for (const char c : text)
    if (std::isalnum(static_cast<unsigned char>(c))) upper.push_back(static_cast<char>(std::toupper(c)));
  return upper;
}

// Example: kind "sabrel" with index 2 gives path /sim/sabrel/2 and serial SIMSABREL2. Every kind
// shares the default vendor ID.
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
  // Captures its arguments by value, so each later call makes a fresh device that shares the
  // report lengths.
  return [=](int index) {
    return std::make_shared<Reader>(ReaderInfo(kind, product_id, product, index), kReaderLengths, report_id);
  };
}

std::map<std::string, ReaderFactory>& Registry() {
  // A function-local static, so the built-in kinds exist before any registration or lookup,
  // whatever the static initialisation order.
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
  // Devices are never removed. Unplugging is a state of the device, which Enumerate and Open
  // filter on.
  devices_.push_back(std::move(device));
}

std::shared_ptr<SimulatedHidDevice> SimulatedHidBus::Find(std::string_view path_or_serial) const {
  const std::lock_guard lock(mutex_);
  // Unlike Enumerate and Open, this also returns unplugged devices.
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
  // Sets the count rather than adding to it. Each Open then uses up one failure before the path is
  // looked at, even a path with no device.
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
  // The factory is copied out and called after the lock is released, so a factory can register or
  // look up kinds without deadlocking.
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
    // Whitespace anywhere in an item is removed and letters are lowered, so " Sabrel " finds kind
    // sabrel.
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Bluetooth LE and serial-framed readers are served by the simulated connection module.
    if (name.empty() || name.starts_with("ble-") || name.starts_with("serial-")) continue;
    // The index counts per name, so "sabrel,wardel,sabrel" makes /sim/sabrel/1, /sim/wardel/1 and
    // /sim/sabrel/2, keeping paths and serials distinct.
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

namespace {

// The product IDs of the readers whose card reports carry the tracks in the clear.
constexpr std::uint16_t kPlainTrackReaders[] = {0x01, 0x02, 0x03, 0x17};

// The environment's readers, with the thread that swipes the sample card on them when
// DRAVIK_SIMULATOR_SWIPES asks for it; the thread stops before the readers go.
class EnvironmentReaders {
public:
  EnvironmentReaders() {
    const char* names = std::getenv(kSimulatorVariable);
    // Without the simulator variable, bus_ stays null and no thread starts. Without a valid
    // interval, the bus exists but nothing swipes.
    if (names == nullptr || *names == '\0') return;
    bus_ = BusFromNames(names);
    const char* interval = std::getenv(kSwipeIntervalVariable);
    if (interval == nullptr || *interval == '\0') return;
    char* end = nullptr;
    const long milliseconds = std::strtol(interval, &end, 10);
    // strtol must consume the whole string and give a positive count, so "2s", "0" and "-5" are
    // rejected.
    if (*end != '\0' || milliseconds <= 0) {
      std::fprintf(stderr, "dravik: %s takes the milliseconds between swipes (for example 2000), not \"%s\"\n",
                   kSwipeIntervalVariable, interval);
      return;
    }
    swiper_ = std::thread([this, period = std::chrono::milliseconds(milliseconds)] { Swipe(period); });
  }
  ~EnvironmentReaders() {
    {
      const std::lock_guard lock(mutex_);
      // The flag is set under the mutex before notifying, so the thread cannot miss it between its
      // check and its wait. Joining keeps the thread from touching bus_ once members go.
      stopping_ = true;
    }
    stop_.notify_all();
    if (swiper_.joinable()) swiper_.join();
  }
  SimulatedHidBus* Bus() const { return bus_.get(); }

private:
  void Swipe(std::chrono::milliseconds period) {
    std::unique_lock lock(mutex_);
    // Holds mutex_ except while waiting. wait_for returns true only once stopping_ is set, so each
    // timeout runs one round of swipes.
    while (!stop_.wait_for(lock, period, [this] { return stopping_; })) {
      for (const auto& device : bus_->Devices()) {
        // Only SimpleFrameReader and its subclasses can be swiped; other devices and unplugged
        // readers are skipped.
        auto reader = std::dynamic_pointer_cast<SimpleFrameReader>(device);
        if (!reader || reader->Unplugged()) continue;
        const std::uint16_t product = reader->Info().product_id;
        // A product ID in kPlainTrackReaders gets the plain report. For example, the standard kind
        // (0x02) gets it, while wardel (0x11) gets the encrypting one.
        reader->Swipe(SampleCardReport(std::find(std::begin(kPlainTrackReaders), std::end(kPlainTrackReaders),
                                                 product) == std::end(kPlainTrackReaders)));
      }
    }
  }

  std::unique_ptr<SimulatedHidBus> bus_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread swiper_;
};

}  // namespace

SimulatedHidBus* EnvironmentBus() {
  // Built on the first call and destroyed at process exit, which stops the swipe thread.
  static EnvironmentReaders readers;
  return readers.Bus();
}

Bytes SampleCardReport(bool encrypting) {
  namespace layout = dravik::card_report;
  constexpr std::string_view kTracks[] = {"%B4111111111111111^SIMULATED/CARD^3012101000000000000?",
                                          ";4111111111111111=30121010000000000000?", ""};
  constexpr std::string_view kMaskedTracks[] = {"%B4111110000001111^SIMULATED/CARD^3012000000000000000?",
                                                ";4111110000001111=30120000000000000000?", ""};
  // Positions count from the report ID, which the swipe puts in front.
  const auto put = [](Bytes& report, std::size_t position, std::string_view text) {
    std::copy(text.begin(), text.end(), report.begin() + static_cast<std::ptrdiff_t>(position - 1));
  };
  // Layout positions count the report ID as byte 1, and this buffer lacks it, hence the minus one.
  // An encrypting report reaches the status value; a plain one is the short maximum.
  Bytes report((encrypting ? layout::kStatusValue + 1 : layout::kShortReportMaximum) - 1, 0);
  for (std::size_t track = 0; track < 3; ++track) {
    // A simulator has no keys: its "encrypted" tracks are the tracks themselves.
    report[layout::kTrackLength - 1 + track] = static_cast<std::uint8_t>(kTracks[track].size());
    // Encrypting readers put the tracks in the encrypted-track fields, plus masked copies. Plain
    // readers use the plain-track positions. The empty third track still gets a zero length byte.
    put(report, (encrypting ? layout::kEncryptedTrack : layout::kPlainTrack)[track], kTracks[track]);
    if (!encrypting) continue;
    report[layout::kMaskedTrackLength - 1 + track] = static_cast<std::uint8_t>(kMaskedTracks[track].size());
    put(report, layout::kMaskedTrack[track], kMaskedTracks[track]);
  }
  return report;
}

}  // namespace cardsim
