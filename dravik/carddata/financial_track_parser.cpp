/*
 * Applies the financial rule to tracks 1 and 2. Each track is stripped of its sentinels, trimmed
 * and split, then written into one shared TrackFields. Track 1 runs first, so track 2's account
 * number replaces track 1's. Track 1's expiry and service code win, because they are written only
 * when still absent. Each track keeps its own discretionary-data field. The result is none only
 * when both tracks fail, and otherwise carries card type "ISO".
 */
#include "dravik/carddata/financial_track_parser.h"

#include <string>
#include <vector>

namespace dravik {
namespace {

// Cards of issuers with a "59" account number put a three-digit country code before the surname.
constexpr std::string_view kCountryCodeAccountPrefix = "59";

// Expiry date (YYMM), service code and discretionary data share one layout on both tracks.
void SetDateServiceAndDiscretionary(const std::string& data, const char* discretionary_name, TrackFields& fields) {
  // "2512101XYZ" gives expiry "2512", service code "101" and discretionary data "XYZ". Shorter
  // data sets only the fields it fully covers.
  if (data.size() > 3 && !fields.Has("ExpirationDate")) fields.Set("ExpirationDate", data.substr(0, 4));
  if (data.size() > 6 && !fields.Has("ServiceCode")) fields.Set("ServiceCode", data.substr(4, 3));
  if (data.size() > 7) fields.Set(discretionary_name, data.substr(7));
}

// SURNAME/FIRST M.TITLE, with the country code variant.
void ParseSurnameFirstName(const std::vector<std::string>& parts, TrackFields& fields) {
  const std::string& surname_part = parts[0];
  // Only track 1's own account number exists at this point, because track 2 is parsed afterwards.
  // With a "59" account, "123SMITH" gives country code "123" and surname "SMITH".
  if (fields.Get("AccountNumber").starts_with(kCountryCodeAccountPrefix)) {
    fields.Set("CountryCode", surname_part.substr(0, 3));
    fields.Set("Surname", std::string(TrimTrackText(TakeAt(surname_part, 3))));
  } else {
    fields.Set("Surname", surname_part);
  }
  // "JOHN Q.MR" gives first name "JOHN", middle initial "Q" and title "MR"; "JOHN Q" gives middle
  // initial "Q". Words after the second are ignored.
  const auto given = SplitTrackText(parts[1], ' ');
  if (given.empty()) return;
  fields.Set("FirstName", given[0]);
  if (given.size() < 2) return;
  const auto initial_and_title = SplitTrackText(given[1], '.');
  if (initial_and_title.size() >= 2) {
    fields.Set("MiddleInitial", initial_and_title[0]);
    fields.Set("Title", initial_and_title[1]);
  } else {
    fields.Set("MiddleInitial", given[1]);
  }
}

// FIRST M SURNAME SUFFIX..., or /FIRST M, or SURNAME/.
void ParseNameWithoutSlashPair(const std::string& name, const std::vector<std::string>& parts, TrackFields& fields) {
  // Empty pieces are dropped when splitting, so "DOE/" and "/JOHN M" reach here with one part. The
  // same is true of any name with more than one "/", which goes on to the space split below.
  if (name.ends_with('/')) {
    if (!parts.empty()) fields.Set("Surname", parts[0]);
    return;
  }
  if (name.starts_with('/')) {
    if (parts.empty()) return;
    const auto words = SplitTrackText(parts[0], ' ');
    if (!words.empty()) fields.Set("FirstName", words[0]);
    if (words.size() > 1) fields.Set("MiddleInitial", words[1]);
    return;
  }
  const auto words = SplitTrackText(name, ' ');
  if (words.size() == 1) {
    fields.Set("FirstName", words[0]);
  } else if (words.size() == 2) {
    fields.Set("FirstName", words[0]);
    fields.Set("Surname", words[1]);
  } else if (words.size() >= 3) {
    fields.Set("FirstName", words[0]);
    fields.Set("MiddleInitial", words[1]);
    fields.Set("Surname", words[2]);
    if (words.size() > 3) {
      std::string suffix = words[3];
      for (std::size_t i = 4; i < words.size() && i < 6; ++i) suffix += " " + words[i];
      fields.Set("Suffix", suffix);
    }
  }
}

bool ParseTrack1(std::string_view track1, TrackFields& fields) {
  // Track 1 needs exactly account^name^data. Empty stretches give no piece, so "B4111^^2512"
  // splits into two pieces and is rejected before any field is set.
  const auto pieces = SplitTrackText(TrimTrackText(StripSentinels(track1, '%', '?')), '^');
  if (pieces.size() != 3 || pieces[0].empty()) return false;
  // The first character is the format code; the account number is what follows it.
  if (pieces[0].size() > 1) fields.Set("AccountNumber", pieces[0].substr(1));  // after the format code
  SetDateServiceAndDiscretionary(pieces[2], "Track1DiscretionaryData", fields);
  const std::string& name = pieces[1];
  fields.Set("Name", name);
  const auto parts = SplitTrackText(name, '/');
  if (parts.size() == 2) {
    ParseSurnameFirstName(parts, fields);
  } else {
    ParseNameWithoutSlashPair(name, parts, fields);
  }
  return true;
}

bool ParseTrack2(std::string_view track2, TrackFields& fields) {
  const auto pieces = SplitTrackText(TrimTrackText(StripSentinels(track2, ';', '?')), '=');
  // Track 2 needs exactly account=data. Its account number overwrites the one from track 1.
  if (pieces.size() != 2) return false;
  fields.Set("AccountNumber", pieces[0]);
  SetDateServiceAndDiscretionary(pieces[1], "Track2DiscretionaryData", fields);
  return true;
}

}  // namespace

std::optional<TrackFields> ParseFinancialTracks(std::string_view track1, std::string_view track2) {
  TrackFields fields;
  const bool track1_parsed = ParseTrack1(track1, fields);
  const bool track2_parsed = ParseTrack2(track2, fields);
  if (!track1_parsed && !track2_parsed) return std::nullopt;
  fields.SetCardType("ISO");
  return fields;
}

}  // namespace dravik
