/*
 * Tests FollowNewSwa, which rewrites a CommunicationSettings from an eight-character SWA bit
 * string and a reader type. Each test starts from a default-constructed settings object, calls
 * FollowNewSwa, and compares single fields or the whole object with expected values. The RS232
 * table pins baud, data bits, stop bits and parity per type. The wedge and USB KB tests show which
 * fields those interfaces take, and a malformed string must leave the settings equal to their
 * defaults.
 */
#include "ovitra/transfer/link_follow_up.h"

#include <gtest/gtest.h>

namespace ovitra {
namespace {

// One row: the type and SWA passed in, and the four line fields expected afterwards, compared as
// the indices and counts CommunicationSettings stores.
struct FollowCase {
  MicrType type;
  std::string swa;
  std::uint8_t baud_index, data_bits, stop_bits_index, parity_index;
};

TEST(FollowNewSwa, OnRs232TheLineFollowsTheBaudAndDataCodesOfTheType) {
  using enum MicrType;
  // Worked row: "01000110" has baud code 110 = 6, which the rows expect as index 5, and data code
  // 1 from bit 6 alone, which for type 1 gives 8 data bits, stop index 1 and parity index 0.
  const FollowCase cases[] = {
      // baud code (bits 2-0): 0 is 57600 for every type; 1 and 2 differ on the image type
      {Rs232Fullset, "00000000", 8, 8, 0, 0},
      {PictavoRs232, "00000000", 8, 8, 0, 0},
      {Rs232Fullset, "00000001", 0, 8, 0, 0},
      {PictavoRs232, "00000001", 7, 8, 0, 0},
      {Rs232Fullset, "00000010", 1, 8, 0, 0},
      {PictavoRs232, "00000010", 9, 8, 0, 0},
      {Rs232Fullset, "00000110", 5, 8, 0, 0},
      {PictavoRs232, "00000111", 6, 8, 0, 0},
      // data code = bit 4 x 4 + bit 3 x 2 + bit 6, by the list of types 1, 2 and 7 ...
      {Rs232Fullset, "01000110", 5, 8, 1, 0},
      {Rs232Subset, "00001110", 5, 7, 0, 3},
      {Rs232Fullset, "01001110", 5, 7, 1, 3},
      {Rs232Fullset, "00010110", 5, 7, 0, 2},
      {Rs232Fullset, "01011110", 5, 7, 1, 1},
      // ... and of types 3 and 6
      {KestivRs232, "01000110", 5, 8, 1, 0},
      {KestivRs232, "00001110", 5, 8, 0, 2},
      {PictavoRs232, "01001110", 5, 8, 0, 1},
      {PictavoRs232, "00010110", 5, 7, 0, 2},
      {PictavoRs232, "01010110", 5, 7, 1, 2},
      {PictavoRs232, "00011110", 5, 7, 0, 1},
      {PictavoRs232, "01011110", 5, 7, 1, 1},
  };
  // Each row gets fresh default settings, so nothing an earlier row wrote can make a later row
  // pass; the trace names the type and SWA of a failing row.
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " " + c.swa);
    CommunicationSettings settings;
    FollowNewSwa(settings, c.type, c.swa);
    EXPECT_EQ(settings.baud_index, c.baud_index);
    EXPECT_EQ(settings.data_bits, c.data_bits);
    EXPECT_EQ(settings.stop_bits_index, c.stop_bits_index);
    EXPECT_EQ(settings.parity_index, c.parity_index);
  }
}

// "00100010" sets the keypad flag to 1 while the baud index keeps its default; each later string
// runs on the same object and must clear the flag to 0, so a stale 1 would fail.
TEST(FollowNewSwa, TheWedgeFollowsOnlyTheKeypadAndUsbKbNothing) {
  CommunicationSettings wedge;
  wedge.interface_type = kInterfaceWedge;
  FollowNewSwa(wedge, MicrType::WedgeFullset, "00100010");
  EXPECT_EQ(wedge.telephone_keypad, 1);
  EXPECT_EQ(wedge.baud_index, CommunicationSettings{}.baud_index);
  for (const char* swa : {"00000010", "00100110", "00100011"}) {
    FollowNewSwa(wedge, MicrType::WedgeFullset, swa);
    EXPECT_EQ(wedge.telephone_keypad, 0) << swa;
  }

  CommunicationSettings usb;
  usb.interface_type = kInterfaceUsbKb;
  // For USB KB even an SWA with many bits set must leave the settings equal to a default object
  // that carries only the interface type.
  FollowNewSwa(usb, MicrType::UsbKbWedge, "01011111");
  EXPECT_EQ(usb, (CommunicationSettings{.interface_type = kInterfaceUsbKb}));
}

// Empty, short, non-binary and long strings all leave the settings equal to a default object, so
// no field may be written before the string is checked.
TEST(FollowNewSwa, AMalformedSwaChangesNothing) {
  for (const char* swa : {"", "0000011", "0000011x", "000001100"}) {
    CommunicationSettings settings;
    FollowNewSwa(settings, MicrType::Rs232Fullset, swa);
    EXPECT_EQ(settings, CommunicationSettings{}) << swa;
  }
}

}  // namespace
}  // namespace ovitra
