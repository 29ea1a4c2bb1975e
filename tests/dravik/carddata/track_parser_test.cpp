/*
 * Checks ParseTracks, which turns three track texts and an optional encode type into a TrackFields
 * set of named fields plus a card type. The financial rule reports ISO, and the identification
 * card rule reports AAMVA. ISO runs only the financial rule and AAMVA runs only the identification
 * card rule. Any other type, or none, tries the financial rule first and falls back to the
 * identification card rule. A rejected set has an empty card type and no fields.
 */
#include "dravik/carddata/track_parser.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>

namespace dravik {
namespace {

using Fields = std::map<std::string, std::string, std::less<>>;

struct TrackCase {
  const char* behaviour;
  std::string track1;
  std::string track2;
  std::string track3;
  // An empty optional means no encode type was given, which takes the same fallback as an unknown
  // type.
  std::optional<std::uint32_t> encode_type;
  std::string card_type;  // empty: no rule accepted the tracks
  Fields fields;
};

// Names each case after its behaviour in the test list.
void PrintTo(const TrackCase& c, std::ostream* out) { *out << c.behaviour; }

// Compares the full field set as well as the card type, so an extra field fails a case just as a
// missing one does.
void ExpectParsedAs(const TrackCase& c) {
  const TrackFields parsed = ParseTracks(c.track1, c.track2, c.track3, c.encode_type);
  EXPECT_EQ(parsed.CardType(), c.card_type) << c.behaviour;
  EXPECT_EQ(parsed.All(), c.fields) << c.behaviour;
}

class FinancialTracks : public ::testing::TestWithParam<TrackCase> {};

TEST_P(FinancialTracks, GiveTheirFields) { ExpectParsedAs(GetParam()); }

// In track 1 the carets split the text into account, name and a tail. The tail gives the expiry in
// its first four characters, the service code in the next three and the discretionary data in the
// rest. Track 2 splits the same way at its equals sign, replaces the account and adds its own
// discretionary data. A name with a slash splits into surname and given words, with a title after
// a point. Without a slash the words are first name, middle initial, surname and suffix. An
// account beginning with 59 takes a three-digit country code off the front of the name.
INSTANTIATE_TEST_SUITE_P(
    Iso, FinancialTracks,
    ::testing::Values(
        TrackCase{"format B track 1 with title and middle initial",
                  "%B4111111111111111^DOE/JOHN A.MR^2512101000000000000?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111111111111111"},
                   {"Name", "DOE/JOHN A.MR"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"MiddleInitial", "A"},
                   {"Title", "MR"},
                   {"ExpirationDate", "2512"},
                   {"ServiceCode", "101"},
                   {"Track1DiscretionaryData", "000000000000"}}},
        TrackCase{"track 2 replaces the account number but not the expiry or service code of track 1",
                  "%B4111111111111111^DOE/JOHN^2512101?", ";5500000000000004=2701202123456?", "", kEncodeTypeIso,
                  "ISO",
                  {{"AccountNumber", "5500000000000004"},
                   {"Name", "DOE/JOHN"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"ExpirationDate", "2512"},
                   {"ServiceCode", "101"},
                   {"Track2DiscretionaryData", "123456"}}},
        TrackCase{"accounts beginning with 59 carry a country code before the surname",
                  "%B5912345678901234^840DOE/JOHN^2512101?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "5912345678901234"},
                   {"Name", "840DOE/JOHN"},
                   {"CountryCode", "840"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"ExpirationDate", "2512"},
                   {"ServiceCode", "101"}}},
        TrackCase{"other accounts keep the digits in the surname", "%B4111^840DOE/JOHN^2512?", "", "",
                  kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "840DOE/JOHN"},
                   {"Surname", "840DOE"},
                   {"FirstName", "JOHN"},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"a middle initial with its point and no title", "%B4111^DOE/JOHN A.^2512?", "", "",
                  kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "DOE/JOHN A."},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"MiddleInitial", "A."},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"a name without a slash: first name, middle initial, surname, suffix", "%B4111^JOHN A SMITH JR^2512?",
                  "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "JOHN A SMITH JR"},
                   {"FirstName", "JOHN"},
                   {"MiddleInitial", "A"},
                   {"Surname", "SMITH"},
                   {"Suffix", "JR"},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"the fifth and sixth words join the suffix, the seventh is dropped",
                  "%B4111^JOHN A SMITH JR III IV V^2512?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "JOHN A SMITH JR III IV V"},
                   {"FirstName", "JOHN"},
                   {"MiddleInitial", "A"},
                   {"Surname", "SMITH"},
                   {"Suffix", "JR III IV"},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"two spaces between first name and surname", "%B4111^JOHN  SMITH^2512?", "", "", kEncodeTypeIso,
                  "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "JOHN  SMITH"},
                   {"FirstName", "JOHN"},
                   {"Surname", "SMITH"},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"a single word is the first name", "%B4111^JOHN^2512?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"}, {"Name", "JOHN"}, {"FirstName", "JOHN"}, {"ExpirationDate", "2512"}}},
        TrackCase{"a surname with a trailing slash", "%B4111^DOE /^2512?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"}, {"Name", "DOE /"}, {"Surname", "DOE"}, {"ExpirationDate", "2512"}}},
        TrackCase{"a leading slash gives first name and middle initial", "%B4111^/JOHN A^2512?", "", "",
                  kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"},
                   {"Name", "/JOHN A"},
                   {"FirstName", "JOHN"},
                   {"MiddleInitial", "A"},
                   {"ExpirationDate", "2512"}}},
        TrackCase{"a name of blanks is an empty name", "%B4111^   ^2512?", "", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"}, {"Name", ""}, {"ExpirationDate", "2512"}}},
        TrackCase{"an empty name field leaves only track 2", "%B4111111111111111^^2512101?",
                  ";4111111111111111=2512101?", "", kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111111111111111"}, {"ExpirationDate", "2512"}, {"ServiceCode", "101"}}},
        TrackCase{"track 2 alone, with sentinels and discretionary data", "", ";4111111111111111=2512101123?", "",
                  kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111111111111111"},
                   {"ExpirationDate", "2512"},
                   {"ServiceCode", "101"},
                   {"Track2DiscretionaryData", "123"}}},
        TrackCase{"blanks around the sentinels' contents are trimmed", "", ";  4111 =2512101 ?", "",
                  kEncodeTypeIso, "ISO",
                  {{"AccountNumber", "4111"}, {"ExpirationDate", "2512"}, {"ServiceCode", "101"}}},
        TrackCase{"track 1 without a caret and an empty track 2 fail for ISO", "%B4111111111111111?", "", "",
                  kEncodeTypeIso, "", {}},
        TrackCase{"four track 1 pieces and no track 2 fail", "%B4111^DOE/JOHN^2512^X?", "", "", kEncodeTypeIso, "",
                  {}},
        TrackCase{"a track 2 of three pieces fails", "", ";4111=2512=1?", "", kEncodeTypeIso, "", {}}));

// After the state's two letters, track 1 gives the city up to a caret or at most 13 characters,
// then the name up to a caret or at most 35 characters, then the address. The name splits at
// dollar signs into surname, first name and suffix. Track 2 gives the IIN in its first six digits
// and the licence number as the rest of the account, then the expiry and birth date. Track 3 needs
// exactly 42 characters between its sentinels: two are skipped, then fixed widths of 11, 2, 10, 4,
// 1, 3, 3, 3 and 3 follow.
class IdentificationCardTracks : public ::testing::TestWithParam<TrackCase> {};

TEST_P(IdentificationCardTracks, GiveTheirFields) { ExpectParsedAs(GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Aamva, IdentificationCardTracks,
    ::testing::Values(
        TrackCase{"state, city, name parts and address", "%CAANYTOWN^DOE$JOHN$JR^123 MAIN ST^?", "", "",
                  kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE$JOHN$JR"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"Suffix", "JR"},
                   {"Address", "123 MAIN ST"}}},
        TrackCase{"a 13-character city without a caret: the name starts at its 14th character",
                  "%CASANTAMONICABCDOE$JANE^1 A ST^?", "", "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "SANTAMONICABC"},
                   {"Name", "DOE$JANE"},
                   {"Surname", "DOE"},
                   {"FirstName", "JANE"},
                   {"Address", "1 A ST"}}},
        TrackCase{"a 35-character name without a caret: the address starts right after it",
                  "%CAANYTOWN^LONGSURNAMEXXXXXXXXX$FIRSTNAMEYYYYY1 MAIN ST^?", "", "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "LONGSURNAMEXXXXXXXXX$FIRSTNAMEYYYYY"},
                   {"Surname", "LONGSURNAMEXXXXXXXXX"},
                   {"FirstName", "FIRSTNAMEYYYYY"},
                   {"Address", "1 MAIN ST"}}},
        TrackCase{"an empty first name moves the suffix into the first name", "%CAANYTOWN^DOE$$JR^1 MAIN ST^?", "",
                  "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE$$JR"},
                   {"Surname", "DOE"},
                   {"FirstName", "JR"},
                   {"Address", "1 MAIN ST"}}},
        TrackCase{"track 2 gives IIN, account, licence, expiry and birth date", "%CAANYTOWN^DOE$JOHN^?",
                  ";636000123456789=251219900101?", "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE$JOHN"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"Address", ""},
                   {"IIN", "636000"},
                   {"AccountNumber", "636000123456789"},
                   {"LicenseNumber", "123456789"},
                   {"ExpirationDate", "2512"},
                   {"BirthDate", "19900101"}}},
        TrackCase{"a licence number overflow after the dates joins the licence number", "%CAANYTOWN^DOE$JOHN^?",
                  ";636000123456789=2512199001017=?", "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE$JOHN"},
                   {"Surname", "DOE"},
                   {"FirstName", "JOHN"},
                   {"Address", ""},
                   {"IIN", "636000"},
                   {"AccountNumber", "636000123456789"},
                   {"LicenseNumber", "1234567897"},
                   {"ExpirationDate", "2512"},
                   {"BirthDate", "19900101"}}},
        TrackCase{"a track 2 too short for dates keeps the licence number only", "%CAANYTOWN^DOE^?",
                  ";636000123=2512?", "", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE"},
                   {"Surname", "DOE"},
                   {"Address", ""},
                   {"IIN", "636000"},
                   {"AccountNumber", "636000123"},
                   {"LicenseNumber", "123"}}},
        TrackCase{"a track 2 without a separator gives the IIN only", "%CAANYTOWN^DOE^?", ";6360001234?", "",
                  kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"}, {"City", "ANYTOWN"}, {"Name", "DOE"}, {"Surname", "DOE"}, {"Address", ""},
                   {"IIN", "636000"}}},
        TrackCase{"a track 2 of five characters gives nothing", "%CAANYTOWN^DOE^?", ";12=45?", "", kEncodeTypeAamva,
                  "AAMVA", {{"State", "CA"}, {"City", "ANYTOWN"}, {"Name", "DOE"}, {"Surname", "DOE"}, {"Address", ""}}},
        TrackCase{"a track 3 of 42 characters gives the physical description", "%CAANYTOWN^DOE^?", "",
                  "%0190210      C NONE      NONEM511180BROBLU?", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"},
                   {"City", "ANYTOWN"},
                   {"Name", "DOE"},
                   {"Surname", "DOE"},
                   {"Address", ""},
                   {"PostalCode", "90210      "},
                   {"Class", "C "},
                   {"Restrictions", "NONE      "},
                   {"Endorsements", "NONE"},
                   {"Gender", "M"},
                   {"Height", "511"},
                   {"Weight", "180"},
                   {"HairColor", "BRO"},
                   {"EyeColor", "BLU"}}},
        TrackCase{"a track 3 of 41 characters gives none of it", "%CAANYTOWN^DOE^?", "",
                  "%0190210      C NONE      NONEM511180BROBL?", kEncodeTypeAamva, "AAMVA",
                  {{"State", "CA"}, {"City", "ANYTOWN"}, {"Name", "DOE"}, {"Surname", "DOE"}, {"Address", ""}}},
        TrackCase{"one character after the sentinels fails", "%C?", ";636000123456789=251219900101?", "",
                  kEncodeTypeAamva, "", {}},
        TrackCase{"a short city without a caret fails", "%CAANYTOWN?", "", "", kEncodeTypeAamva, "", {}},
        TrackCase{"a short name without a caret fails, with no fields left behind", "%CAANYTOWN^DOE$JOHN?",
                  ";636000123456789=251219900101?", "", kEncodeTypeAamva, "", {}}));

TEST(TrackParserSelection, IsoRunsOnlyTheFinancialRule) {
  // Under ISO, identification card tracks still get the ISO card type, but no state or city is
  // read. A set the financial rule rejects is not handed to the other rule.
  const TrackFields id_card = ParseTracks("%CAANYTOWN^DOE$JOHN$JR^123 MAIN ST^?", "", "", kEncodeTypeIso);
  EXPECT_EQ(id_card.CardType(), "ISO");
  EXPECT_FALSE(id_card.Has("State"));
  EXPECT_FALSE(id_card.Has("City"));

  const TrackFields no_fallback = ParseTracks("%CAANYTOWN^DOE$JOHN^?", "", "", kEncodeTypeIso);
  EXPECT_EQ(no_fallback.CardType(), "");
  EXPECT_TRUE(no_fallback.All().empty());
}

TEST(TrackParserSelection, AamvaRunsOnlyTheIdentificationCardRule) {
  // Under AAMVA, a financial track 1 is read by the identification card rule, so the financial
  // fields such as ServiceCode are absent.
  const TrackFields financial = ParseTracks("%B4111111111111111^DOE/JOHN^2512101?", "", "", kEncodeTypeAamva);
  EXPECT_EQ(financial.CardType(), "AAMVA");
  EXPECT_FALSE(financial.Has("ServiceCode"));
}

TEST(TrackParserSelection, OtherTypesAndNoTypeFallBackToTheIdentificationCardRule) {
  // Types 2, 6 and 255, and a missing type, all take the same path. The financial rule runs first,
  // and the identification card rule runs only when the financial rule rejects the tracks.
  for (const std::optional<std::uint32_t> type : {std::optional<std::uint32_t>(2), std::optional<std::uint32_t>(6),
                                                  std::optional<std::uint32_t>(255), std::optional<std::uint32_t>()}) {
    const TrackFields id_card = ParseTracks("%CAANYTOWN^DOE$JOHN^?", "", "", type);
    EXPECT_EQ(id_card.CardType(), "AAMVA");
    EXPECT_EQ(id_card.Get("City"), "ANYTOWN");
    // The financial rule still wins when it accepts the tracks.
    const TrackFields financial = ParseTracks("", ";4111111111111111=2512101?", "", type);
    EXPECT_EQ(financial.CardType(), "ISO");
  }
}

TEST(TrackFields, AFieldNotFoundIsEmpty) {
  // Get returns an empty string for a field the tracks did not give, and the value for one they
  // did.
  const TrackFields fields = ParseTracks("", ";4111=2512?", "", kEncodeTypeIso);
  EXPECT_EQ(fields.Get("Surname"), "");
  EXPECT_EQ(fields.Get("AccountNumber"), "4111");
}

}  // namespace
}  // namespace dravik
