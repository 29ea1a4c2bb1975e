/*
 * Applies the identification-card rule by reading each track from the front. Each field is taken
 * off the start of a string_view, which Drop then advances. Only track 1 decides acceptance:
 * state, city and name must all be present. Tracks 2 and 3 only add the fields they are long
 * enough for, and the result carries card type "AAMVA".
 */
#include "dravik/carddata/identification_card_parser.h"

#include <string>

namespace dravik {
namespace {

// Track 3 needs 42 characters because the last fixed field, eye color, ends at 39 + 3 = 42.
constexpr std::size_t kCityLength = 13;
constexpr std::size_t kNameLength = 35;
constexpr std::size_t kMinimumTrack3Length = 42;

// Clamps the count to the text, so advancing past the end leaves an empty view rather than
// failing.
void Drop(std::string_view& text, std::size_t count) { text.remove_prefix(count < text.size() ? count : text.size()); }

// A "^"-ended field of at most `limit` characters; a field at the limit has no "^" of its own.
// None when the text ends before the field does.
std::optional<std::string_view> TakeCaretField(std::string_view& text, std::size_t limit) {
  // With limit 13, "ANYTOWN^DOE..." gives "ANYTOWN" and drops 8 characters, caret included. A
  // 13-character field has no caret, so only 13 are dropped. Text with no caret that is shorter
  // than the limit gives none.
  const auto caret = text.find('^');
  std::size_t length = limit;
  if (caret == std::string_view::npos) {
    if (text.size() < limit) return std::nullopt;
  } else if (caret < limit) {
    length = caret;
  }
  const std::string_view field = TakeAt(text, 0, length);
  Drop(text, length == limit ? length : length + 1);
  return field;
}

bool ParseTrack1(std::string_view track1, TrackFields& fields) {
  std::string_view text = StripSentinels(track1, '%', '?');
  if (text.size() <= 1) return false;
  fields.Set("State", std::string(TakeAt(text, 0, 2)));
  Drop(text, 2);
  const auto city = TakeCaretField(text, kCityLength);
  if (!city) return false;
  fields.Set("City", std::string(*city));
  const auto name = TakeCaretField(text, kNameLength);
  if (!name) return false;
  fields.Set("Name", std::string(*name));
  // The name parts go to surname, first name and suffix in that order. Empty stretches are
  // dropped, so "DOE$$JR" gives first name "JR".
  const auto name_parts = SplitTrackText(*name, '$');
  constexpr const char* kNamePartFields[] = {"Surname", "FirstName", "Suffix"};
  for (std::size_t i = 0; i < name_parts.size() && i < 3; ++i) fields.Set(kNamePartFields[i], name_parts[i]);
  const auto first = text.find_first_not_of('^');
  const auto last = text.find_last_not_of('^');
  // The address is the rest of the track with its outer carets removed; inner carets stay. It is
  // empty when only carets remain.
  fields.Set("Address", first == std::string_view::npos ? std::string() : std::string(text.substr(first, last - first + 1)));
  return true;
}

void ParseTrack2(std::string_view track2, TrackFields& fields) {
  std::string_view text = StripSentinels(track2, ';', '?');
  // For "1234567890=251219800101" the IIN is "123456" and the account number is "1234567890". The
  // licence is "7890", expiry "2512" and birth date "19800101". Fewer than 12 characters after "="
  // leave out both dates but still set the licence.
  if (text.size() <= 5) return;
  fields.Set("IIN", std::string(text.substr(0, 6)));
  if (const auto equals = text.find('='); equals != std::string_view::npos) {
    fields.Set("AccountNumber", std::string(text.substr(0, equals)));
  }
  Drop(text, 6);
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) return;
  std::string licence(text.substr(0, equals));
  Drop(text, equals + 1);
  if (text.size() > 11) {
    fields.Set("ExpirationDate", std::string(text.substr(0, 4)));
    fields.Set("BirthDate", std::string(text.substr(4, 8)));
    Drop(text, 12);
    // Licence numbers too long for their field continue after the dates.
    const auto first = text.find_first_not_of('=');
    if (first != std::string_view::npos) {
      const auto last = text.find_last_not_of('=');
      licence += text.substr(first, last - first + 1);
    }
  }
  fields.Set("LicenseNumber", std::move(licence));
}

void ParseTrack3(std::string_view track3, TrackFields& fields) {
  const std::string_view text = StripSentinels(track3, '%', '?');
  // A shorter track sets none of its fields. The first two characters after the sentinel are
  // skipped, and every position in the table lies within the 42 checked characters.
  if (text.size() < kMinimumTrack3Length) return;
  struct FixedField {
    const char* name;
    std::size_t position;
    std::size_t length;
  };
  constexpr FixedField kFields[] = {
      {"PostalCode", 2, 11},   {"Class", 13, 2},  {"Restrictions", 15, 10}, {"Endorsements", 25, 4},
      {"Gender", 29, 1},       {"Height", 30, 3}, {"Weight", 33, 3},        {"HairColor", 36, 3},
      {"EyeColor", 39, 3},
  };
  for (const FixedField& field : kFields) fields.Set(field.name, std::string(text.substr(field.position, field.length)));
}

}  // namespace

std::optional<TrackFields> ParseIdentificationCardTracks(std::string_view track1, std::string_view track2,
                                                         std::string_view track3) {
  TrackFields fields;
  // Only a failed track 1 rejects the card; tracks 2 and 3 are optional.
  if (!ParseTrack1(track1, fields)) return std::nullopt;
  ParseTrack2(track2, fields);
  ParseTrack3(track3, fields);
  fields.SetCardType("AAMVA");
  return fields;
}

}  // namespace dravik
