/*
 * Tests RegistrySettingsStore against the real registry, under a key of its own in
 * HKEY_CURRENT_USER for each test. Each group is a subkey, whole numbers are kept as REG_DWORD
 * values and texts as REG_SZ values. After Flush, a second store opened on the same key reads back
 * what the first one wrote. Reads of anything never written give nothing.
 */
#include "platform/win32/registry_settings_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A key of its own under HKEY_CURRENT_USER for each test, removed afterwards.
class RegistryStoreTest : public ::testing::Test {
 protected:
  // Deletes the test's key together with all its group subkeys, so the next run starts empty.
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, key_.c_str()); }

  // The type and bytes of a value as the registry holds it.
  DWORD TypeOf(const char* group, const char* name) {
    DWORD type = REG_NONE;
    const std::string path = key_ + "\\" + group;
    // No data buffer is passed, so only the type is asked for; type starts as REG_NONE for the
    // case where the call sets nothing.
    RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY, &type, nullptr, nullptr);
    return type;
  }

  // Built from the test name and process id, so each test and run gets its own key; key_ is
  // declared before store_, so it is ready when store_ opens it.
  const std::string key_ =
      "Software\\Ovitra tests\\" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
      std::to_string(GetCurrentProcessId());
  RegistrySettingsStore store_{key_};
};

TEST_F(RegistryStoreTest, KeepsNumbersAsDwordValuesAndTextsAsStrings) {
  struct Case {
    const char* key;
    int number;
    const char* text;  // written as text when not null
    std::optional<int> read_int;
    std::optional<std::string> read_string;
    DWORD type;
  };
  // A text that reads as a number, such as "42", also answers ReadInt but stays REG_SZ; the device
  // path and the empty text answer no number.
  const Case cases[] = {
      {"BAUD_INDEX", 5, nullptr, 5, "5", REG_DWORD},
      {"DATA_BITS", 8, nullptr, 8, "8", REG_DWORD},
      {"NEGATIVE", -3, nullptr, -3, "-3", REG_DWORD},
      {"DEVICE", 0, "\\\\.\\VN_KBS_0", std::nullopt, "\\\\.\\VN_KBS_0", REG_SZ},
      {"COUNT_AS_TEXT", 0, "42", 42, "42", REG_SZ},
      {"EMPTY", 0, "", std::nullopt, "", REG_SZ},
  };
  for (const Case& c : cases) {
    if (c.text != nullptr) {
      store_.WriteString("data", c.key, c.text);
    } else {
      store_.WriteInt("data", c.key, c.number);
    }
  }
  // Flush has to succeed before a second store is opened, since only what reached the registry can
  // be read back by it.
  ASSERT_TRUE(store_.Flush());
  RegistrySettingsStore next_run(key_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(next_run.ReadInt("data", c.key), c.read_int);
    EXPECT_EQ(next_run.ReadString("data", c.key), c.read_string);
    EXPECT_EQ(TypeOf("data", c.key), c.type);
  }
  // Each case wrote one value to the group, so the group holds one entry per case, each read back
  // as text.
  EXPECT_EQ(next_run.ReadGroup("data").size(), std::size(cases));
  EXPECT_EQ(next_run.ReadGroup("data").at("BAUD_INDEX"), "5");
}

TEST_F(RegistryStoreTest, AnswersNothingForWhatWasNeverWritten) {
  EXPECT_EQ(store_.ReadString("data", "INTERFACE_TYPE"), std::nullopt);
  EXPECT_EQ(store_.ReadInt("data", "INTERFACE_TYPE"), std::nullopt);
  EXPECT_TRUE(store_.ReadGroup("ports").empty());
  store_.WriteInt("data", "INTERFACE_TYPE", 1);
  // The value was written only to "data", so the subkey "other" has none.
  EXPECT_EQ(store_.ReadString("other", "INTERFACE_TYPE"), std::nullopt) << "groups are separate subkeys";
}

TEST(RegistryStore, OvitraKeepsItsSettingsUnderTheApplicationsKey) {
  EXPECT_STREQ(kOvitraRegistryKey, "Software\\Local AppWizard-Generated Applications\\Ovitra");
}

}  // namespace
}  // namespace platform
