/*
 * Tests the known-reader table and its lookups. KnownDevices must list nineteen entries in a fixed
 * product-ID order, and FindKnownDevice must return the matching entry or null for an unknown ID.
 * KnownDeviceForService must pick a reader name from bytes 14 and 15 of a Bluetooth service
 * identifier, falling back to the Pravex name when those bytes are not a known pair or when byte 0
 * differs from the base.
 */
#include "dravik/connections/known_devices.h"

#include <gtest/gtest.h>

#include <vector>

#include "dravik/connections/reader_identity.h"

namespace dravik {
namespace {

TEST(KnownDevices, TableHoldsTheNineteenReadersInOrder) {
  const auto table = KnownDevices();
  ASSERT_EQ(table.size(), 19u);
  // Position matters: table[i] must hold order[i], so inserting or reordering entries fails here;
  // note 0x00 sits near the end, not first.
  const std::vector<int> order{0x11, 0x13, 0x01, 0x02, 0x03, 0x17, 0x18, 0x19, 0x119, 0x2251,
                               0x12, 0x5357, 0x14, 0x1A, 0x1C, 0x1D, 0x1E, 0x00, 0x11C};
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(table[i].product_id, order[i]) << i;
  const KnownDevice& wardel = *FindKnownDevice(0x11);
  EXPECT_EQ(wardel.name, "Wardel V4/V5 Swipe");
  // The six capability fields must add up to 6 for this reader, while sixth_flag stays 0.
  EXPECT_EQ(wardel.fluxel_data + wardel.encrypted_tracks + wardel.masked_tracks + wardel.session_id +
                wardel.key_serial_number + wardel.device_serial_number,
            6);
  EXPECT_EQ(wardel.sixth_flag, 0);
  const KnownDevice& standard = *FindKnownDevice(0x02);
  EXPECT_EQ(standard.fluxel_data + standard.device_serial_number, 0);
  EXPECT_EQ(InvalidDevice().name, "Invalid");
  EXPECT_EQ(FindKnownDevice(0x4242), nullptr);
}

TEST(KnownDevices, BluetoothServiceIdentifierNamesTheReader) {
  struct Case {
    std::uint8_t byte14;
    std::uint8_t byte15;
    bool same_base;
    const char* name;
  };
  for (const Case c : {Case{0x01, 0x02, true, "Pravex Bluetooth Smart"}, Case{0x01, 0x03, true, "Ombrix Bluetooth Smart"},
                       Case{0x01, 0x04, true, "tKesper Bluetooth Smart"}, Case{0x01, 0x05, true, "Pravex Bluetooth Smart"},
                       Case{0x02, 0x03, true, "Pravex Bluetooth Smart"}, Case{0x01, 0x03, false, "Pravex Bluetooth Smart"}}) {
    std::array<std::uint8_t, 16> id{};
    std::copy(kDefaultReaderServiceIdBase.begin(), kDefaultReaderServiceIdBase.end(), id.begin());
    // Flipping every bit of byte 0 makes the identifier differ from the base while bytes 14 and 15
    // still name Ombrix, so the last case shows the mismatch alone forces the fallback.
    if (!c.same_base) id[0] ^= 0xFF;
    id[14] = c.byte14;
    id[15] = c.byte15;
    // Only byte 15 is printed on failure, so cases that share byte 15 are told apart by their
    // order in the list.
    EXPECT_EQ(KnownDeviceForService(id, kDefaultReaderServiceIdBase).name, c.name) << int(c.byte15);
  }
}

}  // namespace
}  // namespace dravik
