/*
 * Checks how serial device paths get COM numbers. ParseComName accepts only canonical COM names.
 * ComPortNumbering keeps its path-to-number map in the "ports" group of a settings store. Numbers
 * already stored are kept, and each new path takes the lowest free number. A second instance over
 * the same store sees the same map, so the store, not the object, carries the state between runs.
 */
#include "platform/com_port_numbering.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ParseComName, AcceptsComOneToNinetyNineInAnyLetterCase) {
  // Rejected forms include zero, above 99, a leading zero, no digits, a trailing space, another
  // prefix, a sign and a plain device path.
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"COM1", 1},
      {"com7", 7},
      {"CoM99", 99},
      {"COM0", std::nullopt},
      {"COM100", std::nullopt},
      {"COM01", std::nullopt},
      {"COM", std::nullopt},
      {"COM3 ", std::nullopt},
      {"LPT1", std::nullopt},
      {"COM-1", std::nullopt},
      {"/dev/ttyS0", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseComName(text), expected) << text;
}

TEST(ComPortNumbering, GivesEachNewPathTheLowestFreeNumberAndKeepsItAcrossRuns) {
  MemorySettingsStore store;
  store.WriteString("ports", "COM1", "/dev/ttyS0");
  store.WriteString("ports", "COM3", "/dev/ttyS2");
  {
    ComPortNumbering numbering(store);
    // COM1 and COM3 are taken, so the first new path gets 2 and the next skips 3 to get 4, while
    // /dev/ttyS2 keeps its stored 3.
    EXPECT_EQ(numbering.NumberFor("/dev/ttyUSB0"), 2);
    EXPECT_EQ(numbering.NumberFor("/dev/ttyUSB1"), 4);
    EXPECT_EQ(numbering.NumberFor("/dev/ttyS2"), 3);
  }
  ComPortNumbering next_run(store);
  EXPECT_EQ(next_run.NumberFor("/dev/ttyUSB0"), 2);
  EXPECT_EQ(next_run.PathFor(4), "/dev/ttyUSB1");
  EXPECT_EQ(next_run.PathFor(5), std::nullopt);
  EXPECT_EQ(next_run.All().size(), 4u);
}

TEST(ComPortNumbering, NamesAPortByComNumberOrDevicePathOnly) {
  MemorySettingsStore store;
  ComPortNumbering numbering(store);
  EXPECT_EQ(numbering.NumberForName("COM12"), 12);
  // An unknown device path is numbered like a new path, 1 in an empty store, and naming it again
  // returns that number instead of a fresh one.
  EXPECT_EQ(numbering.NumberForName("/dev/pts/7"), 1);
  EXPECT_EQ(numbering.NumberForName("/dev/pts/7"), 1);
  EXPECT_EQ(numbering.NumberForName("ttyS0"), std::nullopt);
  EXPECT_EQ(numbering.NumberForName(""), std::nullopt);
}

TEST(ComPortNumbering, ReportsZeroWhenAllNumbersAreTaken) {
  MemorySettingsStore store;
  ComPortNumbering numbering(store);
  // The store is filled after the numbering object exists, so NumberFor must see the store as it
  // is at call time.
  for (int n = 1; n <= ComPortNumbering::kMaxNumber; ++n)
    store.WriteString("ports", ComName(n), "/dev/x" + std::to_string(n));
  // 0 means no number is free, and NumberForName turns that into no value.
  EXPECT_EQ(numbering.NumberFor("/dev/new"), 0);
  EXPECT_EQ(numbering.NumberForName("/dev/new"), std::nullopt);
}

}  // namespace
}  // namespace platform
