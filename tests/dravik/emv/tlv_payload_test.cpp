// The TLV payload built from a card read.
#include "dravik/emv/tlv_payload.h"

#include <gtest/gtest.h>

#include <string>

#include "dravik/carddata/card_data_record.h"

namespace dravik {
namespace {

// Values below 128 take one byte. Larger values take 0x81 to 0x84, giving the count of big-endian
// length bytes that follow. For example, 256 needs two bytes, so it becomes "82" then "0100".
TEST(TlvLength, TakesTheShortFormBelow128AndTheCountedFormsAbove) {
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "00"},
      {127, "7F"},
      {128, "8180"},
      {255, "81FF"},
      {256, "820100"},
      {65535, "82FFFF"},
      {65536, "83010000"},
      {16777215, "83FFFFFF"},
      {16777216, "8401000000"},
      {0xFFFFFFFF, "84FFFFFFFF"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(TlvLength(n), text) << n;
}

// F4 holds six empty 4-byte elements, 24 = 0x18 bytes. FA holds the 4-byte serial element plus
// F4's 2-byte header and 24 bytes: 30 = 0x1E.
TEST(TlvPayload, OfAnEmptyRecordHoldsEveryElementEmpty) {
  const CardDataRecord record{};
  EXPECT_EQ(TlvPayload(record),
            "FA1E"
            "DFDF2500"
            "F418"
            "DFDF3700"
            "DFDF3900"
            "DFDF3B00"
            "DFDF3C00"
            "DFDF3D00"
            "DFDF5000");
}

TEST(TlvPayload, NestsTheCardFieldsWithTheRecordLengths) {
  CardDataRecord record{};
  SetText(record.device_serial, "B1234567890ABCDE");
  const std::string track1(200, 'A');
  SetText(record.track[0], track1);
  // The element length comes from track_length, so the 200 hex characters of track 1 are announced
  // as 100 = 0x64 bytes.
  record.track_length[0] = 100;
  SetText(record.track[1], ";1234=56789?");  // not hex: its length is the record's, not half its characters
  record.track_length[1] = 12;
  SetText(record.fluxel, "0A0B0C");
  record.fluxel_length = 3;
  SetText(record.fluxel_status_text, "01020304");
  SetText(record.ksn, "FFFF9876543210E00001");

  // card has 294 characters, and its length 147 = 0x93 is half of that. FA's 170 = 0xAA is
  // likewise half of 40 + 6 + 294.
  const std::string card = "DFDF3764" + track1 + "DFDF390C;1234=56789?" + "DFDF3B00" + "DFDF3C030A0B0C" +
                           "DFDF3D0401020304" + "DFDF500AFFFF9876543210E00001";
  // 147 bytes in F4, and 170 in FA: both need the 81 form.
  const std::string expected =
      "FA81AA"
      "DFDF2510"
      "42313233343536373839304142434445"
      "F48193" +
      card;
  EXPECT_EQ(TlvPayload(record), expected);
}

}  // namespace
}  // namespace dravik
