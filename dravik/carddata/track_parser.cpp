/*
 * Runs the financial rule unless the type is AAMVA, and the identification-card rule when the type
 * is not ISO and nothing has been accepted yet. A missing type (nullopt) compares unequal to both,
 * so it gets both rules in that order.
 */
#include "dravik/carddata/track_parser.h"

#include "dravik/carddata/financial_track_parser.h"
#include "dravik/carddata/identification_card_parser.h"

namespace dravik {

TrackFields ParseTracks(std::string_view track1, std::string_view track2, std::string_view track3,
                        std::optional<std::uint32_t> encode_type) {
  std::optional<TrackFields> fields;
  if (encode_type != kEncodeTypeAamva) fields = ParseFinancialTracks(track1, track2);
  if (!fields && encode_type != kEncodeTypeIso) fields = ParseIdentificationCardTracks(track1, track2, track3);
  return fields ? std::move(*fields) : TrackFields();
}

}  // namespace dravik
