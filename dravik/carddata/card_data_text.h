#pragma once

#include <string>
#include <string_view>

#include "dravik/carddata/card_data_record.h"

namespace dravik {

enum class TrailingSeparator { kNo, kYes };

// The most the 32 fields of any record take without their separators: the text fields are bounded
// by their record fields, the numbers by 32 bits. Callers of DravusGetCardDataStr size their
// buffers by it.
inline constexpr std::size_t kCardDataTextFieldsMaximum = 5600;

// The 32 fields of a card data record as one text, each followed by the separator except the
// last (which gets one too with TrailingSeparator::kYes): product ID (hex), device serial number,
// any-error value, encode type, the three decode statuses, Fluxel status (hex), the three track
// lengths, the three masked track lengths, Fluxel length, the sixteen text fields (tracks, masked
// tracks, session ID, KSN, first name, surname, account number, expiry month and year, tracks
// 1-3, masked tracks 1-3, Fluxel data) and the status value.
std::string CardDataText(const CardDataRecord& record, std::string_view separator, TrailingSeparator trailing);

}  // namespace dravik
