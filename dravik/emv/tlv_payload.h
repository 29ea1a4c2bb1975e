#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dravik/carddata/card_data_record.h"

namespace dravik {

// A BER-TLV definite length of n bytes as uppercase hex: one byte below 128, otherwise 81, 82,
// 83 or 84 followed by 1, 2, 3 or 4 bytes.
std::string TlvLength(std::uint64_t n);

// The TLV payload of a card read: FA { DFDF25 the device serial number, F4 { DFDF37, DFDF39,
// DFDF3B the track texts, DFDF3C the Fluxel data, DFDF3D the Fluxel status, DFDF50 the KSN } }.
// Values are the record's texts as they stand; lengths the record's own lengths where it keeps
// one, else half the hex text's characters.
std::string TlvPayload(const CardDataRecord& record);

}  // namespace dravik
