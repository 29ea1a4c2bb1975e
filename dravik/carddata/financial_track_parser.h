#pragma once

#include <optional>
#include <string_view>

#include "dravik/carddata/track_fields.h"

namespace dravik {

// The financial rule (ISO 7813 tracks 1 and 2, card type "ISO"): account number, expiry date,
// service code, discretionary data and the cardholder's name split into its parts. None when
// track 1 lacks the account^name^data shape and track 2 is not account=data.
std::optional<TrackFields> ParseFinancialTracks(std::string_view track1, std::string_view track2);

}  // namespace dravik
