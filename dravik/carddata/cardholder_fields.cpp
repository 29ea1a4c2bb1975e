/*
 * Builds the cardholder's name, account number and expiry from raw track text in three steps. The
 * name comes from a track 1 text and the account and expiry from a track 2 text, each by a helper
 * that writes straight into one shared CardholderFields. A helper that does not find its shape
 * leaves its fields empty. Masked track 1 is then read by the general track parser, but only to
 * fill an account number or expiry that is still empty; the name never comes from it.
 */
#include "dravik/carddata/cardholder_fields.h"

#include "dravik/carddata/track_fields.h"
#include "dravik/carddata/track_parser.h"

namespace dravik {
namespace {

// Caps on the text searched for a financial name and on the account number taken from the account
// source; anything longer is cut.
constexpr std::size_t kMaximumNameSourceLength = 127;
constexpr std::size_t kMaximumAccountLength = 127;
// Identification cards hold the name at position 16 at the latest, and at most 35 characters of it.
constexpr std::size_t kIdNameLatestStart = 16;
constexpr std::size_t kIdNameLength = 35;

// SURNAME/FIRST in the field after the first "^" of a financial track 1.
void ExtractFinancialName(std::string_view source, CardholderFields& fields) {
  // Cutting at the last "^" drops the data after it. For "%B4111^DOE/JOHN^2512?" the text becomes
  // "%B4111^DOE/JOHN" and the name becomes "DOE/JOHN". When the source has only one "^", the cut
  // removes it, so the name is looked for after a "?" instead. With neither mark, nothing is set.
  const std::string_view text = source.substr(0, source.rfind('^')).substr(0, kMaximumNameSourceLength);
  std::string_view name;
  if (const auto caret = text.find('^'); caret != std::string_view::npos) {
    name = text.substr(caret + 1);
    name = name.substr(0, name.find('^'));
  } else if (const auto question = text.find('?'); question != std::string_view::npos) {
    name = text.substr(question + 1);
  } else {
    return;
  }
  const auto slash = name.find('/');
  // A name without "/" sets neither part, so surname and first name both stay empty.
  if (slash == std::string_view::npos) return;
  fields.surname = TrimTrackText(name.substr(0, slash));
  fields.first_name = TrimTrackText(name.substr(slash + 1));
}

// SURNAME$FIRST$... after the state and city of an identification card's track 1.
void ExtractIdentificationCardName(std::string_view source, CardholderFields& fields) {
  if (!source.starts_with('%')) return;
  const auto caret = source.find('^');
  // The name starts after the first "^" when that falls before position 16. Position 16 is where
  // the sentinel, the two-letter state and a full 13-character city end. For
  // "%CAANYTOWN^DOE$JOHN^" the caret is at 10, so the part starts at 11. A missing caret (npos) is
  // never below 16, so the part starts at 16.
  const std::string_view part = TakeAt(source, caret < kIdNameLatestStart ? caret + 1 : kIdNameLatestStart);
  auto end = part.find('^');
  // A "^" at the very start of the part does not end the name there; the name instead runs on for
  // up to 35 characters.
  if (end == 0) end = std::string_view::npos;
  const std::string_view name = part.substr(0, end).substr(0, kIdNameLength);
  const auto dollar = name.find('$');
  // Without a "$" the whole name counts as the first name and the surname stays empty.
  if (dollar == std::string_view::npos) {
    fields.first_name = name;
    return;
  }
  fields.surname = name.substr(0, dollar);
  const std::string_view rest = name.substr(dollar + 1);
  // The first name stops at the next "$": "DOE$JOHN$JR" gives surname "DOE" and first name "JOHN",
  // and the rest is dropped.
  fields.first_name = rest.substr(0, rest.find('$'));
}

// ;ACCOUNT=YYMM...
void ExtractAccountAndExpiry(std::string_view source, CardholderFields& fields) {
  const auto start = source.find(';');
  if (start == std::string_view::npos) return;
  const auto equals = source.find('=', start);
  if (equals == std::string_view::npos) return;
  // For ";4111111111111111=2512..." the account number is the text between ";" and "=". The year
  // is "25" and the month "12", taken from the four characters after "=". TakeAt leaves them empty
  // when the text ends first.
  fields.account_number = source.substr(start + 1, equals - start - 1).substr(0, kMaximumAccountLength);
  fields.expiry_year = TakeAt(source, equals + 1, 2);
  fields.expiry_month = TakeAt(source, equals + 3, 2);
}

}  // namespace

CardholderFields ExtractCardholderFields(std::string_view name_source, std::string_view account_source,
                                         std::string_view masked_track1, std::uint32_t encode_type) {
  CardholderFields fields;
  // The name rule runs only when the name source holds a "^"; otherwise the name stays empty.
  if (name_source.find('^') != std::string_view::npos) {
    if (encode_type == kEncodeTypeAamva) {
      ExtractIdentificationCardName(name_source, fields);
    } else {
      ExtractFinancialName(name_source, fields);
    }
  }
  ExtractAccountAndExpiry(account_source, fields);

  // Whatever the two sources lacked comes from masked track 1, read in place of all three tracks.
  const TrackFields parsed = ParseTracks(masked_track1, masked_track1, masked_track1, std::nullopt);
  if (fields.account_number.empty()) fields.account_number = parsed.Get("AccountNumber");
  // The parsed expiry is used only when both parts are still empty, so a half-found expiry is
  // never mixed with another source. A parsed "2512" gives year "25" and month "12".
  if (fields.expiry_year.empty() && fields.expiry_month.empty()) {
    const std::string expiry = parsed.Get("ExpirationDate");
    fields.expiry_year = TakeAt(expiry, 0, 2);
    fields.expiry_month = TakeAt(expiry, 2, 2);
  }
  return fields;
}

}  // namespace dravik
