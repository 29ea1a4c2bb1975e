#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "dravik/carddata/track_fields.h"

namespace dravik {

// Card encode types, as the reader reports them in the card report.
inline constexpr std::uint32_t kEncodeTypeIso = 0;
inline constexpr std::uint32_t kEncodeTypeAamva = 1;

// Parses the three track texts with the rule the encode type selects: ISO only the financial rule,
// AAMVA only the identification-card rule, any other type (or none given) the financial rule with
// the identification-card rule as its fallback. The fields are empty, with an empty card type,
// when no rule accepted the tracks.
TrackFields ParseTracks(std::string_view track1, std::string_view track2, std::string_view track3,
                        std::optional<std::uint32_t> encode_type);

}  // namespace dravik
