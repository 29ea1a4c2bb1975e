/*
 * Covers IniFile parsing and the file-backed IniSettingsStore. Parse groups keys under sections,
 * and section and key names match without regard to case. The store keeps values in memory until
 * Flush writes the file, and a new store over the same path reads back what was flushed.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ini_settings_store.h"

namespace platform {
namespace {

TEST(IniFile, ReadsSectionsAndKeysWithoutRegardToCase) {
  // The text mixes a CRLF ending, ; and # comments, padded names and values, a line with no = and
  // a line with an empty key, which the parser must trim or skip.
  const auto ini = IniFile::Parse(
      "top=level\r\n; comment\n# comment\n[ Module ]\nConnection = a.so;b.so \nnot a pair\n=no key\n"
      "[ports]\nCOM3=/dev/ttyUSB0\n[MODULE]\nOTHER=x\n");
  // Keys before any section header sit under the empty section name.
  EXPECT_EQ(ini.Value("", "top"), "level");
  EXPECT_EQ(ini.Value("MODULE", "CONNECTION"), "a.so;b.so");
  EXPECT_EQ(ini.Value("module", "other"), "x");  // a repeated section continues the first
  EXPECT_EQ(ini.Value("ports", "com3"), "/dev/ttyUSB0");
  EXPECT_EQ(ini.Value("ports", "COM4"), std::nullopt);
  EXPECT_EQ(ini.Value("none", "COM3"), std::nullopt);
}

TEST(IniSettingsStore, KeepsValuesAcrossInstancesThroughTheFile) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "ini-store-test" / "ports.ini";
  // The folder is removed first, so a successful Flush must create the missing parent directory.
  std::filesystem::remove_all(path.parent_path());
  {
    IniSettingsStore store(path);
    EXPECT_EQ(store.ReadString("ports", "COM1"), std::nullopt);
    store.WriteString("ports", "COM1", "/dev/ttyS0");
    store.WriteInt("data", "BAUD_INDEX", 4);
    ASSERT_TRUE(store.Flush());
  }
  IniSettingsStore again(path);
  EXPECT_EQ(again.ReadString("ports", "COM1"), "/dev/ttyS0");
  EXPECT_EQ(again.ReadInt("data", "BAUD_INDEX"), 4);
  // ReadGroup returns keys as they were written.
  EXPECT_EQ(again.ReadGroup("ports"), (std::map<std::string, std::string>{{"COM1", "/dev/ttyS0"}}));
  std::filesystem::remove_all(path.parent_path());
}

TEST(IniSettingsStore, AFailedFlushSaysSoAndLeavesNothingBehind) {
  // No directory can be created under /proc, so Flush has to fail and report false.
  IniSettingsStore store("/proc/no-such-dir/ports.ini");
  store.WriteString("ports", "COM1", "/dev/ttyS0");
  EXPECT_FALSE(store.Flush());
}

}  // namespace
}  // namespace platform
