/*
 * Checks that CardDataGetterText turns a CardDataRecord into each getter's text. Stored text
 * fields come back as stored and numbers come back in fixed decimal or hex forms. PAN pieces
 * appear only when there are enough digits. Name, expiry and service code are parsed from the
 * masked tracks by the rule the record's encode type picks. Records start value-initialised, so
 * any field a test leaves unset is zero or empty.
 */
#include "dravik/carddata/card_data_getters.h"

#include <gtest/gtest.h>

#include <string>

#include "dravik/carddata/track_parser.h"

namespace dravik {
namespace {

using G = CardDataGetter;

// Sets only the first two masked tracks and the encode type, the inputs of the parsed getters;
// track 3 and every other field stay empty.
CardDataRecord RecordWithMaskedTracks(const std::string& track1, const std::string& track2, std::uint32_t encode_type) {
  CardDataRecord record{};
  SetText(record.masked_track[0], track1);
  SetText(record.masked_track[1], track2);
  record.encode_type = encode_type;
  return record;
}

struct GetterCase {
  G getter;
  std::string text;
};

TEST(CardDataGetters, RecordFieldsAndNumbers) {
  CardDataRecord record{};
  SetText(record.tracks, "ALL");
  SetText(record.masked_tracks, "MASKED");
  SetText(record.track[0], "T1");
  SetText(record.track[1], "T2");
  SetText(record.track[2], "T3");
  SetText(record.masked_track[0], "M1");
  SetText(record.masked_track[1], "M2");
  SetText(record.masked_track[2], "M3");
  SetText(record.fluxel, "ABCD");
  SetText(record.fluxel_status_text, "01020304");
  SetText(record.session_id, "0011223344556677");
  SetText(record.ksn, "FFFF0000000000000001");
  SetText(record.device_serial, "SERIAL");
  SetText(record.account_number, "4111111111111111");
  record.decode_status[0] = 0;
  record.decode_status[1] = 0x1A;
  record.decode_status[2] = 255;
  record.encode_type = 3;
  record.encryption_status = 0x102;
  // Decode status joins the three bytes as two lowercase hex digits each (0, 0x1A and 255 give 00,
  // 1a and ff), while each track's own getter shows its byte in decimal (0, 26, 255). Encryption
  // status 0x102 comes back as four hex digits, 0102, and the IIN is the PAN's first six digits.
  for (const GetterCase& c : {GetterCase{G::kMaskedTracks, "MASKED"}, GetterCase{G::kTrack1, "T1"},
                              GetterCase{G::kTrack2, "T2"}, GetterCase{G::kTrack3, "T3"},
                              GetterCase{G::kTrack1Masked, "M1"}, GetterCase{G::kTrack2Masked, "M2"},
                              GetterCase{G::kTrack3Masked, "M3"}, GetterCase{G::kFluxel, "ABCD"},
                              GetterCase{G::kFluxelStatus, "01020304"}, GetterCase{G::kSessionId, "0011223344556677"},
                              GetterCase{G::kKsn, "FFFF0000000000000001"}, GetterCase{G::kDeviceSerial, "SERIAL"},
                              GetterCase{G::kPan, "4111111111111111"}, GetterCase{G::kCardIin, "411111"},
                              GetterCase{G::kCardLast4, "1111"}, GetterCase{G::kTrackDecodeStatus, "001aff"},
                              GetterCase{G::kTrack1DecodeStatus, "0"}, GetterCase{G::kTrack2DecodeStatus, "26"},
                              GetterCase{G::kTrack3DecodeStatus, "255"}, GetterCase{G::kEncodeType, "3"},
                              GetterCase{G::kEncryptionStatus, "0102"}}) {
    EXPECT_EQ(CardDataGetterText(record, c.getter), c.text) << static_cast<int>(c.getter);
  }
  EXPECT_EQ(PanLength(record), 16u);
}

TEST(CardDataGetters, IinAndLastFourNeedEnoughDigits) {
  struct PanCase {
    std::string pan;
    std::string iin;
    std::string last4;
  };
  // The IIN needs six digits or is empty, while the last four need only four: 12345 gives 2345 and
  // no IIN, and 123 gives neither.
  for (const PanCase& c : {PanCase{"", "", ""}, PanCase{"123", "", ""}, PanCase{"1234", "", "1234"},
                           PanCase{"12345", "", "2345"}, PanCase{"123456", "123456", "3456"}}) {
    CardDataRecord record{};
    SetText(record.account_number, c.pan);
    EXPECT_EQ(CardDataGetterText(record, G::kCardIin), c.iin) << c.pan;
    EXPECT_EQ(CardDataGetterText(record, G::kCardLast4), c.last4) << c.pan;
    EXPECT_EQ(PanLength(record), c.pan.size());
  }
}

TEST(CardDataGetters, ParsedFieldsComeFromTheMaskedTracks) {
  // Traced: the name field DOE/JOHN A.MR gives last name DOE, first name JOHN and middle name A.
  // After the second caret, 2512 reads as year 25 and month 12, and the next three digits, 101, as
  // the service code.
  CardDataRecord record = RecordWithMaskedTracks("%B4111111111111111^DOE/JOHN A.MR^2512101000000000000?", "",
                                                 kEncodeTypeIso);
  // A different account and name in the unmasked track, so any getter that read track[0] would
  // fail.
  SetText(record.track[0], "%B5500000000000004^OTHER/NAME^2001101?");  // not what the getters read
  for (const GetterCase& c :
       {GetterCase{G::kCardName, "DOE/JOHN A.MR"}, GetterCase{G::kFirstName, "JOHN"}, GetterCase{G::kLastName, "DOE"},
        GetterCase{G::kMiddleName, "A"}, GetterCase{G::kCardServiceCode, "101"}, GetterCase{G::kExpDate, "2512"},
        GetterCase{G::kExpDateMonth, "12"}, GetterCase{G::kExpDateYear, "25"}}) {
    EXPECT_EQ(CardDataGetterText(record, c.getter), c.text) << static_cast<int>(c.getter);
  }
}

TEST(CardDataGetters, TrackTwoAloneGivesExpiryYearAndMonth) {
  // Track 2 puts expiry and service code after the '=': 2512 then 101, with 123 left over; the
  // name stays empty because only track 1 carries one.
  const CardDataRecord record = RecordWithMaskedTracks("", ";4111111111111111=2512101123?", kEncodeTypeIso);
  EXPECT_EQ(CardDataGetterText(record, G::kExpDateYear), "25");
  EXPECT_EQ(CardDataGetterText(record, G::kExpDateMonth), "12");
  EXPECT_EQ(CardDataGetterText(record, G::kCardServiceCode), "101");
  EXPECT_EQ(CardDataGetterText(record, G::kCardName), "");
}

TEST(CardDataGetters, MiddleNameJoinsInitialAndSuffix) {
  struct MiddleCase {
    std::string track1;
    std::string middle;
  };
  // A name with no slash is read as words: JOHN A SMITH JR gives the middle name A JR, and with no
  // middle word or suffix the middle name is empty.
  for (const MiddleCase& c : {MiddleCase{"%B4111^JOHN A SMITH JR^2512?", "A JR"}, MiddleCase{"%B4111^JOHN A SMITH^2512?", "A"},
                              MiddleCase{"%B4111^JOHN SMITH^2512?", ""}}) {
    EXPECT_EQ(CardDataGetterText(RecordWithMaskedTracks(c.track1, "", kEncodeTypeIso), G::kMiddleName), c.middle)
        << c.track1;
  }
  // An identification card's suffix with no middle initial.
  EXPECT_EQ(CardDataGetterText(RecordWithMaskedTracks("%CAANYTOWN^DOE$JOHN$JR^1 MAIN ST^?", "", kEncodeTypeAamva),
                               G::kMiddleName),
            "JR");
}

TEST(CardDataGetters, ParsedFieldsFollowTheRecordsEncodeType) {
  const std::string id_track1 = "%CAANYTOWN^DOE$JOHN^?";
  EXPECT_EQ(CardDataGetterText(RecordWithMaskedTracks(id_track1, "", kEncodeTypeAamva), G::kFirstName), "JOHN");
  // Encode type 4 reads the identification track the same way kEncodeTypeAamva does.
  EXPECT_EQ(CardDataGetterText(RecordWithMaskedTracks(id_track1, "", 4), G::kFirstName), "JOHN");
  // ISO runs only the financial rule, which cannot parse this track: every parsed field is empty.
  const CardDataRecord iso = RecordWithMaskedTracks(id_track1, "", kEncodeTypeIso);
  for (const G getter : {G::kCardName, G::kFirstName, G::kLastName, G::kMiddleName, G::kCardServiceCode, G::kExpDate,
                         G::kExpDateMonth, G::kExpDateYear}) {
    EXPECT_EQ(CardDataGetterText(iso, getter), "") << static_cast<int>(getter);
  }
}

}  // namespace
}  // namespace dravik
