/*
 * Decodes one raw card report into a CardDataRecord. ReportReader gives reads that never pass the
 * report's end: single bytes beyond it read as zero and slices come back shorter. ParseCardReport
 * reads the header fields, picks encrypted or plain track offsets, and, only for reports longer
 * than the short maximum, reads masked tracks, session ID, KSN, Fluxel data, serial number,
 * encryption and status values as the capabilities allow. It then fills the text fields, their
 * concatenations and the cardholder fields from ExtractCardholderFields.
 */
#include "dravik/carddata/card_report.h"

#include <algorithm>
#include <array>
#include <string>

#include "dravik/carddata/cardholder_fields.h"
#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Reads a report without ever reaching past its end: bytes beyond it read as absent.
class ReportReader {
public:
  explicit ReportReader(Bytes report) : report_(report) {}

  std::size_t Size() const { return report_.size(); }
  // A byte past the end reads as 0, which a caller cannot tell from a real zero byte.
  std::uint8_t Byte(std::size_t offset) const { return offset < report_.size() ? report_[offset] : 0; }
  // Up to `count` bytes from `offset`, fewer when the report ends first.
  Bytes Slice(std::size_t offset, std::size_t count) const {
    // An offset at or past the end gives an empty span; subspan with an offset beyond the size is
    // undefined.
    if (offset >= report_.size()) return {};
    return report_.subspan(offset, std::min(count, report_.size() - offset));
  }
  // A fixed-size field; the bytes the report lacks stay zero.
  template <std::size_t N>
  std::array<std::uint8_t, N> Field(std::size_t offset) const {
    // Zero-filled first, so bytes the report lacks stay zero.
    std::array<std::uint8_t, N> field{};
    const Bytes bytes = Slice(offset, N);
    std::copy(bytes.begin(), bytes.end(), field.begin());
    return field;
  }

private:
  Bytes report_;
};

// Track bytes as text end at their first NUL, as the reader's C strings do.
std::string_view AsText(Bytes bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Without a NUL, find gives npos and substr keeps the whole slice.
  return text.substr(0, text.find('\0'));
}

}  // namespace

std::string_view CardEncodeTypeName(std::uint32_t encode_type) {
  constexpr std::string_view kNames[] = {"ISO", "AAMVA", "CADL", "BLANK", "OTHER", "UNDETERMINED", "NONE"};
  // Encode type 1 gives "AAMVA"; 7 or more gives an empty name.
  return encode_type < std::size(kNames) ? kNames[encode_type] : std::string_view();
}

std::optional<CardDataRecord> ParseCardReport(Bytes report, const CardReportCapabilities& capabilities,
                                              std::uint32_t product_id) {
  namespace layout = card_report;
  // A report shorter than its header yields no record at all.
  if (report.size() < layout::kHeaderSize) return std::nullopt;
  const ReportReader reader(report);

  // Value-initialised: every field that the capabilities leave unread stays zero or an empty text.
  CardDataRecord record{};
  record.product_id = product_id;
  record.encode_type = reader.Byte(layout::kEncodeType);
  const auto& track_offsets = capabilities.encrypted_tracks ? layout::kEncryptedTrack : layout::kPlainTrack;
  Bytes track_bytes[3];
  Bytes masked_bytes[3];
  for (std::size_t i = 0; i < 3; ++i) {
    record.decode_status[i] = reader.Byte(layout::kDecodeStatus + i);
    record.track_length[i] = reader.Byte(layout::kTrackLength + i);
    // The length is one byte, so at most 255; the slice is shorter when the report ends first.
    track_bytes[i] = reader.Slice(track_offsets[i], record.track_length[i]);
  }

  std::array<std::uint8_t, layout::kSessionIdSize> session_id{};
  std::array<std::uint8_t, layout::kKsnSize> ksn{};
  // In a short report the masked tracks repeat the tracks, and the encryption status and status
  // value stay 0.
  if (report.size() <= layout::kShortReportMaximum) {
    for (std::size_t i = 0; i < 3; ++i) {
      masked_bytes[i] = track_bytes[i];
      record.masked_track_length[i] = record.track_length[i];
    }
  } else {
    // Without this capability a long report leaves the masked lengths 0 and the masked texts
    // empty.
    if (capabilities.masked_tracks) {
      for (std::size_t i = 0; i < 3; ++i) {
        record.masked_track_length[i] = reader.Byte(layout::kMaskedTrackLength + i);
        masked_bytes[i] = reader.Slice(layout::kMaskedTrack[i], record.masked_track_length[i]);
      }
    }
    if (capabilities.session_id) session_id = reader.Field<layout::kSessionIdSize>(layout::kSessionId);
    if (capabilities.ksn) ksn = reader.Field<layout::kKsnSize>(layout::kKsn);
    if (capabilities.fluxel) {
      const auto status = reader.Field<4>(layout::kFluxelStatus);
      // Bytes 01 02 03 04 give 0x04030201.
      record.fluxel_status = static_cast<std::uint32_t>(status[0]) | static_cast<std::uint32_t>(status[1]) << 8 |
                             static_cast<std::uint32_t>(status[2]) << 16 | static_cast<std::uint32_t>(status[3]) << 24;
      record.fluxel_length = reader.Byte(layout::kFluxelLength);
      SetText(record.fluxel_status_text, ToHexUpper(status));
      // The data area holds 128 bytes whatever length the reader claims.
      const Bytes data = reader.Slice(layout::kFluxelData, std::min<std::size_t>(record.fluxel_length, layout::kFluxelDataSize));
      SetText(record.fluxel, ToHexUpper(data));
    }
    if (capabilities.device_serial) {
      SetText(record.device_serial, AsText(reader.Slice(layout::kDeviceSerial, layout::kDeviceSerialSize)));
    }
    record.encryption_status = reader.Byte(layout::kEncryptionStatus) | reader.Byte(layout::kEncryptionStatus + 1) << 8;
    // A report that ends at or before the status byte gets kMissingStatusValue instead of 0.
    record.status_value = report.size() > layout::kStatusValue ? reader.Byte(layout::kStatusValue)
                                                               : layout::kMissingStatusValue;
  }

  // Statuses 2, 3, 0 give (2|3|0) & 1 = 1.
  record.any_error = (record.decode_status[0] | record.decode_status[1] | record.decode_status[2]) & 1;

  std::string tracks;
  std::string masked_tracks;
  std::string track_text[3];
  for (std::size_t i = 0; i < 3; ++i) {
    // Encrypted tracks become uppercase hex of all their bytes, NULs included; plain ones end at
    // their first NUL.
    track_text[i] = capabilities.encrypted_tracks ? ToHexUpper(track_bytes[i]) : std::string(AsText(track_bytes[i]));
    SetText(record.track[i], track_text[i]);
    SetText(record.masked_track[i], AsText(masked_bytes[i]));
    // The concatenations use the texts as stored, each cut to 255 characters, so together they fit
    // the 768-byte fields.
    tracks += TextOf(record.track[i]);
    masked_tracks += TextOf(record.masked_track[i]);
  }
  SetText(record.tracks, tracks);
  SetText(record.masked_tracks, masked_tracks);
  SetText(record.encode_type_name, CardEncodeTypeName(record.encode_type));
  // Always written, so when the capability is absent or the report is short these are the hex of
  // zero bytes, not empty.
  SetText(record.session_id, ToHexUpper(session_id));
  SetText(record.ksn, ToHexUpper(ksn));

  const std::string_view masked_track1 = TextOf(record.masked_track[0]);
  // With Fluxel the fields come from masked tracks 1 and 2, otherwise from the track texts (hex
  // for encrypting readers); the third argument is masked track 1 either way.
  const CardholderFields cardholder = ExtractCardholderFields(
      capabilities.fluxel ? masked_track1 : std::string_view(track_text[0]),
      capabilities.fluxel ? TextOf(record.masked_track[1]) : std::string_view(track_text[1]), masked_track1,
      record.encode_type);
  SetText(record.first_name, cardholder.first_name);
  SetText(record.surname, cardholder.surname);
  SetText(record.account_number, cardholder.account_number);
  SetText(record.expiry_month, cardholder.expiry_month);
  SetText(record.expiry_year, cardholder.expiry_year);
  return record;
}

}  // namespace dravik
