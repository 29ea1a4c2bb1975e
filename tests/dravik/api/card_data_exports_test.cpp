// Card data through the exported functions: swipes on the simulated readers, the data
// callback, the plain getters, the Ex family's card data and the Dravus buffer getters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dravik/include/dravik.h"
#include "tests/dravik/api/api_test_support.h"
#include "tests/dravik/carddata/card_report_builder.h"

namespace dravik {
namespace {

using cardsim::Bytes;
using testing::CardReportBuilder;
using testing::Recorded;
using testing::SabrelSim;
using testing::SabrelText;
using testing::WardelSim;
using testing::WardelText;

// Each callback records "<kind>:<argument>", the form Calls waits on.
void OnCardData(const char* text) { Recorded().Add(std::string("card data:") + text); }
void OnCardDataState(int state) { Recorded().Add("card data state:" + std::to_string(state)); }
void OnDeviceState(int state) { Recorded().Add("device state:" + std::to_string(state)); }

constexpr const char* kMaskedTrack1 = "%B4111111111111111^DOE/JOHN A.MR^2512101000000000000?";
constexpr const char* kMaskedTrack2 = ";4111111111111111=2512101000000000000?";

// A bank card read by an encrypting reader with every optional field (the simulated readers
// have them all): 900 bytes, so the status byte at 931 is missing.
CardReportBuilder BankCardReport(std::uint8_t encode_type = 0) {
  // Builds a 900-byte encrypted report; the getters below expect the fields put here.
  CardReportBuilder report(900, /*encrypted=*/true);
  report.Put(card_report::kDecodeStatus, {0x00, 0x00, 0x01})
      .Put(card_report::kEncodeType, encode_type)
      .Track(0, "\xDE\xAD\xBE\xEF")
      .Track(1, "\x01\x02")
      .MaskedTrack(0, kMaskedTrack1)
      .MaskedTrack(1, kMaskedTrack2)
      .Put(card_report::kFluxelStatus, {0x01, 0x02, 0x03, 0x04})
      .Put(card_report::kFluxelLength, 4)
      .Put(card_report::kFluxelData, {0xAA, 0xBB, 0xCC, 0xDD})
      .Put(card_report::kDeviceSerial, "B123456789ABCDEF")
      .Put(card_report::kEncryptionStatus, {0x34, 0x12})
      .Put(card_report::kKsn, {0xFF, 0xFF, 0x98, 0x76, 0x54, 0x32, 0x10, 0xE0, 0x00, 0x01})
      .Put(card_report::kSessionId, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF});
  return report;
}

// An identification card: its three tracks as masked tracks.
CardReportBuilder IdentificationCardReport(std::uint8_t encode_type) {
  CardReportBuilder report(900, /*encrypted=*/true);
  report.Put(card_report::kEncodeType, encode_type)
      .MaskedTrack(0, "%CAANYTOWN^DOE$JOHN$JR^123 MAIN ST^?")
      .MaskedTrack(1, ";636000123456789=251219900101?")
      .MaskedTrack(2, "%0190210      C NONE      NONEM511180BROBLU?");
  return report;
}

// The reader sends the report behind its own report ID.
void Swipe(cardsim::SimpleFrameReader& reader, const CardReportBuilder& report) {
  // The builder's first byte is dropped and the rest is sent as the swipe.
  reader.Swipe(Bytes(report.Bytes().begin() + 1, report.Bytes().end()));
}

class CardDataExports : public testing::ApiTest {
protected:
  // Opens the Wardel reader on the plain family, swipes and waits until the card data is ready.
  void SwipeOnPlainFamily(const CardReportBuilder& report) {
    // The callback is registered before opening, so it is in place for the first swipe.
    OnDataReceived(&OnCardData);
    // The test's open call is discarded.
    ASSERT_EQ(OpenDevice(WardelText()), 0);  // 0 also when the test opened it already
    // Events from the open are cleared, so the wait below sees only this swipe.
    Recorded().Clear();
    Swipe(WardelSim(), report);
    ASSERT_TRUE(Recorded().WaitForPrefix("card data:", &callback_text_));
    // The recorded prefix is removed, leaving the exact text the callback received.
    callback_text_ = callback_text_.substr(std::strlen("card data:"));
  }

  std::string callback_text_;
};

using TextGetter = decltype(&GetTrack1);
using NumberGetter = decltype(&GetFluxelLength);

// One text getter, its name for failure messages and its text after BankCardReport.
struct TextGetterCase {
  const char* name;
  TextGetter getter;
  std::string expected;
};

// Fields the report leaves out, such as track 3, read as empty strings, not null.
const std::vector<TextGetterCase>& BankCardGetters() {
  static const std::vector<TextGetterCase> cases{
      {"GetTrack1", &GetTrack1, "DEADBEEF"},  // an encrypting reader's track bytes as hex
      {"GetTrack2", &GetTrack2, "0102"},
      {"GetTrack3", &GetTrack3, ""},
      {"GetTrack1Masked", &GetTrack1Masked, kMaskedTrack1},
      {"GetTrack2Masked", &GetTrack2Masked, kMaskedTrack2},
      {"GetTrack3Masked", &GetTrack3Masked, ""},
      {"GetMaskedTracks", &GetMaskedTracks, std::string(kMaskedTrack1) + kMaskedTrack2},
      {"GetFluxel", &GetFluxel, "AABBCCDD"},
      {"GetFluxelStatus", &GetFluxelStatus, "01020304"},
      {"GetSessionID", &GetSessionID, "0123456789ABCDEF"},
      {"GetKSN", &GetKSN, "FFFF9876543210E00001"},
      {"GetPAN", &GetPAN, "4111111111111111"},
      {"GetCardIIN", &GetCardIIN, "411111"},
      {"GetCardLast4", &GetCardLast4, "1111"},
      {"GetTrackDecodeStatus", &GetTrackDecodeStatus, "000001"},
      {"GetTrack1DecodeStatus", &GetTrack1DecodeStatus, "0"},
      {"GetTrack3DecodeStatus", &GetTrack3DecodeStatus, "1"},
      {"GetEncodeType", &GetEncodeType, "0"},
      {"GetEncryptionStatus", &GetEncryptionStatus, "1234"},
      {"GetCardName", &GetCardName, "DOE/JOHN A.MR"},
      {"GetFirstName", &GetFirstName, "JOHN"},
      {"GetLastName", &GetLastName, "DOE"},
      {"GetMiddleName", &GetMiddleName, "A"},
      {"GetCardServiceCode", &GetCardServiceCode, "101"},
      {"GetCardExpDate", &GetCardExpDate, "2512"},
      {"GetExpDate", &GetExpDate, "2512"},
      {"GetExpDateMonth", &GetExpDateMonth, "12"},
      {"GetExpDateYear", &GetExpDateYear, "25"},
  };
  return cases;
}

const std::vector<std::pair<const char*, NumberGetter>>& NumberGetters() {
  static const std::vector<std::pair<const char*, NumberGetter>> getters{
      {"GetFluxelLength", &GetFluxelLength}, {"GetCardPANLength", &GetCardPANLength}, {"GetPANLength", &GetPANLength}};
  return getters;
}

// Every getter is empty (0 for numbers, result 1 and nothing written for the Dravus family).
void ExpectNoCardData() {
  // Each text getter must give an empty string and each number getter 0.
  for (const auto& c : BankCardGetters()) EXPECT_STREQ(c.getter(), "") << c.name;
  for (const auto& [name, getter] : NumberGetters()) EXPECT_EQ(getter(), 0) << name;
  EXPECT_STREQ(GetCardData(), "");
  DravikCardData record;
  // The record is filled with 0x5A, so any byte the call writes would show.
  std::memset(&record, 0x5A, sizeof record);
  EXPECT_EQ(DravusGetCardData(&record), 1);
  EXPECT_TRUE(std::all_of(reinterpret_cast<const unsigned char*>(&record),
                          reinterpret_cast<const unsigned char*>(&record) + sizeof record,
                          [](unsigned char byte) { return byte == 0x5A; }));
  // The buffer and length start as markers; a result of 1 must leave both unchanged.
  char buffer[16] = "untouched";
  int length = -7;
  EXPECT_EQ(DravusGetTrack2(buffer, &length), 1);
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(length, -7);
  EXPECT_EQ(DravusGetCardDataStr(buffer, "|"), 1);
  EXPECT_STREQ(buffer, "untouched");
}

TEST_F(CardDataExports, ASwipeRaisesTheDataCallbackAndFillsEveryGetter) {
  // The state callback is set before the swipe, so the change to state 1 is recorded.
  DravusCardDataStateChangedNotify(&OnCardDataState);
  SwipeOnPlainFamily(BankCardReport());
  EXPECT_TRUE(Recorded().WaitFor("card data state:1"));

  // 32 fields: 31 separators and none at the end.
  EXPECT_EQ(std::count(callback_text_.begin(), callback_text_.end(), '|'), 31) << callback_text_;
  EXPECT_TRUE(callback_text_.starts_with("11|B123456789ABCDEF|1|0|0|0|1|4030201|4|2|0|")) << callback_text_;
  EXPECT_TRUE(callback_text_.ends_with("|AABBCCDD|100")) << callback_text_;
  // GetCardData gives the callback's text with one more separator at the end.
  EXPECT_EQ(std::string(GetCardData()), callback_text_ + "|");

  for (const auto& c : BankCardGetters()) EXPECT_EQ(std::string(c.getter()), c.expected) << c.name;
  EXPECT_EQ(GetFluxelLength(), 4);
  EXPECT_EQ(GetCardPANLength(), 16);
  EXPECT_EQ(GetPANLength(), 16);
}

TEST_F(CardDataExports, NothingBeforeASwipeNorAfterClearCardData) {
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  ExpectNoCardData();
  EXPECT_EQ(DravusGetCardDataState(nullptr), 0);

  SwipeOnPlainFamily(BankCardReport());
  // The pointer is kept to see whether ClearCardData empties the same buffer.
  const char* text = GetCardData();
  ASSERT_STRNE(text, "");
  // The state callback is registered after the swipe, so only the change caused by the clear is
  // recorded.
  DravusCardDataStateChangedNotify(&OnCardDataState);
  ClearCardData();
  // The card data text buffer itself is emptied, not only the record.
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(Recorded().WaitFor("card data state:0"));
  int state = -1;
  EXPECT_EQ(DravusGetCardDataState(&state), 0);
  EXPECT_EQ(state, 0);
  ExpectNoCardData();
}

TEST_F(CardDataExports, AReportThatFailsToParseLeavesStateTwoAndNoData) {
  DravusCardDataStateChangedNotify(&OnCardDataState);
  OnDataReceived(&OnCardData);
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  // A good report comes first, so the test also shows that a failed parse drops the data already
  // held.
  SwipeOnPlainFamily(BankCardReport());
  WardelSim().Swipe(Bytes{0x01, 0x02});  // too short for the report's header
  ASSERT_TRUE(Recorded().WaitFor("card data state:2"));
  int state = -1;
  // The state comes back both as the result and through the pointer.
  EXPECT_EQ(DravusGetCardDataState(&state), 2);
  EXPECT_EQ(state, 2);
  ExpectNoCardData();
}

TEST_F(CardDataExports, DravusBufferGettersWriteTheFieldAndItsLength) {
  SwipeOnPlainFamily(BankCardReport());
  using BufferGetter = decltype(&DravusGetTrack1);
  const struct {
    const char* name;
    BufferGetter getter;
    std::string expected;
  } cases[] = {
      {"DravusGetMaskedTracks", &DravusGetMaskedTracks, std::string(kMaskedTrack1) + kMaskedTrack2},
      {"DravusGetTrack1", &DravusGetTrack1, "DEADBEEF"},
      {"DravusGetTrack2", &DravusGetTrack2, "0102"},
      {"DravusGetTrack3", &DravusGetTrack3, ""},
      {"DravusGetTrack1Masked", &DravusGetTrack1Masked, kMaskedTrack1},
      {"DravusGetTrack2Masked", &DravusGetTrack2Masked, kMaskedTrack2},
      {"DravusGetTrack3Masked", &DravusGetTrack3Masked, ""},
      {"DravusGetFluxel", &DravusGetFluxel, "AABBCCDD"},
      {"DravusGetFluxelStatus", &DravusGetFluxelStatus, "01020304"},
      {"DravusGetDeviceSerial", &DravusGetDeviceSerial, "B123456789ABCDEF"},
      {"DravusGetSessionID", &DravusGetSessionID, "0123456789ABCDEF"},
      {"DravusGetKSN", &DravusGetKSN, "FFFF9876543210E00001"},
  };
  for (const auto& c : cases) {
    // The 768-byte buffer is filled with 'x', so a missing terminator would show in the compared
    // string.
    std::vector<char> buffer(768, 'x');
    int length = -1;
    // A good call returns 0, writes the field with its terminator and sets the length to the
    // text's size without the terminator.
    EXPECT_EQ(c.getter(buffer.data(), &length), 0) << c.name;
    EXPECT_EQ(std::string(buffer.data()), c.expected) << c.name;
    EXPECT_EQ(length, static_cast<int>(c.expected.size())) << c.name;
    // A null buffer or a null length gives result 3.
    EXPECT_EQ(c.getter(nullptr, &length), 3) << c.name;
    EXPECT_EQ(c.getter(buffer.data(), nullptr), 3) << c.name;
  }
}

TEST_F(CardDataExports, DravusCardDataCopiesTheRecordAndTheTextWithTheCallersSeparator) {
  SwipeOnPlainFamily(BankCardReport());

  DravikCardData record{};
  ASSERT_EQ(DravusGetCardData(&record), 0);
  EXPECT_STREQ(record.account_number, "4111111111111111");
  EXPECT_STREQ(record.surname, "DOE");
  EXPECT_STREQ(record.first_name, "JOHN A.MR");  // the record keeps everything after the slash
  EXPECT_STREQ(record.expiry_year, "25");
  EXPECT_STREQ(record.expiry_month, "12");
  EXPECT_STREQ(record.encode_type_name, "ISO");
  EXPECT_EQ(record.product_id, 0x11u);
  EXPECT_EQ(record.status_value, 100u);
  // The record's fields are filled from the one swipe.
  EXPECT_EQ(record.any_error, 1u);
  EXPECT_EQ(DravusGetCardData(nullptr), 3);

  std::vector<char> buffer(16384, 'x');
  // With "|" as separator the text matches GetCardData, trailing separator included.
  ASSERT_EQ(DravusGetCardDataStr(buffer.data(), "|"), 0);
  EXPECT_EQ(std::string(buffer.data()), GetCardData());
  ASSERT_EQ(DravusGetCardDataStr(buffer.data(), " <> "), 0);
  std::string expected = callback_text_ + "|";
  // Each '|' is replaced with " <> ", and the search resumes past the four inserted characters.
  // For "a|b|", the first '|' at 1 is replaced, the search restarts at 5, and the next one is
  // found at 6.
  for (std::size_t at = expected.find('|'); at != std::string::npos; at = expected.find('|', at + 4))
    expected.replace(at, 1, " <> ");
  EXPECT_EQ(std::string(buffer.data()), expected);
  // A null separator or a null buffer gives result 3.
  EXPECT_EQ(DravusGetCardDataStr(buffer.data(), nullptr), 3);
  EXPECT_EQ(DravusGetCardDataStr(nullptr, "|"), 3);
}

TEST_F(CardDataExports, DravusStateQueriesAndNotifications) {
  // Registering returns the callback that was passed in.
  EXPECT_EQ(DravusDeviceStateChangedNotify(&OnDeviceState), &OnDeviceState);
  int product_id = -1;
  // DravusGetPID returns the pointer it was given; it writes 0 before any device is open and 0x11
  // once the Wardel reader is open.
  EXPECT_EQ(DravusGetPID(&product_id), &product_id);
  EXPECT_EQ(product_id, 0);
  EXPECT_EQ(DravusGetDeviceState(nullptr), 0);

  ASSERT_EQ(OpenDevice(WardelText()), 0);
  EXPECT_TRUE(Recorded().WaitFor("device state:1"));
  int state = -1;
  EXPECT_EQ(DravusGetDeviceState(&state), 1);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(DravusGetPID(&product_id), &product_id);
  EXPECT_EQ(product_id, 0x11);
  // A null pointer comes back as null.
  EXPECT_EQ(DravusGetPID(nullptr), nullptr);

  CloseDevice();
  // Closing the device sets the state to 0 and raises the callback.
  EXPECT_TRUE(Recorded().WaitFor("device state:0"));
  EXPECT_EQ(DravusGetDeviceState(&state), 0);
  EXPECT_EQ(state, 0);
}

TEST_F(CardDataExports, HandlesGiveTheirOwnCardDataTextAndRecord) {
  // OpenEx records the handle, so TearDown closes it.
  const DravikHandle handle = OpenEx(SabrelText());
  ASSERT_NE(handle, nullptr);
  OnDataReceivedEx(handle, &OnCardData);
  Swipe(SabrelSim(), BankCardReport());
  std::string callback_text;
  ASSERT_TRUE(Recorded().WaitForPrefix("card data:", &callback_text));

  const std::string text = GetCardDataEx(handle);
  EXPECT_EQ("card data:" + text, callback_text);
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 31);
  // The handle's text starts with 19 and has no trailing separator, unlike GetCardData.
  EXPECT_TRUE(text.starts_with("19|B123456789ABCDEF|")) << text;
  EXPECT_FALSE(text.ends_with("|"));

  DravikCardData record{};
  EXPECT_EQ(GetCardDataStructureEx(handle, &record), 0);
  EXPECT_STREQ(record.masked_track[0], kMaskedTrack1);
  // The record carries the product id 0x19 and the masked track for this handle.
  EXPECT_EQ(record.product_id, 0x19u);
  EXPECT_EQ(GetCardDataStructureEx(handle, nullptr), 3);
  // A null record gives 3, and a null handle gives 6 with an empty text.
  EXPECT_EQ(GetCardDataStructureEx(nullptr, &record), 6);
  EXPECT_STREQ(GetCardDataEx(nullptr), "");
  // The plain family's current device is not the handle's.
  EXPECT_STREQ(GetTrack1(), "");
}

// The encode type to put in the identification report and what each getter and record field should
// then give.
struct IdentificationCardCase {
  const char* behaviour;
  std::uint8_t encode_type;
  std::string first_name, last_name, middle_name, card_name, expiry;
  std::string record_first_name, record_surname;
};

// gtest names a failing case by its behaviour text instead of dumping the struct's bytes.
void PrintTo(const IdentificationCardCase& c, std::ostream* out) { *out << c.behaviour; }

class IdentificationCards : public CardDataExports, public ::testing::WithParamInterface<IdentificationCardCase> {};

TEST_P(IdentificationCards, GettersFollowTheEncodeType) {
  const IdentificationCardCase& c = GetParam();
  // Swipes the three identification tracks with this case's encode type on the plain family.
  SwipeOnPlainFamily(IdentificationCardReport(c.encode_type));
  EXPECT_STREQ(GetFirstName(), c.first_name.c_str());
  EXPECT_STREQ(GetLastName(), c.last_name.c_str());
  EXPECT_STREQ(GetMiddleName(), c.middle_name.c_str());
  EXPECT_STREQ(GetCardName(), c.card_name.c_str());
  EXPECT_STREQ(GetExpDate(), c.expiry.c_str());
  DravikCardData record{};
  ASSERT_EQ(DravusGetCardData(&record), 0);
  EXPECT_STREQ(record.first_name, c.record_first_name.c_str());
  EXPECT_STREQ(record.surname, c.record_surname.c_str());
}

// The name generator uses the behaviour text, which gtest requires to be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    ThroughTheExports, IdentificationCards,
    ::testing::Values(
        // Track 1 names, track 2 dates: the identification-card rule reads all three tracks.
        IdentificationCardCase{"AAMVA", 1, "JOHN", "DOE", "JR", "DOE$JOHN$JR", "2512", "JOHN", "DOE"},
        // The financial rule reads track 1 as account^name^data: the name stays whole and the
        // "expiry" is the address's first four characters.
        IdentificationCardCase{"ISO", 0, "DOE$JOHN$JR", "", "", "DOE$JOHN$JR", "123 ", "", ""},
        // Another type: the financial rule first, which accepts the same track 1.
        IdentificationCardCase{"CADL", 2, "DOE$JOHN$JR", "", "", "DOE$JOHN$JR", "123 ", "", ""}),
    [](const ::testing::TestParamInfo<IdentificationCardCase>& info) { return std::string(info.param.behaviour); });

}  // namespace
}  // namespace dravik
