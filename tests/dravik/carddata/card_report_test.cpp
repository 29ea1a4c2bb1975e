/*
 * Checks that Parse turns a raw reader report into a CardDataRecord, with the report size and the
 * reader capabilities deciding which fields get filled. Each test builds a report with
 * CardReportBuilder, which puts bytes at the offsets named in card_report, then calls Parse with a
 * CardReportCapabilities value and reads the record's texts through TextOf. The capabilities
 * choose which optional areas are read and whether the track texts are hex of the raw bytes. The
 * report size decides which areas exist at all and what the status value is. The last test pins
 * the record's byte layout and zero padding, so a change to CardDataRecord shows up here.
 */
#include "dravik/carddata/card_report.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/dravik/carddata/card_report_builder.h"

namespace dravik {
namespace {

using testing::CardReportBuilder;
using testing::Parse;

// The plain and masked tracks carry different names, accounts and expiries, so a test can tell
// which source filled the cardholder fields.
constexpr const char* kTrack1 = "%B4111111111111111^DOE/JOHN A.MR^2512101000000000000?";
constexpr const char* kTrack2 = ";4111111111111111=2512101000000000000?";
constexpr const char* kTrack3 = ";0123456789?";
constexpr const char* kMaskedTrack1 = "%B4111********1111^SMITH/JANE^2701000000000000000?";
constexpr const char* kMaskedTrack2 = ";4111********1111=2701000000000000000?";
constexpr const char* kMaskedTrack3 = ";0000000000?";

// A full report of a plain (not encrypting) reader with every optional field filled.
CardReportBuilder FullReport(std::size_t size = 900) {
  // The 900-byte default falls in the 339 to 931 band, which gives status value 100, and it is
  // long enough for every optional area written below.
  CardReportBuilder report(size);
  // Offset 1 holds the three decode statuses. The value 1 for track 2 has bit zero set, which
  // makes any_error 1. Encode type 0 is the one named ISO.
  report.Put(1, {0x00, 0x01, 0x02}).Put(card_report::kEncodeType, std::uint8_t{0});
  report.Track(0, kTrack1).Track(1, kTrack2).Track(2, kTrack3);
  report.MaskedTrack(0, kMaskedTrack1).MaskedTrack(1, kMaskedTrack2).MaskedTrack(2, kMaskedTrack3);
  // The four status bytes read little-endian give 0x84030201, while the status text keeps their
  // byte order as 01020384.
  report.Put(card_report::kFluxelStatus, {0x01, 0x02, 0x03, 0x84}).Put(card_report::kFluxelLength, std::uint8_t{3});
  // Four data bytes are written, but the length of 3 keeps only three of them, so the fluxel text
  // is ABCDEF.
  report.Put(card_report::kFluxelData, {0xAB, 0xCD, 0xEF, 0x99});
  report.Put(card_report::kDeviceSerial, "B123456789ABCDEF");
  // Read little-endian, these two bytes give encryption_status 0x0102.
  report.Put(card_report::kEncryptionStatus, {0x02, 0x01});
  // Ten KSN bytes become twenty hex digits, and eight session bytes become sixteen.
  report.Put(card_report::kKsn, {0xFF, 0xFF, 0x98, 0x76, 0x54, 0x32, 0x10, 0xE0, 0x00, 0x01});
  report.Put(card_report::kSessionId, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
  return report;
}

TEST(CardReport, FullReportFillsEveryField) {
  // All() would also set encrypted_tracks, which moves the track offsets and turns the track texts
  // into hex. The flag is cleared so the plain constants can be compared directly.
  CardReportCapabilities plain = CardReportCapabilities::All();
  plain.encrypted_tracks = false;
  // The product id is passed to Parse and copied into the record unchanged.
  const auto parsed = Parse(FullReport(), plain, 0x11);
  ASSERT_TRUE(parsed.has_value());
  const CardDataRecord& r = *parsed;

  EXPECT_EQ(r.product_id, 0x11u);
  EXPECT_EQ(TextOf(r.track[0]), kTrack1);
  EXPECT_EQ(TextOf(r.track[1]), kTrack2);
  EXPECT_EQ(TextOf(r.track[2]), kTrack3);
  // The joined tracks field is the three track texts placed end to end with no separator.
  EXPECT_EQ(TextOf(r.tracks), std::string(kTrack1) + kTrack2 + kTrack3);
  EXPECT_EQ(TextOf(r.masked_track[0]), kMaskedTrack1);
  EXPECT_EQ(TextOf(r.masked_track[1]), kMaskedTrack2);
  EXPECT_EQ(TextOf(r.masked_track[2]), kMaskedTrack3);
  EXPECT_EQ(TextOf(r.masked_tracks), std::string(kMaskedTrack1) + kMaskedTrack2 + kMaskedTrack3);
  EXPECT_EQ(r.track_length[0], std::strlen(kTrack1));
  EXPECT_EQ(r.masked_track_length[1], std::strlen(kMaskedTrack2));
  EXPECT_EQ(r.decode_status[0], 0u);
  EXPECT_EQ(r.decode_status[1], 1u);
  EXPECT_EQ(r.decode_status[2], 2u);
  EXPECT_EQ(r.any_error, 1u);
  EXPECT_EQ(r.encode_type, 0u);
  EXPECT_EQ(TextOf(r.encode_type_name), "ISO");
  EXPECT_EQ(r.fluxel_status, 0x84030201u);
  EXPECT_EQ(TextOf(r.fluxel_status_text), "01020384");
  EXPECT_EQ(r.fluxel_length, 3u);
  EXPECT_EQ(TextOf(r.fluxel), "ABCDEF");
  EXPECT_EQ(TextOf(r.device_serial), "B123456789ABCDEF");
  EXPECT_EQ(r.encryption_status, 0x0102u);
  EXPECT_EQ(TextOf(r.ksn), "FFFF9876543210E00001");
  EXPECT_EQ(TextOf(r.session_id), "0123456789ABCDEF");
  // No status byte is read at 900 bytes. The value 100 comes from the size band alone, as the size
  // test shows.
  EXPECT_EQ(r.status_value, 100u);
  // Readers with Fluxel data name the cardholder from the masked tracks.
  EXPECT_EQ(TextOf(r.surname), "SMITH");
  EXPECT_EQ(TextOf(r.first_name), "JANE");
  EXPECT_EQ(TextOf(r.account_number), "4111********1111");
  EXPECT_EQ(TextOf(r.expiry_year), "27");
  EXPECT_EQ(TextOf(r.expiry_month), "01");
}

TEST(CardReport, WithoutFluxelTheCardholderComesFromTheTracks) {
  // With fluxel off, the cardholder fields come from the plain tracks, and every Fluxel field
  // stays zero or empty even though the report holds Fluxel bytes.
  CardReportCapabilities capabilities = CardReportCapabilities::All();
  capabilities.encrypted_tracks = false;
  capabilities.fluxel = false;
  const auto r = Parse(FullReport(), capabilities);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(TextOf(r->surname), "DOE");
  EXPECT_EQ(TextOf(r->first_name), "JOHN A.MR");
  EXPECT_EQ(TextOf(r->account_number), "4111111111111111");
  EXPECT_EQ(TextOf(r->expiry_year), "25");
  EXPECT_EQ(TextOf(r->expiry_month), "12");
  EXPECT_EQ(TextOf(r->fluxel), "");
  EXPECT_EQ(TextOf(r->fluxel_status_text), "");
  EXPECT_EQ(r->fluxel_status, 0u);
  EXPECT_EQ(r->fluxel_length, 0u);
}

TEST(CardReport, ShortReportCopiesTheTracksAsMaskedTracks) {
  // At 300 bytes the report has the tracks but none of the later areas, so the masked tracks are
  // copied from the tracks and the later fields read as zero or empty.
  CardReportBuilder report(300);
  report.Track(0, kTrack1).Track(1, kTrack2).Track(2, kTrack3);
  for (const bool encrypted : {false, true}) {
    // This builder is made with the encrypted flag so its tracks sit at the encrypted offsets. The
    // plain report built above serves the pass where the flag is false.
    CardReportBuilder encrypted_report(300, true);
    encrypted_report.Track(0, kTrack1).Track(1, kTrack2).Track(2, kTrack3);
    CardReportCapabilities capabilities = CardReportCapabilities::All();
    capabilities.encrypted_tracks = encrypted;
    const auto r = Parse(encrypted ? encrypted_report : report, capabilities);
    ASSERT_TRUE(r.has_value());
    // Masked tracks are the raw track bytes even when the track texts are hex.
    EXPECT_EQ(TextOf(r->masked_track[0]), kTrack1);
    EXPECT_EQ(TextOf(r->masked_track[1]), kTrack2);
    EXPECT_EQ(TextOf(r->masked_track[2]), kTrack3);
    // The masked lengths equal the track lengths because the masked tracks are copies.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r->masked_track_length[i], r->track_length[i]);
    // Reports below 339 bytes give status value 0.
    EXPECT_EQ(r->status_value, 0u);
    EXPECT_EQ(TextOf(r->session_id), "0000000000000000");
    EXPECT_EQ(TextOf(r->ksn), "00000000000000000000");
    EXPECT_EQ(TextOf(r->device_serial), "");
    EXPECT_EQ(TextOf(r->fluxel_status_text), "");
    EXPECT_EQ(r->encryption_status, 0u);
    EXPECT_EQ(TextOf(r->account_number), "4111111111111111");
  }
}

TEST(CardReport, TrackOffsetsAndTextsFollowTheEncryptedTracksFlag) {
  // The zero byte in the middle shows that encrypted tracks are taken by their stated length and
  // not cut at a terminator.
  const std::string track2_bytes("\x01\x02\xFE\x00\x7F", 5);
  for (const bool encrypted : {false, true}) {
    // The second builder argument must match the capability, because it decides whether the tracks
    // go to the encrypted or the plain offsets.
    CardReportBuilder report(900, encrypted);
    report.Track(0, "ONE").Track(1, encrypted ? track2_bytes : "TWO").Track(2, "THREE");
    // Default capabilities turn everything off except the flag set below, so masked tracks are not
    // read.
    CardReportCapabilities capabilities;
    capabilities.encrypted_tracks = encrypted;
    const auto r = Parse(report, capabilities);
    ASSERT_TRUE(r.has_value());
    if (encrypted) {
      // Each byte becomes two uppercase hex digits, so the three letters of ONE become 4F4E45.
      EXPECT_EQ(TextOf(r->track[0]), "4F4E45");
      EXPECT_EQ(TextOf(r->track[1]), "0102FE007F");  // a zero byte inside encrypted data is kept
      EXPECT_EQ(TextOf(r->track[2]), "5448524545");
      EXPECT_EQ(TextOf(r->tracks), "4F4E450102FE007F5448524545");
    } else {
      EXPECT_EQ(TextOf(r->track[0]), "ONE");
      EXPECT_EQ(TextOf(r->track[1]), "TWO");
      EXPECT_EQ(TextOf(r->track[2]), "THREE");
    }
    // A full report without the masked-tracks capability has no masked tracks.
    EXPECT_EQ(TextOf(r->masked_tracks), "");
    EXPECT_EQ(r->masked_track_length[0], 0u);
  }
  // The plain offsets differ: read with the wrong flag, track 2 is not found where it was put.
  CardReportBuilder plain(900, false);
  plain.Track(1, "TWO");
  CardReportCapabilities encrypted;
  encrypted.encrypted_tracks = true;
  EXPECT_NE(TextOf(Parse(plain, encrypted)->track[1]), "54574F");
}

// Pins three size bands. Below 339 the status is 0, from 339 to 931 it is 100, and from 932 on it
// is the byte stored at kStatusValue. Because 900 gives 100 and 932 gives the stored byte,
// kStatusValue lies between 900 and 931.
TEST(CardReport, StatusValueDependsOnTheReportSize) {
  struct SizeCase {
    std::size_t size;
    std::uint32_t status_value;
  };
  for (const SizeCase c : {SizeCase{8, 0}, SizeCase{300, 0}, SizeCase{338, 0}, SizeCase{339, 100}, SizeCase{900, 100},
                           SizeCase{931, 100}, SizeCase{932, 0x5A}, SizeCase{4096, 0x5A}}) {
    CardReportBuilder report(c.size);
    // The byte is written only where the report reaches it, so the 0x5A expected for 932 and 4096
    // comes from this line. The 8-byte case also shows that a header-sized report parses.
    if (c.size > card_report::kStatusValue) report.Put(card_report::kStatusValue, std::uint8_t{0x5A});
    const auto r = Parse(report, CardReportCapabilities::All());
    ASSERT_TRUE(r.has_value()) << c.size;
    EXPECT_EQ(r->status_value, c.status_value) << c.size;
  }
}

TEST(CardReport, CapabilitiesSelectTheOptionalFields) {
  // Empty capabilities turn off every optional area. Even so, the encryption status and the
  // plain-track cardholder fields are still filled.
  const auto none = Parse(FullReport(), CardReportCapabilities{});
  ASSERT_TRUE(none.has_value());
  EXPECT_EQ(TextOf(none->masked_tracks), "");
  EXPECT_EQ(TextOf(none->session_id), "0000000000000000");
  EXPECT_EQ(TextOf(none->ksn), "00000000000000000000");
  EXPECT_EQ(TextOf(none->fluxel), "");
  EXPECT_EQ(TextOf(none->device_serial), "");
  EXPECT_EQ(none->encryption_status, 0x0102u);  // always taken from a full report
  EXPECT_EQ(TextOf(none->surname), "DOE");      // from the plain track 1

  CardReportCapabilities serial_only;
  // Setting device_serial alone reads the serial and nothing else, so the KSN stays zero.
  serial_only.device_serial = true;
  const auto serial = Parse(FullReport(), serial_only);
  EXPECT_EQ(TextOf(serial->device_serial), "B123456789ABCDEF");
  EXPECT_EQ(TextOf(serial->ksn), "00000000000000000000");
}

TEST(CardReport, ReportsTooShortForTheirHeaderAreRefused) {
  // Every size below kHeaderSize must be refused. The 8-byte report that follows parses, so
  // kHeaderSize is at most 8.
  for (std::size_t size = 0; size < card_report::kHeaderSize; ++size) {
    EXPECT_FALSE(Parse(CardReportBuilder(size), CardReportCapabilities::All()).has_value()) << size;
  }
  // Three lengths of 50 go at offset 4, but no track bytes exist after the header. The texts come
  // out empty while each stated length is kept.
  const auto header_only = Parse(CardReportBuilder(8).Put(4, {50, 50, 50}), CardReportCapabilities::All());
  ASSERT_TRUE(header_only.has_value());
  EXPECT_EQ(TextOf(header_only->tracks), "");
  EXPECT_EQ(header_only->track_length[0], 50u);  // as the reader stated it
}

TEST(CardReport, FieldsPastTheEndOfTheReportStayEmpty) {
  // A full report that ends inside the KSN, with masked tracks and Fluxel data that run past it.
  CardReportBuilder report(500);
  // The stated Fluxel length of 200 is more than the 128-byte data area holds.
  report.Track(0, "%B4111^DOE/JOHN^2512?").Put(card_report::kFluxelLength, std::uint8_t{200});
  report.Put(card_report::kFluxelData, std::string(128, '\x11'));
  // Only four KSN bytes are written before the 500-byte end. The KSN text still has twenty digits,
  // with zeros after the four written bytes.
  report.Put(card_report::kKsn, {0xAA, 0xBB, 0xCC, 0xDD});
  CardReportBuilder with_masked(600);
  // Each masked length is 200, but masked track 1 yields only MASKED and masked track 3 is empty.
  // A 600-byte report still reaches the device serial.
  with_masked.Put(card_report::kMaskedTrackLength, {200, 200, 200}).Put(card_report::kMaskedTrack[0], "MASKED");
  with_masked.Put(card_report::kDeviceSerial, "SERIAL");
  const auto r = Parse(report, CardReportCapabilities::All());
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(TextOf(r->ksn), "AABBCCDD000000000000");
  EXPECT_EQ(TextOf(r->session_id), "0000000000000000");
  EXPECT_EQ(r->fluxel_length, 200u);
  // Only the 128 bytes of the data area are data; their hex is cut to the record field.
  EXPECT_EQ(TextOf(r->fluxel), std::string(255, '1'));
  const auto masked = Parse(with_masked, CardReportCapabilities::All());
  ASSERT_TRUE(masked.has_value());
  EXPECT_EQ(TextOf(masked->masked_track[0]), "MASKED");
  EXPECT_EQ(TextOf(masked->masked_track[2]), "");
  EXPECT_EQ(TextOf(masked->device_serial), "SERIAL");
}

TEST(CardReport, TracksRunningPastTheReportAreCutAtItsEnd) {
  CardReportBuilder report(300);
  // Offset kTrackLength + 2 is the stated length of track 3. The value 255 runs past the 300-byte
  // end, so the text is every byte from kPlainTrack[2] to the end.
  report.Put(card_report::kTrackLength + 2, std::uint8_t{255});
  report.Put(card_report::kPlainTrack[2], std::string(300 - card_report::kPlainTrack[2], 'Z'));
  const auto r = Parse(report, CardReportCapabilities{});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(TextOf(r->track[2]), std::string(300 - card_report::kPlainTrack[2], 'Z'));
}

TEST(CardReport, LongTextsAreCutToTheirRecordFields) {
  CardReportBuilder report(900, true);
  // Three encrypted tracks of 255 bytes would each give 510 hex digits. Each is cut to 255, and
  // the joined field holds 765, which is 3 × 255.
  report.Put(card_report::kTrackLength, {255, 255, 255});
  const auto r = Parse(report, CardReportCapabilities::All());
  ASSERT_TRUE(r.has_value());
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(TextOf(r->track[i]).size(), 255u);
  EXPECT_EQ(TextOf(r->tracks).size(), 765u);
}

TEST(CardReport, AnyErrorIsBitZeroOfAnyDecodeStatus) {
  struct StatusCase {
    std::uint8_t statuses[3];
    std::uint32_t any_error;
  };
  // Only bit zero of each status counts. The values 2, 4 and 0xFE have it clear, while 1, 3 and
  // 0xFF have it set.
  for (const StatusCase& c : {StatusCase{{0, 0, 0}, 0}, StatusCase{{2, 4, 0xFE}, 0}, StatusCase{{0, 0, 1}, 1},
                              StatusCase{{3, 0, 0}, 1}, StatusCase{{0, 0xFF, 0}, 1}}) {
    const auto r = Parse(CardReportBuilder(300).Put(1, {c.statuses[0], c.statuses[1], c.statuses[2]}),
                         CardReportCapabilities{});
    EXPECT_EQ(r->any_error, c.any_error);
  }
}

TEST(CardReport, EncodeTypeNames) {
  const char* const names[] = {"ISO", "AAMVA", "CADL", "BLANK", "OTHER", "UNDETERMINED", "NONE"};
  // Types 0 to 6 map in order to the seven names, and CardEncodeTypeName gives an empty name for 7
  // and above.
  for (std::uint8_t type = 0; type < 7; ++type) {
    const auto r = Parse(CardReportBuilder(300).Put(card_report::kEncodeType, type), CardReportCapabilities{});
    EXPECT_EQ(TextOf(r->encode_type_name), names[type]);
    EXPECT_EQ(r->encode_type, type);
  }
  for (const std::uint32_t type : {7u, 255u}) EXPECT_EQ(CardEncodeTypeName(type), "");
}

TEST(CardReport, IdentificationCardsAreNamedByTheirOwnRule) {
  CardReportBuilder report(300);
  // Encode type 1 switches to the identification card rule. The name comes from the
  // dollar-separated part after the first caret, and track 2 gives the account before the equals
  // sign and the expiry from the four digits after it.
  report.Put(card_report::kEncodeType, std::uint8_t{1}).Track(0, "%CAANYTOWN^DOE$JOHN$JR^123 MAIN ST^?");
  report.Track(1, ";636000123456789=251219900101?");
  const auto r = Parse(report, CardReportCapabilities{});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(TextOf(r->surname), "DOE");
  EXPECT_EQ(TextOf(r->first_name), "JOHN");
  EXPECT_EQ(TextOf(r->account_number), "636000123456789");
  EXPECT_EQ(TextOf(r->expiry_year), "25");
  EXPECT_EQ(TextOf(r->expiry_month), "12");
}

TEST(CardDataRecordLayout, BytesLieAtTheirFixedOffsets) {
  CardReportCapabilities plain = CardReportCapabilities::All();
  plain.encrypted_tracks = false;
  // A product id of 0x119 spans two bytes, so the layout check also proves the little-endian byte
  // order of the numbers.
  const auto r = Parse(FullReport(), plain, 0x119);
  ASSERT_TRUE(r.has_value());
  unsigned char bytes[sizeof(CardDataRecord)];
  std::memcpy(bytes, &*r, sizeof bytes);
  // Reads a text up to its first zero byte.
  const auto text_at = [&](std::size_t offset) { return std::string(reinterpret_cast<const char*>(bytes + offset)); };
  // Assembles four bytes little-endian. The top byte is widened first so that shifting it by 24
  // does not reach the sign bit of int.
  const auto number_at = [&](std::size_t offset) {
    return static_cast<std::uint32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                      static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
  };
  // The two joined texts take 768 bytes each. From 1536 on, every single text field takes 256
  // bytes, in the order checked below.
  EXPECT_EQ(text_at(0), std::string(kTrack1) + kTrack2 + kTrack3);
  EXPECT_EQ(text_at(768), std::string(kMaskedTrack1) + kMaskedTrack2 + kMaskedTrack3);
  EXPECT_EQ(text_at(1536), kTrack1);
  EXPECT_EQ(text_at(1792), kTrack2);
  EXPECT_EQ(text_at(2048), kTrack3);
  EXPECT_EQ(text_at(2304), kMaskedTrack1);
  EXPECT_EQ(text_at(2560), kMaskedTrack2);
  EXPECT_EQ(text_at(2816), kMaskedTrack3);
  EXPECT_EQ(text_at(3072), "ABCDEF");
  EXPECT_EQ(text_at(3328), "ISO");
  EXPECT_EQ(text_at(3584), "01020384");
  EXPECT_EQ(text_at(3840), "0123456789ABCDEF");
  EXPECT_EQ(text_at(4096), "B123456789ABCDEF");
  EXPECT_EQ(text_at(4352), "FFFF9876543210E00001");
  EXPECT_EQ(text_at(4608), "JANE");
  EXPECT_EQ(text_at(4864), "SMITH");
  EXPECT_EQ(text_at(5120), "4111********1111");
  EXPECT_EQ(text_at(5376), "01");
  EXPECT_EQ(text_at(5632), "27");
  // From 5888 the 4-byte numbers follow one another: product id, fluxel length and status, the
  // track and masked track lengths, the three decode statuses, any_error, status value and
  // encryption status.
  EXPECT_EQ(number_at(5888), 0x119u);
  EXPECT_EQ(number_at(5892), 3u);
  EXPECT_EQ(number_at(5896), 0x84030201u);
  EXPECT_EQ(number_at(5900), std::strlen(kTrack1));
  EXPECT_EQ(number_at(5904), std::strlen(kTrack2));
  EXPECT_EQ(number_at(5908), std::strlen(kTrack3));
  EXPECT_EQ(number_at(5912), std::strlen(kMaskedTrack1));
  EXPECT_EQ(number_at(5916), std::strlen(kMaskedTrack2));
  EXPECT_EQ(number_at(5920), std::strlen(kMaskedTrack3));
  EXPECT_EQ(number_at(5924), 0u);
  EXPECT_EQ(number_at(5928), 0u);
  EXPECT_EQ(number_at(5932), 1u);
  EXPECT_EQ(number_at(5936), 2u);
  EXPECT_EQ(number_at(5940), 1u);
  EXPECT_EQ(number_at(5944), 100u);
  EXPECT_EQ(number_at(5948), 0x0102u);
  // Everything after a text's terminator is zero, so copies of equal records are equal bytes.
  for (std::size_t i = 1536 + std::strlen(kTrack1); i < 1792; ++i) ASSERT_EQ(bytes[i], 0) << i;
}

}  // namespace
}  // namespace dravik
