/*
 * Tests how library settings come from an INI file: defaults when the file is missing, the
 * connection module list and reader identity from the module and reader sections, rejection of bad
 * identity values with one warning each, and a length cap on the module list. The fixture swaps in
 * a warning sink that collects messages into warnings_ and puts the earlier sink back after each
 * test.
 */
#include "dravik/connections/library_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "dravik/connections/diagnostics.h"

namespace dravik {
namespace {

class LibrarySettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // SetWarningSink hands back the sink it replaces; TearDown reinstalls it so the lambda, which
    // points at this fixture, is not left installed after the fixture is destroyed.
    previous_ = SetWarningSink([this](const std::string& message) { warnings_.push_back(message); });
  }
  void TearDown() override { SetWarningSink(previous_); }

  WarningSink previous_;
  std::vector<std::string> warnings_;
};

TEST_F(LibrarySettingsTest, DefaultsWithoutAnIniFile) {
  const auto settings = ReadLibrarySettings("/nonexistent/Dravox.INI");
  EXPECT_EQ(settings.reader_vendor_id, kDefaultReaderVendorId);
  EXPECT_EQ(settings.service_id_base, kDefaultReaderServiceIdBase);
  EXPECT_TRUE(settings.connection_modules.empty());
}

TEST_F(LibrarySettingsTest, ReadsModulesAndReaderIdentity) {
  // Section and key names here differ in case from the later test, and the list has stray spaces
  // and an empty entry between semicolons, which must be trimmed and skipped to yield exactly
  // three names.
  const auto ini = platform::IniFile::Parse(
      "; library settings\n[module]\nConnection = first.so; second.so ;;third.so\n"
      "[READERS]\nVENDORID=0x1234\nSERVICEIDBASE=000102030405060708090a0b0c0d\n");
  const auto settings = LibrarySettingsFrom(ini);
  EXPECT_EQ(settings.connection_modules, (std::vector<std::string>{"first.so", "second.so", "third.so"}));
  EXPECT_EQ(settings.reader_vendor_id, 0x1234);
  EXPECT_EQ(settings.service_id_base[13], 0x0D);
  EXPECT_TRUE(warnings_.empty());
}

TEST_F(LibrarySettingsTest, BadReaderIdentityKeepsTheDefaultsAndSaysSo) {
  // 0x12345 is one hex digit longer than the accepted 0x1234, and SERVICEIDBASE gives two bytes
  // where the accepted form has fourteen, so both values are refused.
  const auto settings =
      LibrarySettingsFrom(platform::IniFile::Parse("[READERS]\nVENDORID=0x12345\nSERVICEIDBASE=0001\n"));
  EXPECT_EQ(settings.reader_vendor_id, kDefaultReaderVendorId);
  EXPECT_EQ(settings.service_id_base, kDefaultReaderServiceIdBase);
  // Warnings arrive in key order, VENDORID first and SERVICEIDBASE second, and neither refusal
  // stops the other key from being checked.
  ASSERT_EQ(warnings_.size(), 2u);
  EXPECT_NE(warnings_[0].find("VENDORID"), std::string::npos);
  EXPECT_NE(warnings_[1].find("SERVICEIDBASE"), std::string::npos);
}

TEST_F(LibrarySettingsTest, AHundredModuleNamesAreCutToTheKeyLength) {
  std::string list;
  // Names are 10 or 11 characters plus a semicolon, so the hundred of them come to 1,190
  // characters, far beyond kModuleListLimit.
  for (int i = 0; i < 100; ++i) list += "module" + std::to_string(i) + ".so;";
  const auto path = std::filesystem::path(::testing::TempDir()) / "Dravox.INI";
  std::ofstream(path) << "[MODULE]\nCONNECTION=" << list << "\n";
  const auto settings = ReadLibrarySettings(path);
  std::size_t length = 0;
  // Each name counts one separator, so this sum is the kept list's joined length plus one, hence
  // the +1 in the bound.
  for (const auto& name : settings.connection_modules) length += name.size() + 1;
  EXPECT_LE(length, kModuleListLimit + 1);
  // More than ten names must survive and the first must be intact, so the list is cut at its end
  // rather than refused.
  EXPECT_GT(settings.connection_modules.size(), 10u);
  EXPECT_EQ(settings.connection_modules.front(), "module0.so");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace dravik
