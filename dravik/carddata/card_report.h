#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dravik/carddata/card_data_record.h"

namespace dravik {

// Which optional fields a reader's card reports carry (the capability flags of its known device
// table entry). Encrypting readers also place tracks 2 and 3 at other offsets.
struct CardReportCapabilities {
  bool fluxel = false;
  bool encrypted_tracks = false;
  bool masked_tracks = false;
  bool session_id = false;
  bool ksn = false;
  bool device_serial = false;

  static constexpr CardReportCapabilities All() { return {true, true, true, true, true, true}; }
};

// Byte positions of a card report, counted from its report ID.
namespace card_report {
inline constexpr std::size_t kDecodeStatus = 1;  // tracks 1-3, one byte each
inline constexpr std::size_t kTrackLength = 4;   // tracks 1-3, one byte each
inline constexpr std::size_t kEncodeType = 7;
inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kEncryptedTrack[3] = {8, 120, 232};
inline constexpr std::size_t kPlainTrack[3] = {8, 118, 228};
inline constexpr std::size_t kTrackWidth = 112;
// Reports of this size or less hold only the header and the three tracks.
inline constexpr std::size_t kShortReportMaximum = 338;
inline constexpr std::size_t kFluxelStatus = 345;  // 4 bytes
inline constexpr std::size_t kFluxelLength = 349;
inline constexpr std::size_t kFluxelData = 350;
inline constexpr std::size_t kFluxelDataSize = 128;
inline constexpr std::size_t kDeviceSerial = 478;
inline constexpr std::size_t kDeviceSerialSize = 16;
inline constexpr std::size_t kEncryptionStatus = 494;  // 2 bytes, little-endian
inline constexpr std::size_t kKsn = 496;
inline constexpr std::size_t kKsnSize = 10;
inline constexpr std::size_t kMaskedTrackLength = 506;  // tracks 1-3, one byte each
inline constexpr std::size_t kMaskedTrack[3] = {509, 621, 733};
inline constexpr std::size_t kSessionId = 845;
inline constexpr std::size_t kSessionIdSize = 8;
inline constexpr std::size_t kStatusValue = 931;
// The status value of a full report that ends before its status byte.
inline constexpr std::uint32_t kMissingStatusValue = 100;
}  // namespace card_report

// The name of a card encode type: "ISO", "AAMVA", "CADL", "BLANK", "OTHER", "UNDETERMINED",
// "NONE"; empty for any other value.
std::string_view CardEncodeTypeName(std::uint32_t encode_type);

// Parses one card report into a card data record for a reader with the given capabilities and
// product ID. Fields that the report ends before are left empty (zero); nothing is read past
// the report. None when the report is too short to hold its header.
std::optional<CardDataRecord> ParseCardReport(std::span<const std::uint8_t> report,
                                              const CardReportCapabilities& capabilities, std::uint32_t product_id);

}  // namespace dravik
