#pragma once

#include <cstdint>
#include <string>

#include "dravik/carddata/card_data_record.h"

namespace dravik {

// The texts the card data getters return, one per exported getter. The exports check that card
// data is ready, copy the record and hand the copy here.
enum class CardDataGetter {
  kMaskedTracks,        // GetMaskedTracks
  kTrack1,              // GetTrack1
  kTrack2,              // GetTrack2
  kTrack3,              // GetTrack3
  kTrack1Masked,        // GetTrack1Masked
  kTrack2Masked,        // GetTrack2Masked
  kTrack3Masked,        // GetTrack3Masked
  kFluxel,              // GetFluxel
  kFluxelStatus,        // GetFluxelStatus
  kSessionId,           // GetSessionID
  kKsn,                 // GetKSN
  kDeviceSerial,        // the record's serial number, for the buffer getters of the Dravus family
  kPan,                 // GetPAN
  kCardIin,             // GetCardIIN: the first 6 characters of the account number, or empty
  kCardLast4,           // GetCardLast4: the last 4 characters of the account number, or empty
  kTrackDecodeStatus,   // GetTrackDecodeStatus: "%02x%02x%02x"
  kTrack1DecodeStatus,  // GetTrack1DecodeStatus: "%d"
  kTrack2DecodeStatus,  // GetTrack2DecodeStatus
  kTrack3DecodeStatus,  // GetTrack3DecodeStatus
  kEncodeType,          // GetEncodeType: "%d"
  kEncryptionStatus,    // GetEncryptionStatus: "%04x"
  // These parse the record's masked tracks with its encode type on every call; empty when no
  // rule accepts the tracks.
  kCardName,         // GetCardName
  kFirstName,        // GetFirstName
  kLastName,         // GetLastName
  kMiddleName,       // GetMiddleName: middle initial and suffix
  kCardServiceCode,  // GetCardServiceCode
  kExpDate,          // GetCardExpDate, GetExpDate: YYMM
  kExpDateMonth,     // GetExpDateMonth
  kExpDateYear,      // GetExpDateYear
};

std::string CardDataGetterText(const CardDataRecord& record, CardDataGetter getter);

// GetCardPANLength, GetPANLength.
std::uint32_t PanLength(const CardDataRecord& record);

}  // namespace dravik
