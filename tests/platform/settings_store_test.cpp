/*
 * MemorySettingsStore keeps string values per group. ReadInt parses the stored string, so "3"
 * written as text reads back as 3, while non-numeric text, a missing key or a key of another group
 * gives no value.
 */
#include <gtest/gtest.h>

#include "platform/settings_store.h"

namespace platform {
namespace {

TEST(MemorySettingsStore, KeepsValuesPerGroupAndRefusesNonNumbersAsIntegers) {
  MemorySettingsStore store;
  EXPECT_FALSE(store.ReadInt("data", "BAUD_INDEX"));
  store.WriteInt("data", "BAUD_INDEX", 6);
  store.WriteString("ports", "/dev/ttyUSB0", "3");
  store.WriteString("data", "NAME", "abc");
  EXPECT_EQ(store.ReadInt("data", "BAUD_INDEX"), 6);
  EXPECT_EQ(store.ReadInt("ports", "/dev/ttyUSB0"), 3);
  EXPECT_FALSE(store.ReadInt("data", "NAME"));
  EXPECT_FALSE(store.ReadInt("ports", "BAUD_INDEX"));
  EXPECT_EQ(store.ReadGroup("ports"), (std::map<std::string, std::string>{{"/dev/ttyUSB0", "3"}}));
}

}  // namespace
}  // namespace platform
