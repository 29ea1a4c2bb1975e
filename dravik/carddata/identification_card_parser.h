#pragma once

#include <optional>
#include <string_view>

#include "dravik/carddata/track_fields.h"

namespace dravik {

// The identification-card rule (AAMVA driver's licences and ID cards, card type "AAMVA"):
// state, city, name and address from track 1, IIN, licence number and dates from track 2, the
// physical description from track 3. None when track 1 is too short for state, city and name;
// short tracks 2 and 3 only leave their fields out.
std::optional<TrackFields> ParseIdentificationCardTracks(std::string_view track1, std::string_view track2,
                                                         std::string_view track3);

}  // namespace dravik
