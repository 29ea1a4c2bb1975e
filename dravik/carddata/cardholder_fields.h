#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dravik {

// The cardholder's name, account number and expiry as the card data record keeps them.
struct CardholderFields {
  std::string first_name;
  std::string surname;
  std::string account_number;
  std::string expiry_year;   // YY
  std::string expiry_month;  // MM
};

// Takes the name from the name source (a track 1 text; the identification-card rule for encode
// type AAMVA, else the financial rule), the account number and expiry from the account source
// (a track 2 text), and fills what is still missing from the track parser's reading of masked
// track 1.
CardholderFields ExtractCardholderFields(std::string_view name_source, std::string_view account_source,
                                         std::string_view masked_track1, std::uint32_t encode_type);

}  // namespace dravik
