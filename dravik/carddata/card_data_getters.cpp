/*
 * Produces the text of each card data getter from a record copy, reading the record only and
 * keeping no state. Plain fields come out through TextOf, the IIN and last four are slices of the
 * account number, and statuses are printed as hex or decimal. Name, service code and expiry fields
 * come from parsing the masked tracks 1-3 with the record's encode type again on each call.
 */
#include "dravik/carddata/card_data_getters.h"

#include <cstdio>
#include <string_view>

#include "dravik/carddata/track_fields.h"
#include "dravik/carddata/track_parser.h"

namespace dravik {
namespace {

// Output is cut at 31 characters; the formats used here print at most 24 (three 32-bit values in
// hex).
std::string Formatted(const char* format, auto... values) {
  char text[32];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Each call runs the whole track parse; kMiddleName calls it once and reads two fields from the
// result.
TrackFields ParsedFields(const CardDataRecord& record) {
  return ParseTracks(TextOf(record.masked_track[0]), TextOf(record.masked_track[1]), TextOf(record.masked_track[2]),
                     record.encode_type);
}

std::string ParsedField(const CardDataRecord& record, std::string_view name) { return ParsedFields(record).Get(name); }

}  // namespace

std::string CardDataGetterText(const CardDataRecord& record, CardDataGetter getter) {
  // Read once for the three account-number getters below.
  const std::string_view pan = TextOf(record.account_number);
  switch (getter) {
    case CardDataGetter::kMaskedTracks: return std::string(TextOf(record.masked_tracks));
    case CardDataGetter::kTrack1: return std::string(TextOf(record.track[0]));
    case CardDataGetter::kTrack2: return std::string(TextOf(record.track[1]));
    case CardDataGetter::kTrack3: return std::string(TextOf(record.track[2]));
    case CardDataGetter::kTrack1Masked: return std::string(TextOf(record.masked_track[0]));
    case CardDataGetter::kTrack2Masked: return std::string(TextOf(record.masked_track[1]));
    case CardDataGetter::kTrack3Masked: return std::string(TextOf(record.masked_track[2]));
    case CardDataGetter::kFluxel: return std::string(TextOf(record.fluxel));
    case CardDataGetter::kFluxelStatus: return std::string(TextOf(record.fluxel_status_text));
    case CardDataGetter::kSessionId: return std::string(TextOf(record.session_id));
    case CardDataGetter::kKsn: return std::string(TextOf(record.ksn));
    case CardDataGetter::kDeviceSerial: return std::string(TextOf(record.device_serial));
    case CardDataGetter::kPan: return std::string(pan);
    // A number shorter than 6 gives empty rather than a partial prefix; "4111111111111111" gives
    // "411111", and the next case gives "1111".
    case CardDataGetter::kCardIin: return pan.size() < 6 ? std::string() : std::string(pan.substr(0, 6));
    case CardDataGetter::kCardLast4: return pan.size() < 4 ? std::string() : std::string(pan.substr(pan.size() - 4));
    case CardDataGetter::kTrackDecodeStatus:
      // Each status takes at least two hex digits: statuses 0, 1, 0 give "000100".
      return Formatted("%02x%02x%02x", record.decode_status[0], record.decode_status[1], record.decode_status[2]);
    case CardDataGetter::kTrack1DecodeStatus: return std::to_string(record.decode_status[0]);
    case CardDataGetter::kTrack2DecodeStatus: return std::to_string(record.decode_status[1]);
    case CardDataGetter::kTrack3DecodeStatus: return std::to_string(record.decode_status[2]);
    case CardDataGetter::kEncodeType: return std::to_string(record.encode_type);
    case CardDataGetter::kEncryptionStatus: return Formatted("%04x", record.encryption_status);
    case CardDataGetter::kCardName: return ParsedField(record, "Name");
    case CardDataGetter::kFirstName: return ParsedField(record, "FirstName");
    case CardDataGetter::kLastName: return ParsedField(record, "Surname");
    case CardDataGetter::kMiddleName: {
      const TrackFields fields = ParsedFields(record);
      const std::string initial = fields.Get("MiddleInitial");
      const std::string suffix = fields.Get("Suffix");
      // The space appears only when both parts exist: "J" and "JR" give "J JR", "J" alone gives
      // "J".
      return !initial.empty() && !suffix.empty() ? initial + " " + suffix : initial + suffix;
    }
    case CardDataGetter::kCardServiceCode: return ParsedField(record, "ServiceCode");
    case CardDataGetter::kExpDate: return ParsedField(record, "ExpirationDate");
    case CardDataGetter::kExpDateMonth: {
      const std::string expiry = ParsedField(record, "ExpirationDate");
      // The size check keeps substr from throwing on a text shorter than 2; from YYMM "2712" it
      // takes "12".
      return expiry.size() < 2 ? std::string() : expiry.substr(2, 4);
    }
    // substr(0, 2) of an empty text is empty, so no check is needed here.
    case CardDataGetter::kExpDateYear: return ParsedField(record, "ExpirationDate").substr(0, 2);
  }
  // Reached only for a value outside the enumeration.
  return {};
}

// Counts up to the first NUL, or 256 when the field has none.
std::uint32_t PanLength(const CardDataRecord& record) {
  return static_cast<std::uint32_t>(TextOf(record.account_number).size());
}

}  // namespace dravik
