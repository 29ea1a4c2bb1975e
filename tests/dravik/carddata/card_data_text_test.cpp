/*
 * Checks CardDataText, which writes a CardDataRecord as 32 fields joined by a caller's separator,
 * with one more separator at the end in the trailing form. A sample record with a distinct value
 * in every field pins the order and the number formats. An all-zero record shows that empty fields
 * keep their place, and an all-0xFF record bounds the length.
 */
#include "dravik/carddata/card_data_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dravik {
namespace {

// Splits at each occurrence of the separator, which may span several characters; n separators give
// n + 1 fields, and an empty string gives one empty field.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size()) {
    fields.push_back(text.substr(start, at - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

CardDataRecord SampleRecord() {
  CardDataRecord record{};
  record.product_id = 0x119;
  SetText(record.device_serial, "B123456789ABCDEF");
  record.any_error = 1;
  record.encode_type = 0;
  record.decode_status[0] = 0;
  record.decode_status[1] = 1;
  record.decode_status[2] = 2;
  record.fluxel_status = 0x84030201;
  record.track_length[0] = 21;
  record.track_length[1] = 22;
  record.track_length[2] = 23;
  record.masked_track_length[0] = 31;
  record.masked_track_length[1] = 32;
  record.masked_track_length[2] = 33;
  record.fluxel_length = 128;
  SetText(record.tracks, "T1T2T3");
  SetText(record.masked_tracks, "M1M2M3");
  SetText(record.session_id, "0123456789ABCDEF");
  SetText(record.ksn, "FFFF9876543210E00001");
  SetText(record.first_name, "JOHN");
  SetText(record.surname, "DOE");
  SetText(record.account_number, "4111111111111111");
  SetText(record.expiry_month, "12");
  SetText(record.expiry_year, "25");
  SetText(record.track[0], "T1");
  SetText(record.track[1], "T2");
  SetText(record.track[2], "T3");
  SetText(record.masked_track[0], "M1");
  SetText(record.masked_track[1], "M2");
  SetText(record.masked_track[2], "M3");
  SetText(record.fluxel, "ABCDEF");
  record.status_value = 100;
  return record;
}

TEST(CardDataText, HasThirtyTwoFieldsInOrder) {
  const std::string text = CardDataText(SampleRecord(), "|", TrailingSeparator::kNo);
  // Numbers print in two bases: product id 0x119 appears as 119 and fluxel status 0x84030201 as
  // 84030201, so both are hex, while track length 21 and status value 100 print in decimal (hex
  // would give 15 and 64).
  const std::vector<std::string> expected = {
      "119", "B123456789ABCDEF", "1", "0", "0", "1", "2", "84030201", "21", "22", "23", "31", "32", "33", "128",
      "T1T2T3", "M1M2M3", "0123456789ABCDEF", "FFFF9876543210E00001", "JOHN", "DOE", "4111111111111111", "12", "25",
      "T1", "T2", "T3", "M1", "M2", "M3", "ABCDEF", "100"};
  EXPECT_EQ(Split(text, "|"), expected);
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 31);
  EXPECT_NE(text.back(), '|');
}

TEST(CardDataText, TheTrailingFormEndsWithTheSeparator) {
  const std::string without = CardDataText(SampleRecord(), "|", TrailingSeparator::kNo);
  EXPECT_EQ(CardDataText(SampleRecord(), "|", TrailingSeparator::kYes), without + "|");
}

TEST(CardDataText, AnEmptyRecordStillHasEveryField) {
  const std::string text = CardDataText(CardDataRecord{}, ",", TrailingSeparator::kYes);
  // Unset numbers, fluxel status included, print as a single 0, so the hex fields carry no zero
  // padding; the 16 empty text fields between the fifteen leading numbers and the status value
  // still keep their separators.
  EXPECT_EQ(text, "0,,0,0,0,0,0,0,0,0,0,0,0,0,0,,,,,,,,,,,,,,,,,0,");
}

TEST(CardDataText, SeparatorsMayBeLongerThanOneCharacter) {
  const std::string text = CardDataText(SampleRecord(), "::", TrailingSeparator::kNo);
  EXPECT_EQ(Split(text, "::").size(), 32u);
  EXPECT_TRUE(text.starts_with("119::B123456789ABCDEF::1::"));
}

// Every text field full to its last byte and every number at its widest.
TEST(CardDataText, EvenAFullRecordStaysWithinTheDocumentedSize) {
  CardDataRecord record;
  std::fill_n(reinterpret_cast<unsigned char*>(&record), sizeof record, 0xFF);
  // Leaves each array's last byte for the terminator.
  const auto fill = [](auto& field) { SetText(field, std::string(sizeof field - 1, 'X')); };
  fill(record.tracks);
  fill(record.masked_tracks);
  for (auto& track : record.track) fill(track);
  for (auto& track : record.masked_track) fill(track);
  for (auto* field : {&record.fluxel, &record.encode_type_name, &record.fluxel_status_text, &record.session_id,
                      &record.device_serial, &record.ksn, &record.first_name, &record.surname, &record.account_number,
                      &record.expiry_month, &record.expiry_year}) {
    fill(*field);
  }
  // An empty separator measures the fields alone. The trailing form has 32 separators, 31 between
  // fields and one at the end, so a three-character separator adds 96 characters.
  EXPECT_LE(CardDataText(record, "", TrailingSeparator::kYes).size(), kCardDataTextFieldsMaximum);
  EXPECT_EQ(CardDataText(record, "<->", TrailingSeparator::kYes).size(),
            CardDataText(record, "", TrailingSeparator::kYes).size() + 32 * 3);
}

}  // namespace
}  // namespace dravik
