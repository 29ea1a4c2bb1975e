/*
 * Checks ExtractCardholderFields. It takes a track to read the name from, a track to read the
 * account from, masked track 1 and an encode type, and returns surname, first name, account
 * number, expiry year and expiry month. Each row of the parameter list states one rule with its
 * inputs and its five expected results, and the single test compares all five.
 */
#include "dravik/carddata/cardholder_fields.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "dravik/carddata/track_parser.h"

namespace dravik {
namespace {

// One row of the rule table. The first four fields after behaviour are the inputs, and the rest
// are the expected outputs, where an empty string means the field stays unset.
struct CardholderCase {
  const char* behaviour;
  std::string name_source;
  std::string account_source;
  std::string masked_track1;
  std::uint32_t encode_type;
  std::string surname;
  std::string first_name;
  std::string account_number;
  std::string expiry_year;
  std::string expiry_month;
};

// Names each case after its behaviour in the test list.
void PrintTo(const CardholderCase& c, std::ostream* out) { *out << c.behaviour; }

class CardholderExtraction : public ::testing::TestWithParam<CardholderCase> {};

TEST_P(CardholderExtraction, TakesNameAccountAndExpiry) {
  const CardholderCase& c = GetParam();
  // The encode type chooses between the financial name rule and the identification card name rule,
  // while the account rule is the same for both.
  const CardholderFields fields = ExtractCardholderFields(c.name_source, c.account_source, c.masked_track1, c.encode_type);
  EXPECT_EQ(fields.surname, c.surname) << c.behaviour;
  EXPECT_EQ(fields.first_name, c.first_name) << c.behaviour;
  EXPECT_EQ(fields.account_number, c.account_number) << c.behaviour;
  EXPECT_EQ(fields.expiry_year, c.expiry_year) << c.behaviour;
  EXPECT_EQ(fields.expiry_month, c.expiry_month) << c.behaviour;
}

// Makes the text before the last caret longer than 127 characters, so the financial name search
// finds nothing.
const std::string kLongPrefix(130, 'x');

// Financial rows take the name between carets, split it at the slash and trim it. Identification
// card rows need the start sentinel, take the name after an early caret or from index 16, split it
// at dollar signs and cut it at 35 characters. The account is what follows the start sentinel up
// to an equals sign, and the expiry is the next two and two digits. Masked track 1 fills only what
// track 2 leaves empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, CardholderExtraction,
    ::testing::Values(
        CardholderCase{"financial name and track 2 account", "%B4111111111111111^DOE/JOHN A^2512101?",
                       ";4111111111111111=2512101?", "", kEncodeTypeIso, "DOE", "JOHN A", "4111111111111111", "25", "12"},
        CardholderCase{"name parts are trimmed", "%B4111^ DOE / JOHN ^2512?", "", "", kEncodeTypeIso, "DOE", "JOHN", "",
                       "", ""},
        CardholderCase{"a name without a slash sets no name", "%B4111^JOHN SMITH^2512?", "", "", kEncodeTypeIso, "", "",
                       "", "", ""},
        CardholderCase{"with a single caret the name field is gone", "%B4111^DOE/JOHN?", "", "", kEncodeTypeIso, "",
                       "", "", "", ""},
        CardholderCase{"with a single caret the name may follow a question mark", "%B?DOE/JOHN^", "", "",
                       kEncodeTypeIso, "DOE", "JOHN", "", "", ""},
        CardholderCase{"only the first 127 characters before the last caret count", "%B" + kLongPrefix + "^DOE/JOHN^X",
                       "", "", kEncodeTypeIso, "", "", "", "", ""},
        CardholderCase{"identification card name after an early caret", "%CAANYTOWN^DOE$JOHN$JR^123 MAIN ST^?", "", "",
                       kEncodeTypeAamva, "DOE", "JOHN", "", "", ""},
        CardholderCase{"identification card name at position 16 after a long city",
                       "%CASANTAMONICABCDOE$JANE^1 A ST^?", "", "", kEncodeTypeAamva, "DOE", "JANE", "", "", ""},
        CardholderCase{"identification card name without a dollar is the first name", "%CAANYTOWN^JOHN DOE^X^", "", "",
                       kEncodeTypeAamva, "", "JOHN DOE", "", "", ""},
        CardholderCase{"identification card name part beginning with a caret runs to the end",
                       "%CAANYTOWN^^DOE$JOHN", "", "", kEncodeTypeAamva, "^DOE", "JOHN", "", "", ""},
        CardholderCase{"identification card name is cut at 35 characters",
                       "%CAANYTOWN^LONGSURNAMEXXXXXXXXX$FIRSTNAMEYYYYYZZZZ^", "", "", kEncodeTypeAamva,
                       "LONGSURNAMEXXXXXXXXX", "FIRSTNAMEYYYYY", "", "", ""},
        CardholderCase{"the identification card rule needs the start sentinel", "CAANYTOWN^DOE$JOHN^", "", "",
                       kEncodeTypeAamva, "", "", "", "", ""},
        CardholderCase{"an account needs an equals sign after the start sentinel", "", "4111=2512;99", "",
                       kEncodeTypeIso, "", "", "", "", ""},
        CardholderCase{"a short expiry keeps what there is", "", ";4111=251", "", kEncodeTypeIso, "", "", "4111", "25",
                       "1"},
        CardholderCase{"masked track 1 fills the account and expiry", "", "",
                       "%B4111111111111111^DOE/JOHN^2512101?", kEncodeTypeIso, "", "", "4111111111111111", "25", "12"},
        CardholderCase{"masked track 1 fills only the missing expiry", "", ";5500=", "%B4111111111111111^DOE/JOHN^2701101?",
                       kEncodeTypeIso, "", "", "5500", "27", "01"}));

}  // namespace
}  // namespace dravik
