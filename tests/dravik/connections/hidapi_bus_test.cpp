/*
 * Checks DescriptorUsesReportIds against a table of HID report descriptors, each labelled with
 * whether its reports carry a report ID, including 0x85 seen only as item data, long items,
 * truncation and emptiness.
 */
#include "dravik/connections/hidapi_bus.h"

#include <gtest/gtest.h>

#include <vector>

namespace dravik {
namespace {

TEST(HidReportDescriptor, TellsNumberedReportsFromUnnumberedOnes) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> descriptor;
    bool numbered;
  };
  const std::vector<Case> cases{
      {"vendor page, no report ID", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0xC0},
       false},
      {"report ID 1", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x08, 0xB1, 0x02, 0xC0}, true},
      // A data byte 0x85 inside a four-byte item is not an item prefix.
      {"0x85 as item data", {0x27, 0x85, 0x85, 0x85, 0x85, 0x81, 0x02}, false},
      {"long item skipped", {0xFE, 0x02, 0x10, 0x85, 0x01, 0x81, 0x02}, false},
      {"truncated long item", {0xFE}, false},
      {"empty", {}, false},
  };
  // Each case streams its label into the failure message, so a mismatch names the descriptor that
  // caused it.
  for (const auto& c : cases) EXPECT_EQ(DescriptorUsesReportIds(c.descriptor), c.numbered) << c.what;
}

}  // namespace
}  // namespace dravik
