/*
 * Tests that ComPortNumbering maps COM device names, with or without the "\\.\" prefix and in any
 * letter case, to their own numbers from 1 to 99, and gives nothing for any other name. It records
 * none of these numbers in the settings. It also tests that opening an absent port fails as not
 * found and quotes the system's error number in its detail text.
 */
#include <gtest/gtest.h>

#include "platform/com_port_numbering.h"
#include "platform/serial_line.h"

namespace platform {
namespace {

TEST(WindowsComPorts, NumbersAreTheSystemsOwnComNames) {
  MemorySettingsStore store;
  ComPortNumbering numbering(store);
  struct Case {
    const char* name;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"COM7", 7}, {"com12", 12}, {"\\\\.\\COM3", 3}, {"\\\\.\\COM99", 99}, {"\\\\.\\COM100", std::nullopt},
      {"\\\\.\\COM0", std::nullopt}, {"\\\\.\\LPT1", std::nullopt}, {"COM", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(numbering.NumberForName(c.name), c.number);
  }
  EXPECT_EQ(numbering.NumberFor("\\\\.\\COM5"), 5);
  EXPECT_TRUE(numbering.All().empty()) << "the system's COM numbers are not recorded in the settings";
  EXPECT_EQ(numbering.PathFor(7), "\\\\.\\COM7");
  EXPECT_EQ(numbering.PathFor(0), std::nullopt);
}

TEST(WindowsComPorts, AMissingPortIsNotFoundWithTheSystemsReason) {
  const OpenResult opened = OpenSerialLine("COM98");
  EXPECT_EQ(opened.line, nullptr);
  EXPECT_EQ(opened.error, OpenError::kNotFound);
  EXPECT_NE(opened.detail.find("(error 2)"), std::string::npos) << opened.detail;
}

}  // namespace
}  // namespace platform
