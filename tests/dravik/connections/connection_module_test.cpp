/*
 * Tests the loader that maps connection libraries from a single directory. Names must be bare file
 * names, and files or directories that others may write are refused. Modules that break the
 * contract are unloaded and reported once, and a module that loads is kept and handed back on
 * later loads. The fixture points DRAVIK_SIMULATOR at three simulated readers and installs a
 * warning sink that collects every message, so tests assert on warning text. Mapped asks the
 * dynamic linker, without loading anything, whether a file is still mapped, which is how the tests
 * check unloading.
 */
#include "dravik/connections/connection_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "dravik/connections/diagnostics.h"
#include "dravik/connections/library_settings.h"

namespace dravik {
namespace {

using namespace std::chrono_literals;

// Readers of the simulated module; set before the module is first used in this process.
constexpr const char* kModuleReaders = "ble-pravex,ble-ombrix,serial-sabrel";

class ConnectionModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("DRAVIK_SIMULATOR", kModuleReaders, 1);
    // SetWarningSink returns the sink it replaces. Keeping it lets TearDown put it back, so later
    // tests in the process warn as before.
    previous_ = SetWarningSink([this](const std::string& message) { warnings_.push_back(message); });
  }
  void TearDown() override { SetWarningSink(previous_); }

  // True if any collected warning contains part as a substring.
  bool Warned(const std::string& part) const {
    for (const auto& warning : warnings_)
      if (warning.find(part) != std::string::npos) return true;
    return false;
  }

  // Whether the process still has a module file mapped.
  static bool Mapped(const std::string& file) {
    // RTLD_NOLOAD returns a handle only for a file already mapped and never loads one. The handle
    // adds a reference, so it is closed at once to leave the count unchanged.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
  }

  // Each loader accepts only names inside its own directory: one serves the test modules, the
  // other the simulated card module.
  ModuleLoader tests_{TEST_MODULE_DIR};
  ModuleLoader simulated_{CARD_SIM_MODULE_DIR};
  WarningSink previous_;
  std::vector<std::string> warnings_;
};

// Resolve joins a bare file name to the loader's directory. It refuses any name with a slash or
// backslash, a dot entry or an empty name, and fills error each time.
TEST_F(ConnectionModuleTest, NamesAreBareFileNamesInsideTheModuleDirectory) {
  const ModuleLoader loader("/opt/dravik/modules");
  struct Case {
    const char* name;
    const char* resolved;  // null: refused
  };
  const std::vector<Case> cases{
      {"DravikBLE.so", "/opt/dravik/modules/DravikBLE.so"},
      {"reader.so", "/opt/dravik/modules/reader.so"},
      {"vendor/reader.so", nullptr},
      {"./reader.so", nullptr},
      {"/usr/lib/other/reader.so", nullptr},
      {"/opt/dravik/modules/reader.so", nullptr},  // even into the module directory: no paths at all
      {"C:\\modules\\reader.so", nullptr},
      {"../reader.so", nullptr},
      {"vendor/../../reader.so", nullptr},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto path = loader.Resolve(c.name, error);
    // ASSERT keeps the check below from dereferencing an empty optional when a case is refused or
    // accepted wrongly.
    ASSERT_EQ(path.has_value(), c.resolved != nullptr) << c.name;
    if (path) {
      EXPECT_EQ(path->string(), c.resolved) << c.name;
    } else {
      EXPECT_FALSE(error.empty()) << c.name;
    }
  }
  // A loader built on a relative directory refuses even a plain name.
  std::string error;
  EXPECT_FALSE(ModuleLoader("relative/modules").Resolve("x.so", error).has_value());
}

// A directory of its own (0700) under the temporary directory, removed at the end.
struct TemporaryDirectory {
  // mkdtemp rewrites the trailing XXXXXX inside pattern's own buffer (hence data() on a non-const
  // string) and creates the directory.
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dravik-modules-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  // Permissions go back to owner_all before removal, whatever mode a case left behind. The
  // error_code overloads keep the destructor from throwing.
  ~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

// Checks two rules about where a module may come from. A path given as CONNECTION= in an INI is
// refused, even one pointing at a real test module. A module file or directory that group or
// others may write, or a module owned by another user, is refused with one warning naming the file
// or directory and the chmod that closes it.
TEST_F(ConnectionModuleTest, AnIniInTheWorkingDirectoryCannotLoadByPathNorAModuleOthersMayWrite) {
  // A Dravox.INI planted in the directory a program starts in, naming a library by its path.
  TemporaryDirectory planted;
  const std::filesystem::path ini = planted.path / "Dravox.INI";
  // The INI names an existing module by full path, so the refusal has to come from the path rule
  // and not from a missing file.
  std::ofstream(ini) << "[MODULE]\nCONNECTION=" << TEST_MODULE_DIR << "/null_module.so\n";
  const LibrarySettings settings = ReadLibrarySettings(ini);
  ASSERT_EQ(settings.connection_modules.size(), 1u);
  EXPECT_EQ(tests_.Load(settings.connection_modules.front()), nullptr);
  EXPECT_TRUE(Warned("named by its file name alone")) << (warnings_.empty() ? "" : warnings_.back());
  // The refused module must not have been mapped at all.
  EXPECT_FALSE(Mapped(std::string(TEST_MODULE_DIR) + "/null_module.so"));

  // Modules in a directory of their own, which others may write to in each case.
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    fs::perms module;
    fs::perms directory;
    const char* reason;  // null: loads
  };
  // Most cases keep the directory at user; open lets everyone write it.
  const fs::perms user = fs::perms::owner_all, open = fs::perms::all;
  const Case cases[] = {
      {"anyone may write the module", fs::perms::owner_all | fs::perms::others_write, user, "anyone may write"},
      {"its group may write the module", fs::perms::owner_all | fs::perms::group_write, user, "its group may write"},
      {"anyone may write the directory", fs::perms::owner_all, open, "anyone may replace the files in"},
      {"a module of another user", fs::perms::owner_all, user, "belongs to another user"},
      {"only its owner may write either", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
       user | fs::perms::group_exec | fs::perms::others_exec, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory directory;
    const fs::path module = directory.path / "copied_module.so";
    // Each case copies the module into its own directory, so mode and owner changes touch only
    // that copy.
    fs::copy_file(fs::path(TEST_MODULE_DIR) / "null_module.so", module);
    fs::permissions(module, c.module);
    fs::permissions(directory.path, c.directory);
    // Root's own group counts as root; as root, give the module another group (nogroup).
    if (geteuid() == 0) {
      // The -1 owner leaves the owner unchanged, so only the group moves.
      ASSERT_EQ(chown(module.c_str(), static_cast<uid_t>(-1), 65534), 0);
    }
    if (std::string_view(c.name) == "a module of another user") {
      if (geteuid() != 0) continue;  // only root can give a file away
      // Here the owner changes, and the group set above stays.
      ASSERT_EQ(chown(module.c_str(), 65534, static_cast<gid_t>(-1)), 0);
    }
    // Earlier cases' warnings are cleared, so exactly one warning is expected from this load.
    warnings_.clear();
    ModuleLoader loader(directory.path);
    const auto loaded = loader.Load("copied_module.so");
    // The last case leaves write access to the owner alone and must load.
    if (c.reason == nullptr) {
      EXPECT_NE(loaded, nullptr) << (warnings_.empty() ? "" : warnings_.back());
      continue;
    }
    EXPECT_EQ(loaded, nullptr);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_.front().find(c.reason), std::string::npos) << warnings_.front();
    // The message names what others may write to and how to close it.
    const fs::path named = c.directory == user ? module : directory.path;
    EXPECT_NE(warnings_.front().find(named.string()), std::string::npos) << warnings_.front();
    // The other-user case changes no modes, so it alone gets no chmod advice. Group-write is told
    // g-w and every other case o-w.
    if (c.module != fs::perms::owner_all || c.directory != user) {
      const std::string chmod = c.module == (fs::perms::owner_all | fs::perms::group_write) ? "chmod g-w " : "chmod o-w ";
      EXPECT_NE(warnings_.front().find(chmod + named.string()), std::string::npos) << warnings_.front();
    }
    // A refused module must not stay mapped.
    EXPECT_FALSE(Mapped(module.string()));
  }
}

// Each broken module, and a name that climbs out of the directory, fails with its own reason.
// Modules opened to be inspected must be unloaded again.
TEST_F(ConnectionModuleTest, RefusesModulesThatBreakTheContractAndUnloadsThem) {
  struct Case {
    const char* name;
    const char* reason;
  };
  const std::vector<Case> cases{
      {"no_open_module.so", "does not export OpenConnection"},
      {"old_contract_module.so", "module contract 99"},
      {"not_a_library.so", "could not be loaded"},
      {"missing.so", "could not be loaded"},
      {"../escape.so", "named by its file name alone"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tests_.Load(c.name), nullptr) << c.name;
    EXPECT_TRUE(Warned(c.reason)) << c.name;
  }
  // These two had to be opened to check their export and contract number, so this shows the
  // refusal also unloaded them.
  EXPECT_FALSE(Mapped(std::string(TEST_MODULE_DIR) + "/no_open_module.so"));
  EXPECT_FALSE(Mapped(std::string(TEST_MODULE_DIR) + "/old_contract_module.so"));
  // Each refusal is told once, however often the module is asked for.
  const std::size_t told = warnings_.size();
  EXPECT_EQ(tests_.Load("no_open_module.so"), nullptr);
  // The warning count is unchanged after the repeated load.
  EXPECT_EQ(warnings_.size(), told);
}

TEST_F(ConnectionModuleTest, AnOptionalModuleThatIsNotInstalledIsSkippedQuietly) {
  // IfMissing::Skip silences only a file that is absent.
  EXPECT_EQ(tests_.Load("missing.so", ModuleLoader::IfMissing::Skip), nullptr);
  EXPECT_TRUE(warnings_.empty());
  // Present but broken is still reported.
  EXPECT_EQ(tests_.Load("not_a_library.so", ModuleLoader::IfMissing::Skip), nullptr);
  EXPECT_TRUE(Warned("could not be loaded"));
}

// A second Load of the same name returns the same pointer. The null module opens nothing and lists
// exactly one entry.
TEST_F(ConnectionModuleTest, AModuleThatLoadsStaysLoadedAndIsLoadedOnce) {
  const auto first = tests_.Load("null_module.so");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(tests_.Load("null_module.so"), first);
  EXPECT_EQ(first->OpenConnection("BLE://NULL1"), nullptr);
  std::vector<std::string> entries;
  // The callback returns false to let the listing go on.
  first->EnumDevices([&](const std::string& entry, const DeviceDescription&) {
    entries.push_back(entry);
    return false;
  });
  EXPECT_EQ(entries, std::vector<std::string>{"BLE://NULL1"});
}

// The module loads, but OpenConnection refuses what it hands back and warns about it.
TEST_F(ConnectionModuleTest, AConnectionWithoutFunctionsIsRefused) {
  const auto module = tests_.Load("no_functions_module.so");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->OpenConnection("anything"), nullptr);
  EXPECT_TRUE(Warned("without its functions"));
}

// These are written from the connection's callback threads and read from the test thread, hence
// atomic.
struct Events {
  std::atomic<int> reports = 0;
  std::atomic<int> losses = 0;
  std::atomic<std::uint8_t> first_byte = 0;
};

// Drives the simulated Bluetooth LE module end to end. It covers the listing, refusal of an
// unknown path, a written command and its read response, an asynchronous report, and an unplug
// that fires the disconnection callback once.
TEST_F(ConnectionModuleTest, SimulatedModuleConnectionCarriesCommandsReportsAndLoss) {
  const auto module = simulated_.Load("DravikBLE.so");
  ASSERT_NE(module, nullptr) << (warnings_.empty() ? "" : warnings_.front());
  std::vector<std::pair<std::string, int>> listed;
  module->EnumDevices([&](const std::string& entry, const DeviceDescription& description) {
    listed.emplace_back(entry, description.kind);
    return false;
  });
  // One entry for each simulated reader set in SetUp, each with its kind.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, int>>{
                        {"BLE://SIMBLEPRAVEX1", 12}, {"BLE://SIMBLEOMBRIX1", 36}, {"Serial://SIM=SIMSERIALSABREL1", 16}}));
  EXPECT_EQ(module->OpenConnection("BLE://NOSUCHREADER"), nullptr);

  auto connection = module->OpenConnection("BLE://SIMBLEOMBRIX1");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->Path(), "BLE://SIMBLEOMBRIX1");
  Events events;
  connection->SetDataCallback(
      [](iConnection*, const std::uint8_t* report, std::size_t, void* context) {
        auto* e = static_cast<Events*>(context);
        e->first_byte = report[0];
        ++e->reports;
      },
      &events);
  connection->SetDisconnectionCallback([](const char*, int, void* context) { ++static_cast<Events*>(context)->losses; },
                                       &events);
  // Command 00 03 (the serial number): a Bluetooth LE read carries no report ID.
  const std::uint8_t command[] = {0x01, 0x00, 0x01, 0x03};
  // The last argument is the mode, 1 as in the HID tests; 0 is success.
  ASSERT_EQ(connection->Write(command, sizeof command, 1), 0);
  // buffer[0] is preset before the read. length goes in as the buffer size and comes back as the
  // count read.
  std::uint8_t buffer[64] = {0x01};
  std::size_t length = sizeof buffer;
  ASSERT_EQ(connection->Read(buffer, length), 0);
  ASSERT_GE(length, 2u);
  EXPECT_EQ(buffer[0], 0x00);  // status
  // buffer[1] holds the length of the serial number that follows it.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 2), buffer[1]), "SIMBLEOMBRIX1");
  // The response signal 01 01 arrives as a report.
  for (int i = 0; i < 200 && events.reports == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(events.first_byte, 0x01);

  using Unplug = std::int32_t (*)(const char*);
  // The simulated module is already mapped by the loader, so NOLOAD finds it and its control
  // functions can be looked up.
  void* handle = dlopen((std::string(CARD_SIM_MODULE_DIR) + "/DravikBLE.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  const auto unplug = reinterpret_cast<Unplug>(dlsym(handle, "CardSimUnplug"));
  ASSERT_NE(unplug, nullptr);
  // 1 means the named reader was found and unplugged.
  EXPECT_EQ(unplug("SIMBLEOMBRIX1"), 1);
  for (int i = 0; i < 200 && events.losses == 0; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(events.losses, 1);
  // The connection is released before the reader is replugged, and the replug lets later tests in
  // this process find it again.
  connection.reset();
  const auto replug = reinterpret_cast<Unplug>(dlsym(handle, "CardSimReplug"));
  ASSERT_NE(replug, nullptr);
  EXPECT_EQ(replug("SIMBLEOMBRIX1"), 1);
  // Drops only the reference NOLOAD added; the loader's own reference remains.
  dlclose(handle);
}

}  // namespace
}  // namespace dravik
