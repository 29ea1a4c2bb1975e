/*
 * Tests DeviceDiscovery, which builds a comma-joined reader list and a map from each text to a
 * device. Its sources are a simulated HID bus, a serial port list, modules named in the settings
 * and an optional Bluetooth LE module; it then picks a transport for a text to open. The fixture
 * plugs five HID readers that differ by vendor, product, serial and description, offers COM3, and
 * names null_module.so in the settings. Each test edits sources_ or settings_ before it constructs
 * the discovery. All modules come from one shared temporary directory of symlinks, and dlopen with
 * RTLD_NOLOAD reads counters from modules already loaded.
 */
#include "dravik/connections/device_discovery.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "dravik/connections/diagnostics.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik {
namespace {

using cardsim::SimpleFrameReader;

// Makes a simulated frame reader. With described false, product_name stays unset, which the
// discovery treats as a reader with no description.
std::shared_ptr<SimpleFrameReader> Reader(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                                          const std::string& serial, bool described = true) {
  HidDeviceInfo info;
  info.path = path;
  info.vendor_id = vendor;
  info.product_id = product;
  info.serial_number = serial;
  if (described) info.product_name = "reader";
  return std::make_shared<SimpleFrameReader>(info, HidReportLengths{65, 1024}, 0);
}

// One module directory with the simulated module and the test modules, as links: an INI
// names modules by file name only, all from one directory.
std::string DiscoveryModuleDirectory() {
  // Never destroyed: the exit handler below reads it after static destructors have run.
  static const std::string& directory = *new std::string([] {
    // Runs once, on the first call, to make the directory and fill it with links.
    std::string pattern = (std::filesystem::temp_directory_path() / "dravik-discovery-XXXXXX").string();
    const std::filesystem::path made = mkdtemp(pattern.data());
    std::filesystem::create_symlink(std::filesystem::path(CARD_SIM_MODULE_DIR) / "DravikBLE.so", made / "DravikBLE.so");
    for (const char* name : {"null_module.so", "not_a_library.so"})
      std::filesystem::create_symlink(std::filesystem::path(TEST_MODULE_DIR) / name, made / name);
    // The handler calls back into this function, which by then just returns the already built
    // string.
    std::atexit([] { std::filesystem::remove_all(DiscoveryModuleDirectory()); });
    return made.string();
  }());
  return directory;
}

class DeviceDiscoveryTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("DRAVIK_SIMULATOR", "ble-pravex,ble-ombrix,serial-sabrel", 1);
    previous_ = SetWarningSink([this](const std::string& message) { warnings_.push_back(message); });
    // With the default vendor id only hidraw0 and hidraw3 are listed. hidraw3 is listed by its
    // path because its serial cannot serve as a name, and hidraw4 is left out for lack of a
    // description.
    bus_.Plug(Reader("/sim/hidraw0", 0x3E7A, 0x11, "B12345"));
    bus_.Plug(Reader("/sim/hidraw1", 0x1234, 0x11, "OTHERVENDOR"));  // another vendor
    bus_.Plug(Reader("/sim/hidraw2", 0x3E7A, 0x4242, "UNKNOWN1"));   // unknown product
    bus_.Plug(Reader("/sim/hidraw3", 0x3E7A, 0x19, "#7"));           // serial number unusable as a name
    bus_.Plug(Reader("/sim/hidraw4", 0x3E7A, 0x11, "NODESC", false)); // no product string: no description

    sources_.hid = &bus_;
    // resolve_com finds no device for any COM number.
    sources_.serial_ports = [] { return std::vector<std::string>{"COM3"}; };
    sources_.resolve_com = [](int) -> std::optional<std::string> { return std::nullopt; };
    sources_.modules = &loader_;
    // Settings are read through this lambda, so a test's changes to settings_ made before
    // constructing the discovery are seen.
    sources_.settings = [this] { return settings_; };
    settings_.connection_modules = {"null_module.so"};
  }
  void TearDown() override { SetWarningSink(previous_); }

  // Returns the null module's count of OpenConnection calls, or -1 if the module is not loaded or
  // lacks the counter.
  static int NullModuleOpenCalls() {
    void* handle = dlopen((DiscoveryModuleDirectory() + "/null_module.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return -1;
    const auto calls = reinterpret_cast<int (*)()>(dlsym(handle, "NullModuleOpenCalls"));
    const int count = calls != nullptr ? calls() : -1;
    dlclose(handle);
    return count;
  }

  cardsim::SimulatedHidBus bus_;
  // bus_ and loader_ are declared before sources_, which holds pointers to them.
  ModuleLoader loader_{DiscoveryModuleDirectory()};
  LibrarySettings settings_;
  DeviceDiscovery::Sources sources_;
  WarningSink previous_;
  std::vector<std::string> warnings_;
};

// The list follows source order: HID readers, serial ports, the settings' modules, then the
// Bluetooth LE module. Each entry maps to a named device in the table.
TEST_F(DeviceDiscoveryTest, ListsReadersInEnumerationOrderAndMapsThemToTheTable) {
  DeviceDiscovery discovery(sources_);
  const DeviceListing listing = discovery.EnumerateDevices();
  EXPECT_EQ(listing.list,
            "HID://B12345,HID:///sim/hidraw3,Serial://PORT=COM3,BLE://NULL1,BLE://SIMBLEPRAVEX1,"
            "BLE://SIMBLEOMBRIX1,Serial://SIM=SIMSERIALSABREL1");
  const std::map<std::string, std::string> expected{
      {"HID://B12345", "Wardel V4/V5 Swipe"},
      {"HID:///sim/hidraw3", "Ombrix"},
      {"Serial://PORT=COM3", "Invalid"},
      {"BLE://NULL1", "Pravex Bluetooth Smart"},
      {"BLE://SIMBLEPRAVEX1", "Pravex Bluetooth Smart"},
      {"BLE://SIMBLEOMBRIX1", "Ombrix Bluetooth Smart"},
      {"Serial://SIM=SIMSERIALSABREL1", "Invalid"},
  };
  std::map<std::string, std::string> mapped;
  // Only device names are compared.
  for (const auto& [text, device] : listing.map) mapped[text] = device.name;
  EXPECT_EQ(mapped, expected);
}

TEST_F(DeviceDiscoveryTest, TheVendorIdComesFromTheSettings) {
  // A vendor id from the settings replaces the default, so with the other sources cleared only the
  // OTHERVENDOR reader appears.
  settings_.reader_vendor_id = 0x1234;
  settings_.connection_modules.clear();
  sources_.bluetooth_module.clear();
  // A null serial_ports function removes the serial source altogether.
  sources_.serial_ports = nullptr;
  DeviceDiscovery discovery(sources_);
  EXPECT_EQ(discovery.EnumerateDevices().list, "HID://OTHERVENDOR");
}

// Naming a Bluetooth module that is not in the directory leaves the HID and serial transports
// working.
TEST_F(DeviceDiscoveryTest, WithoutTheBluetoothModuleHidAndSerialReadersStillWork) {
  sources_.modules = &loader_;
  sources_.bluetooth_module = "DravikBLE-missing.so";
  settings_.connection_modules.clear();
  DeviceDiscovery discovery(sources_);
  EXPECT_EQ(discovery.EnumerateDevices().list, "HID://B12345,HID:///sim/hidraw3,Serial://PORT=COM3");
  auto connection = discovery.ConnectionFor("HID://B12345", 0);
  ASSERT_NE(connection, nullptr);
  // The opened connection must be the HID transport itself.
  EXPECT_NE(dynamic_cast<HIDConnection*>(connection.get()), nullptr);
  // The Bluetooth LE module is optional: its absence is no cause for a warning.
  EXPECT_TRUE(warnings_.empty());
}

// A hundred names that leave the directory plus one broken library give one warning each, 101 in
// all. The list still starts with the HID and serial entries.
TEST_F(DeviceDiscoveryTest, AnIniNamingAHundredModulesIsRefusedClearly) {
  settings_.connection_modules.clear();
  for (int i = 0; i < 100; ++i) settings_.connection_modules.push_back("../module" + std::to_string(i) + ".so");
  settings_.connection_modules.push_back("not_a_library.so");
  DeviceDiscovery discovery(sources_);
  const auto listing = discovery.EnumerateDevices();
  // rfind starting at position 0 works as a starts-with test.
  EXPECT_EQ(listing.list.rfind("HID://B12345,HID:///sim/hidraw3,Serial://PORT=COM3", 0), 0u);
  EXPECT_EQ(warnings_.size(), 101u);
  EXPECT_EQ(discovery.ConnectionFor("BLE://NOSUCH", 0), nullptr);
}

TEST_F(DeviceDiscoveryTest, TransportSelectionTriesHidSerialEveryModuleThenBluetooth) {
  DeviceDiscovery discovery(sources_);
  discovery.EnumerateDevices();  // loads the modules
  const int before = NullModuleOpenCalls();
  ASSERT_GE(before, 0);
  // Lower-case text still finds the reader, because scheme and serial ignore case.
  auto hid = discovery.ConnectionFor("hid://b12345", 0);
  ASSERT_NE(hid, nullptr);
  EXPECT_EQ(hid->Path(), "/sim/hidraw0");
  EXPECT_EQ(NullModuleOpenCalls(), before);  // HID opened it: no module asked

  // The INI module answers null; the Bluetooth LE module, told the Pravex mode first, opens it.
  auto ble = discovery.ConnectionFor("BLE://SIMBLEOMBRIX1", 3);
  ASSERT_NE(ble, nullptr);
  EXPECT_EQ(ble->Path(), "BLE://SIMBLEOMBRIX1");
  // The INI module was asked once before the Bluetooth LE module answered.
  EXPECT_EQ(NullModuleOpenCalls(), before + 1);
  void* handle = dlopen((DiscoveryModuleDirectory() + "/DravikBLE.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // CardSimGlobalFlag reports the mode the simulated module was told, which must be the 3 passed
  // to ConnectionFor.
  EXPECT_EQ(reinterpret_cast<std::int32_t (*)()>(dlsym(handle, "CardSimGlobalFlag"))(), 3);
  dlclose(handle);

  // A serial text whose port is unknown falls through to the modules, which decline it.
  EXPECT_EQ(discovery.ConnectionFor("Serial://PORT=COM9", 0), nullptr);
  // One more call shows that the serial text reached the modules.
  EXPECT_EQ(NullModuleOpenCalls(), before + 2);
  // An empty text is "HID://", which names no reader by itself.
  EXPECT_EQ(discovery.ConnectionFor("", 0), nullptr);
}

// Plugs 300 more matching readers with other sources off, so the list must be cut to
// kDeviceListLimit. The map must still hold exactly one entry per item left in the list.
TEST_F(DeviceDiscoveryTest, TheDeviceListNeverOutgrowsItsBuffer) {
  for (int i = 0; i < 300; ++i)
    bus_.Plug(Reader("/sim/many/" + std::to_string(i), 0x3E7A, 0x11, "LONGSERIALNUMBER" + std::to_string(i)));
  sources_.serial_ports = nullptr;
  settings_.connection_modules.clear();
  sources_.bluetooth_module.clear();
  DeviceDiscovery discovery(sources_);
  const auto listing = discovery.EnumerateDevices();
  EXPECT_LE(listing.list.size(), kDeviceListLimit);
  // Entries are counted as commas plus one. Here 302 readers could be listed, so fewer than 302
  // shows the limit dropped some.
  std::size_t entries = 1;
  for (const char c : listing.list) entries += c == ',' ? 1 : 0;
  EXPECT_EQ(listing.map.size(), entries);
  EXPECT_LT(entries, 302u);
}

}  // namespace
}  // namespace dravik
