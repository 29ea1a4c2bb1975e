/*
 * Flattens a card data record into one text of 32 fields in a fixed order, each followed by the
 * caller's separator. Numbers print in decimal except the product ID and Fluxel status, which
 * print in lowercase hex; text fields are read only within their record fields.
 */
#include "dravik/carddata/card_data_text.h"

#include <charconv>

namespace dravik {
namespace {

// Lowercase hexadecimal without leading zeros.
std::string HexNumber(std::uint32_t value) {
  // Eight digits hold any 32-bit value in hex ("ffffffff"); 255 gives "ff" and 0 gives "0".
  char digits[8];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
  return std::string(digits, end);
}

}  // namespace

std::string CardDataText(const CardDataRecord& record, std::string_view separator, TrailingSeparator trailing) {
  std::string text;
  // Every field passed to add gets a separator after it; only the status value is added outside
  // it.
  const auto add = [&](std::string_view field) {
    text += field;
    text += separator;
  };
  add(HexNumber(record.product_id));
  add(TextOf(record.device_serial));
  add(std::to_string(record.any_error));
  add(std::to_string(record.encode_type));
  for (const std::uint32_t status : record.decode_status) add(std::to_string(status));
  add(HexNumber(record.fluxel_status));
  for (const std::uint32_t length : record.track_length) add(std::to_string(length));
  for (const std::uint32_t length : record.masked_track_length) add(std::to_string(length));
  add(std::to_string(record.fluxel_length));
  // TextOf stops at the end of each field, so a field without a terminator cannot run into the
  // next.
  for (const std::string_view field :
       {TextOf(record.tracks), TextOf(record.masked_tracks), TextOf(record.session_id), TextOf(record.ksn),
        TextOf(record.first_name), TextOf(record.surname), TextOf(record.account_number),
        TextOf(record.expiry_month), TextOf(record.expiry_year), TextOf(record.track[0]), TextOf(record.track[1]),
        TextOf(record.track[2]), TextOf(record.masked_track[0]), TextOf(record.masked_track[1]),
        TextOf(record.masked_track[2]), TextOf(record.fluxel)}) {
    add(field);
  }
  // With separator "|" and kNo the text ends "…|<fluxel>|100"; kYes adds one more "|".
  text += std::to_string(record.status_value);
  if (trailing == TrailingSeparator::kYes) text += separator;
  return text;
}

}  // namespace dravik
