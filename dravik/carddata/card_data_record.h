#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace dravik {

// The fixed record of one card read. Applications receive byte copies of it, so its layout is
// part of the library's interface: 5952 bytes, NUL-terminated 8-bit texts, 32-bit little-endian
// numbers, no padding.
struct CardDataRecord {
  static constexpr std::size_t kTextSize = 256;
  static constexpr std::size_t kConcatenationSize = 768;

  char tracks[kConcatenationSize];         // the three track texts concatenated
  char masked_tracks[kConcatenationSize];  // the three masked track texts concatenated
  char track[3][kTextSize];                // track 1-3 text (uppercase hex for encrypting readers)
  char masked_track[3][kTextSize];
  char fluxel[kTextSize];               // Fluxel data, uppercase hex
  char encode_type_name[kTextSize];     // "ISO", "AAMVA", ...
  char fluxel_status_text[kTextSize];   // uppercase hex of the 4 status bytes
  char session_id[kTextSize];           // uppercase hex of the 8 bytes
  char device_serial[kTextSize];        // the reader's 16 serial number characters
  char ksn[kTextSize];                  // key serial number, uppercase hex of the 10 bytes
  char first_name[kTextSize];
  char surname[kTextSize];
  char account_number[kTextSize];
  char expiry_month[kTextSize];  // 2 characters
  char expiry_year[kTextSize];   // 2 characters
  std::uint32_t product_id;
  std::uint32_t fluxel_length;
  std::uint32_t fluxel_status;  // the 4 status bytes read as a little-endian integer
  std::uint32_t track_length[3];
  std::uint32_t masked_track_length[3];
  std::uint32_t encode_type;
  std::uint32_t decode_status[3];
  std::uint32_t any_error;     // 1 when bit 0 of any decode status is set
  std::uint32_t status_value;  // report byte 931; 100 when the report ends before it, 0 for a short report
  std::uint32_t encryption_status;
};

// Numbers are copied out as they lie in memory; the record is little-endian by definition.
static_assert(std::endian::native == std::endian::little, "the card data record needs a little-endian target");
static_assert(std::is_standard_layout_v<CardDataRecord> && std::is_trivially_copyable_v<CardDataRecord>);
static_assert(sizeof(CardDataRecord) == 5952);
static_assert(offsetof(CardDataRecord, tracks) == 0);
static_assert(offsetof(CardDataRecord, masked_tracks) == 768);
static_assert(offsetof(CardDataRecord, track) == 1536);
static_assert(offsetof(CardDataRecord, masked_track) == 2304);
static_assert(offsetof(CardDataRecord, fluxel) == 3072);
static_assert(offsetof(CardDataRecord, encode_type_name) == 3328);
static_assert(offsetof(CardDataRecord, fluxel_status_text) == 3584);
static_assert(offsetof(CardDataRecord, session_id) == 3840);
static_assert(offsetof(CardDataRecord, device_serial) == 4096);
static_assert(offsetof(CardDataRecord, ksn) == 4352);
static_assert(offsetof(CardDataRecord, first_name) == 4608);
static_assert(offsetof(CardDataRecord, surname) == 4864);
static_assert(offsetof(CardDataRecord, account_number) == 5120);
static_assert(offsetof(CardDataRecord, expiry_month) == 5376);
static_assert(offsetof(CardDataRecord, expiry_year) == 5632);
static_assert(offsetof(CardDataRecord, product_id) == 5888);
static_assert(offsetof(CardDataRecord, fluxel_length) == 5892);
static_assert(offsetof(CardDataRecord, fluxel_status) == 5896);
static_assert(offsetof(CardDataRecord, track_length) == 5900);
static_assert(offsetof(CardDataRecord, masked_track_length) == 5912);
static_assert(offsetof(CardDataRecord, encode_type) == 5924);
static_assert(offsetof(CardDataRecord, decode_status) == 5928);
static_assert(offsetof(CardDataRecord, any_error) == 5940);
static_assert(offsetof(CardDataRecord, status_value) == 5944);
static_assert(offsetof(CardDataRecord, encryption_status) == 5948);

// Copies the text into a record field, cut to the field so that its terminator always fits;
// the rest of the field is zeroed.
template <std::size_t N>
void SetText(char (&field)[N], std::string_view text) {
  const std::size_t length = text.size() < N ? text.size() : N - 1;
  for (std::size_t i = 0; i < N; ++i) field[i] = i < length ? text[i] : '\0';
}

// The text of a record field, never reading past the field even when it lacks a terminator.
template <std::size_t N>
std::string_view TextOf(const char (&field)[N]) {
  std::size_t length = 0;
  while (length < N && field[length] != '\0') ++length;
  return {field, length};
}

}  // namespace dravik
