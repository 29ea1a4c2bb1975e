// The simulator module as the library loads it: only on request, only a module it can
// trust, and then its readers work as the system's HID devices would.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dravik/connections/diagnostics.h"
#include "dravik/connections/hid_connection.h"
#include "dravik/connections/simulator_bus.h"
#include "dravik/connections/simulator_contract.h"
#include "dravik/connections/system_hid_bus.h"

namespace dravik {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Path to the built simulator module, formed from two compile-time definitions; the second and
// fourth tests load it directly or through a copy.
const fs::path kSimulator = fs::path(CARD_SIM_MODULE_DIR) / DRAVIK_SIMULATOR_MODULE_NAME;

// ctest runs every test in a process of its own, so the library chooses its bus here first.
TEST(SimulatorBus, TheLibraryLoadsItFromTheModuleDirectoryWhenTheEnvironmentNamesReaders) {
  // Three names are requested, but only the sabrel and wardel readers appear as devices below, and
  // they appear in the order the variable names them.
  setenv(kSimulatorVariable, "sabrel,wardel,ble-ombrix", 1);
  setenv("DRAVIK_MODULE_DIR", CARD_SIM_MODULE_DIR, 1);
  // SystemHidBus reads both variables, so they must be set before this first call in the process.
  HidBus& bus = SystemHidBus();
  const auto infos = bus.Enumerate();
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].serial_number, "SIMSABREL1");
  EXPECT_EQ(infos[0].product_id, 0x19);
  EXPECT_EQ(infos[1].serial_number, "SIMWARDEL1");
  ASSERT_TRUE(infos[1].product_name.has_value());
  EXPECT_EQ(*infos[1].product_name, "Wardel V4/V5 Swipe");
  // Opening reads the report lengths and starts the reader thread on the module's device.
  const auto connection = HIDConnection::OpenByText(bus, "HID://SIMWARDEL1");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->Path(), infos[1].path);
}

// Refusal here yields an empty device list and no load, and exactly one warning that names the
// variable's value, the module path it tried, and how to turn the simulator off.
TEST(SimulatorBus, WhenTheModuleIsRefusedTheLibrarySaysWhyAndSeesNoReader) {
  setenv(kSimulatorVariable, "wardel", 1);
  setenv("DRAVIK_MODULE_DIR", TEST_MODULE_DIR, 1);  // holds no simulator module
  std::vector<std::string> warnings;
  // SetWarningSink returns the sink it replaced, which is restored before any assertion so the
  // lambda holding a reference to the local vector is not left installed.
  const auto previous = SetWarningSink([&](const std::string& message) { warnings.push_back(message); });
  EXPECT_TRUE(SystemHidBus().Enumerate().empty());
  SetWarningSink(previous);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("DRAVIK_SIMULATOR=wardel"));
  EXPECT_THAT(warnings[0], HasSubstr(std::string(TEST_MODULE_DIR) + "/dravik-simulator.so"));
  EXPECT_THAT(warnings[0], HasSubstr("unset DRAVIK_SIMULATOR"));
}

// LoadSimulatorBus returns a null bus together with an error text; each case checks only that the
// text contains its reason.
TEST(SimulatorBus, RefusesModulesThatBreakTheContract) {
  struct Case {
    fs::path module;
    const char* reason;
  };
  // A module missing one export names just that export, and one missing all three names every one
  // of them; an unreadable file and an absent path give the same "could not be loaded".
  const std::vector<Case> cases{
      {fs::path(TEST_MODULE_DIR) / "old_contract_simulator.so", "built for simulator contract 2, this library needs 1"},
      {fs::path(TEST_MODULE_DIR) / "no_open_simulator.so", "does not export DravikSimulatorOpen"},
      {fs::path(TEST_MODULE_DIR) / "null_module.so",
       "does not export DravikSimulatorContractVersion DravikSimulatorEnumerate DravikSimulatorOpen"},
      {fs::path(TEST_MODULE_DIR) / "not_a_library.so", "could not be loaded"},
      {fs::path(TEST_MODULE_DIR) / "no-such-module.so", "could not be loaded"},
  };
  for (const auto& c : cases) {
    // Tags any failure inside the loop with the module path of the current case.
    SCOPED_TRACE(c.module);
    const auto loaded = LoadSimulatorBus(c.module);
    EXPECT_EQ(loaded.bus, nullptr);
    EXPECT_THAT(loaded.error, HasSubstr(c.reason));
  }
}

// A copy of the simulator module in a folder of the test's own.
class CopiedSimulator : public ::testing::Test {
protected:
  // mkdtemp fills in the XXXXXX of the buffer in place, so pattern holds the new folder's name
  // afterwards; the copy starts at owner rwx with read for group and others.
  void SetUp() override {
    char pattern[] = "/tmp/simulator-bus-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    copy_ = folder_ / DRAVIK_SIMULATOR_MODULE_NAME;
    fs::copy_file(kSimulator, copy_);
    fs::permissions(copy_, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  void TearDown() override {
    // Gives the owner full rights on the folder before removal, so remove_all can delete its
    // contents whatever mode a case left behind.
    fs::permissions(folder_, fs::perms::owner_all);
    fs::remove_all(folder_);
  }

  fs::path folder_, copy_;
};

TEST_F(CopiedSimulator, IsLoadedOnlyWhileNobodyElseMayChangeIt) {
  struct Case {
    const char* what;
    fs::perms file;
    fs::perms folder;
    // A null refusal means the case expects the module to load.
    const char* refusal;  // null: loaded
  };
  const auto owner = fs::perms::owner_all;
  const auto read = fs::perms::group_read | fs::perms::others_read;
  const std::vector<Case> cases{
      {"owner's file in owner's folder", owner | read, owner | read, nullptr},
      {"world-writable file", owner | read | fs::perms::others_write, owner | read, "anyone may write"},
      {"world-writable folder", owner | read, owner | read | fs::perms::others_all, "anyone may replace the files in"},
      {"world-writable folder with the sticky bit", owner | read,
       owner | read | fs::perms::others_all | fs::perms::sticky_bit, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both modes are set on every pass, so a case never inherits the file or folder mode of the
    // case before it.
    fs::permissions(copy_, c.file);
    fs::permissions(folder_, c.folder);
    const auto loaded = LoadSimulatorBus(copy_);
    if (c.refusal == nullptr) {
      // Streams the loader's error so that an unexpected refusal shows its reason.
      EXPECT_NE(loaded.bus, nullptr) << loaded.error;
    } else {
      EXPECT_EQ(loaded.bus, nullptr);
      EXPECT_THAT(loaded.error, HasSubstr(c.refusal));
      // Every refusal also carries a "chmod o-w" remedy. The sticky-bit case loads because that
      // bit stops other users from removing or renaming files they do not own.
      EXPECT_THAT(loaded.error, HasSubstr("chmod o-w"));
    }
  }
}

}  // namespace
}  // namespace dravik
