/*
 * Gathers readers from the HID bus, the serial ports and the connection modules into one
 * comma-separated list, with a map from each entry text to its known device entry. It also turns a
 * device text back into a connection. EnumerateDevices passes every candidate through a
 * ListingBuilder, which filters by kind and keeps the list within kDeviceListLimit. ConnectionFor
 * asks the same sources in turn and returns the first connection that opens. SystemDeviceDiscovery
 * builds one shared instance on first use, with COM numbers handed out under one mutex.
 */
#include "dravik/connections/device_discovery.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "dravik/connections/system_hid_bus.h"
#include "platform/com_port_numbering.h"
#include "platform/ini_settings_store.h"
#include "platform/serial_ports.h"

namespace dravik {
namespace {

class ListingBuilder {
public:
  explicit ListingBuilder(const LibrarySettings& settings) : settings_(settings) {}

  // Drops a null description, which is an HID interface without a readable product name. USB HID
  // entries need the configured vendor ID and a product ID in the known table. Serial ports are
  // listed, as an invalid device, only with a nonzero detail, and unknown kinds are dropped.
  void Consider(const std::string& entry, const DeviceDescription* description) {
    if (description == nullptr) return;
    switch (description->kind) {
      case kKindUsbHid: {
        if (description->vendor_id != settings_.reader_vendor_id) return;
        const KnownDevice* known = FindKnownDevice(description->product_id);
        if (known == nullptr) return;
        const std::string& serial = description->serial_number;
        const bool by_serial = !serial.empty() && std::isalnum(static_cast<unsigned char>(serial.front()));
        return Add(by_serial ? "HID://" + serial : entry, *known);
      }
      case kKindSerialPort:
        if (description->detail != 0) Add(entry, InvalidDevice());
        return;
      case kKindBluetoothPravex: return Add(entry, *FindKnownDevice(0x18));
      case kKindBluetoothService:
        return Add(entry, KnownDeviceForService(description->service_id, settings_.service_id_base));
      default: return;
    }
  }

  DeviceListing Take() { return std::move(listing_); }

private:
  // Appends the text after a separating comma and records its device; a repeated text is appended
  // again and its map entry is replaced.
  void Add(const std::string& text, const KnownDevice& known) {
    if (text.empty() || text.find(',') != std::string::npos) return;  // a comma would split the entry
    const std::size_t needed = text.size() + (listing_.list.empty() ? 0 : 1);
    // The comma counts only after the first entry: with 4090 characters listed, a 5-character text
    // needs 6, and 4096 exceeds the limit, so it is left out of both the list and the map.
    if (listing_.list.size() + needed > kDeviceListLimit) return;
    if (!listing_.list.empty()) listing_.list += ',';
    listing_.list += text;
    listing_.map[text] = known;
  }

  // A reference: the builder must not outlive the settings it was given.
  const LibrarySettings& settings_;
  DeviceListing listing_;
};

}  // namespace

DeviceListing DeviceDiscovery::EnumerateDevices() {
  // Read once per enumeration, so every source is filtered against the same settings; the defaults
  // apply without a settings source.
  const LibrarySettings settings = sources_.settings ? sources_.settings() : LibrarySettings{};
  ListingBuilder builder(settings);
  if (sources_.hid != nullptr) {
    HIDConnection::Enumerate(*sources_.hid, [&](const std::string& entry, const DeviceDescription* description) {
      builder.Consider(entry, description);
      // False keeps the walk going over every interface.
      return false;
    });
  }
  if (sources_.serial_ports) {
    for (const std::string& port : sources_.serial_ports()) {
      DeviceDescription description;
      description.kind = kKindSerialPort;
      // A nonzero detail is what makes Consider list the port.
      description.detail = 1;
      builder.Consider("Serial://PORT=" + port, &description);
    }
  }
  if (sources_.modules != nullptr) {
    const auto list_devices_of = [&](const std::shared_ptr<ConnectionModule>& module) {
      if (!module) return;
      module->EnumDevices([&](const std::string& entry, const DeviceDescription& description) {
        builder.Consider(entry, &description);
        return false;
      });
    };
    // INI modules are asked first, in their configured order, then the Bluetooth module, which is
    // skipped when missing; a module that fails to load adds nothing.
    for (const std::string& name : settings.connection_modules) list_devices_of(sources_.modules->Load(name));
    if (!sources_.bluetooth_module.empty()) {
      list_devices_of(sources_.modules->Load(sources_.bluetooth_module, ModuleLoader::IfMissing::Skip));
    }
  }
  return builder.Take();
}

std::unique_ptr<iConnection> DeviceDiscovery::ConnectionFor(std::string_view text, int pravex_mode) {
  if (text.empty()) text = "HID://";
  // The first source that returns a connection claims the text, so the order HID, serial, modules
  // decides ties.
  if (sources_.hid != nullptr) {
    if (auto connection = HIDConnection::OpenByText(*sources_.hid, text, sources_.hid_timing)) return connection;
  }
  if (auto connection = SerialConnection::ForText(text, sources_.resolve_com, sources_.serial_response_timeout))
    return connection;
  if (sources_.modules == nullptr) return nullptr;
  const LibrarySettings settings = sources_.settings ? sources_.settings() : LibrarySettings{};
  for (const std::string& name : settings.connection_modules) {
    const auto module = sources_.modules->Load(name);
    if (!module) continue;
    if (auto connection = module->OpenConnection(text)) return connection;
  }
  if (sources_.bluetooth_module.empty()) return nullptr;
  const auto bluetooth = sources_.modules->Load(sources_.bluetooth_module, ModuleLoader::IfMissing::Skip);
  if (!bluetooth) return nullptr;
  // Only the Bluetooth module gets the Pravex mode, just before its own open attempt.
  bluetooth->SetGlobalFlag(pravex_mode);
  return bluetooth->OpenConnection(text);
}

namespace {

// Where Dravik keeps the COM numbers of serial devices (settings group "ports").
std::filesystem::path PortNumberFile() {
  // Only absolute values count: XDG_CONFIG_HOME first, then HOME/.config; with neither set, the
  // store gets an empty path.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
    return std::filesystem::path(config) / "dravik" / "ports.ini";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return std::filesystem::path(home) / ".config" / "dravik" / "ports.ini";
  return {};
}

// Store is declared before numbering because numbering is built from it.
struct SystemPorts {
  std::mutex mutex;  // one numbering at a time: a new port must not get a number twice
  platform::IniSettingsStore store{PortNumberFile()};
  platform::ComPortNumbering numbering{store};
};

SystemPorts& Ports() {
  static SystemPorts ports;
  return ports;
}

}  // namespace

DeviceDiscovery& SystemDeviceDiscovery() {
  // Built once on the first call; the loader is static so the pointer kept in sources stays valid.
  static DeviceDiscovery discovery([] {
    static ModuleLoader loader(ModuleLoader::DefaultDirectory());
    DeviceDiscovery::Sources sources;
    sources.hid = &SystemHidBus();
    sources.serial_ports = [] {
      std::vector<std::string> names;
      SystemPorts& ports = Ports();
      const std::lock_guard lock(ports.mutex);
      for (const auto& port : platform::ListSerialPorts()) {
        // A port numbered 0 is left out of the list.
        if (const int number = ports.numbering.NumberFor(port.path); number != 0)
          names.push_back(platform::ComName(number));
      }
      return names;
    };
    sources.resolve_com = [](int number) {
      SystemPorts& ports = Ports();
      const std::lock_guard lock(ports.mutex);
      return ports.numbering.PathFor(number);
    };
    sources.modules = &loader;
    sources.settings = [] { return ReadLibrarySettings(); };
    return sources;
  }());
  return discovery;
}

}  // namespace dravik
