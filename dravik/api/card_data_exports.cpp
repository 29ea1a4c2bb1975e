// The card data exports: the plain family's getters on the current device and the Ex family's
// card data of a handle. Every getter copies the whole record first and works on the copy.
#include <cstddef>
#include <cstring>

#include "dravik/api/session_internals.h"
#include "dravik/api/string_ring.h"
#include "dravik/carddata/card_data_getters.h"
#include "dravik/carddata/card_data_text.h"
#include "dravik/include/dravik.h"

namespace dravik {

// The public record is the library's record, byte for byte.
static_assert(sizeof(DravikCardData) == sizeof(CardDataRecord));
// Each listed field must sit at the same offset in both structs. With the size check above, this
// is what lets GetCardDataStructureEx and DravusGetCardData memcpy a CardDataRecord straight into
// a caller's DravikCardData. Reordering a field in either struct stops the build. A field added to
// both structs but not listed here is covered only by the size check.
#define DRAVIK_SAME_OFFSET(field) static_assert(offsetof(DravikCardData, field) == offsetof(CardDataRecord, field))
DRAVIK_SAME_OFFSET(tracks);
DRAVIK_SAME_OFFSET(masked_tracks);
DRAVIK_SAME_OFFSET(track);
DRAVIK_SAME_OFFSET(masked_track);
DRAVIK_SAME_OFFSET(fluxel);
DRAVIK_SAME_OFFSET(encode_type_name);
DRAVIK_SAME_OFFSET(fluxel_status_text);
DRAVIK_SAME_OFFSET(session_id);
DRAVIK_SAME_OFFSET(device_serial);
DRAVIK_SAME_OFFSET(ksn);
DRAVIK_SAME_OFFSET(first_name);
DRAVIK_SAME_OFFSET(surname);
DRAVIK_SAME_OFFSET(account_number);
DRAVIK_SAME_OFFSET(expiry_month);
DRAVIK_SAME_OFFSET(expiry_year);
DRAVIK_SAME_OFFSET(product_id);
DRAVIK_SAME_OFFSET(fluxel_length);
DRAVIK_SAME_OFFSET(fluxel_status);
DRAVIK_SAME_OFFSET(track_length);
DRAVIK_SAME_OFFSET(masked_track_length);
DRAVIK_SAME_OFFSET(encode_type);
DRAVIK_SAME_OFFSET(decode_status);
DRAVIK_SAME_OFFSET(any_error);
DRAVIK_SAME_OFFSET(status_value);
DRAVIK_SAME_OFFSET(encryption_status);
#undef DRAVIK_SAME_OFFSET

// Gives the current device's record only when a device is open and the global receiver's card data
// state is 1. With no device, or with the state at 0 (OpenPlain and ClearCardData set it there),
// it gives nullopt. Every plain getter and the Dravus buffer getters treat that as having no card.
std::optional<CardDataRecord> ReadyCardData() {
  const auto device = CurrentDevice();
  if (!device || GlobalReceiver().CardDataState() != 1) return std::nullopt;
  return device->CardData();
}

namespace {

// Renders one field of the ready record as text and copies it into the shared ReturnedStrings
// ring, so the pointer handed out points into that ring. Without a ready card, or when Guarded
// catches a throw, it gives EmptyText instead.
const char* GetterText(CardDataGetter getter) {
  return Guarded(EmptyText(), [getter] {
    const auto record = ReadyCardData();
    return record ? ReturnedStrings().Copy(CardDataGetterText(*record, getter)) : EmptyText();
  });
}

// Shared by GetCardPANLength and GetPANLength, so both names always give the same number; 0 means
// no ready card.
int PanLengthOfReadyCard() {
  return Guarded(0, [] {
    const auto record = ReadyCardData();
    return record ? static_cast<int>(PanLength(*record)) : 0;
  });
}

}  // namespace
}  // namespace dravik

using namespace dravik;

extern "C" {

// Each text getter below differs only in the CardDataGetter it names, so a new field needs a
// getter value and one line here.
DRAVIK_API const char* DRAVIK_CALL GetMaskedTracks(void) { return GetterText(CardDataGetter::kMaskedTracks); }
DRAVIK_API const char* DRAVIK_CALL GetTrack1(void) { return GetterText(CardDataGetter::kTrack1); }
DRAVIK_API const char* DRAVIK_CALL GetTrack2(void) { return GetterText(CardDataGetter::kTrack2); }
DRAVIK_API const char* DRAVIK_CALL GetTrack3(void) { return GetterText(CardDataGetter::kTrack3); }
DRAVIK_API const char* DRAVIK_CALL GetTrack1Masked(void) { return GetterText(CardDataGetter::kTrack1Masked); }
DRAVIK_API const char* DRAVIK_CALL GetTrack2Masked(void) { return GetterText(CardDataGetter::kTrack2Masked); }
DRAVIK_API const char* DRAVIK_CALL GetTrack3Masked(void) { return GetterText(CardDataGetter::kTrack3Masked); }
DRAVIK_API const char* DRAVIK_CALL GetFluxel(void) { return GetterText(CardDataGetter::kFluxel); }
DRAVIK_API const char* DRAVIK_CALL GetFluxelStatus(void) { return GetterText(CardDataGetter::kFluxelStatus); }

// Reads the numeric field from the record rather than going through the text getters; 0 when no
// card is ready.
DRAVIK_API int DRAVIK_CALL GetFluxelLength(void) {
  return Guarded(0, [] {
    const auto record = ReadyCardData();
    return record ? static_cast<int>(record->fluxel_length) : 0;
  });
}

DRAVIK_API const char* DRAVIK_CALL GetSessionID(void) { return GetterText(CardDataGetter::kSessionId); }
DRAVIK_API const char* DRAVIK_CALL GetKSN(void) { return GetterText(CardDataGetter::kKsn); }
DRAVIK_API const char* DRAVIK_CALL GetPAN(void) { return GetterText(CardDataGetter::kPan); }
DRAVIK_API int DRAVIK_CALL GetCardPANLength(void) { return PanLengthOfReadyCard(); }
DRAVIK_API int DRAVIK_CALL GetPANLength(void) { return PanLengthOfReadyCard(); }
DRAVIK_API const char* DRAVIK_CALL GetCardIIN(void) { return GetterText(CardDataGetter::kCardIin); }
DRAVIK_API const char* DRAVIK_CALL GetCardLast4(void) { return GetterText(CardDataGetter::kCardLast4); }
DRAVIK_API const char* DRAVIK_CALL GetTrackDecodeStatus(void) { return GetterText(CardDataGetter::kTrackDecodeStatus); }
DRAVIK_API const char* DRAVIK_CALL GetTrack1DecodeStatus(void) {
  return GetterText(CardDataGetter::kTrack1DecodeStatus);
}
DRAVIK_API const char* DRAVIK_CALL GetTrack2DecodeStatus(void) {
  return GetterText(CardDataGetter::kTrack2DecodeStatus);
}
DRAVIK_API const char* DRAVIK_CALL GetTrack3DecodeStatus(void) {
  return GetterText(CardDataGetter::kTrack3DecodeStatus);
}
DRAVIK_API const char* DRAVIK_CALL GetEncodeType(void) { return GetterText(CardDataGetter::kEncodeType); }
DRAVIK_API const char* DRAVIK_CALL GetEncryptionStatus(void) { return GetterText(CardDataGetter::kEncryptionStatus); }
DRAVIK_API const char* DRAVIK_CALL GetCardName(void) { return GetterText(CardDataGetter::kCardName); }
DRAVIK_API const char* DRAVIK_CALL GetFirstName(void) { return GetterText(CardDataGetter::kFirstName); }
DRAVIK_API const char* DRAVIK_CALL GetLastName(void) { return GetterText(CardDataGetter::kLastName); }
DRAVIK_API const char* DRAVIK_CALL GetMiddleName(void) { return GetterText(CardDataGetter::kMiddleName); }
DRAVIK_API const char* DRAVIK_CALL GetCardServiceCode(void) { return GetterText(CardDataGetter::kCardServiceCode); }
// GetCardExpDate and GetExpDate name the same getter and return the same text.
DRAVIK_API const char* DRAVIK_CALL GetCardExpDate(void) { return GetterText(CardDataGetter::kExpDate); }
DRAVIK_API const char* DRAVIK_CALL GetExpDate(void) { return GetterText(CardDataGetter::kExpDate); }
DRAVIK_API const char* DRAVIK_CALL GetExpDateMonth(void) { return GetterText(CardDataGetter::kExpDateMonth); }
DRAVIK_API const char* DRAVIK_CALL GetExpDateYear(void) { return GetterText(CardDataGetter::kExpDateYear); }

// Joins every field with "|" and a trailing separator. The result goes into CardDataTextBuffer
// rather than the ring, and GetTLVPayload and ClearCardData write to that same buffer.
DRAVIK_API const char* DRAVIK_CALL GetCardData(void) {
  return Guarded(EmptyText(), [] {
    const auto record = ReadyCardData();
    if (!record) return EmptyText();
    return CardDataTextBuffer().ReplaceAll(CardDataText(*record, "|", TrailingSeparator::kYes));
  });
}

// Unlike the plain family, this does not check the card data state: a handle that is open always
// yields its device's current record. Its text goes into that handle receiver's own string store.
// An unknown handle gives EmptyText.
DRAVIK_API const char* DRAVIK_CALL GetCardDataEx(DravikHandle handle) {
  return Guarded(EmptyText(), [handle] {
    const auto open = FindOpenHandle(handle);
    if (!open) return EmptyText();
    return open->receiver->Strings().Copy(open->device->CardDataText("|"));
  });
}

// The checks run in order: an unknown handle gives kResultMalformed before a null record is looked
// at, a null record gives kResultBadArgument, and a throw gives kResultTransferFailed.
DRAVIK_API int DRAVIK_CALL GetCardDataStructureEx(DravikHandle handle, DravikCardData* record) {
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    const auto open = FindOpenHandle(handle);
    if (!open) return static_cast<int>(kResultMalformed);
    if (record == nullptr) return static_cast<int>(kResultBadArgument);
    // The record is copied whole into a local first and then byte-copied out; the offset checks at
    // the top of this file are what make that byte copy match the public layout.
    const CardDataRecord copy = open->device->CardData();
    std::memcpy(record, &copy, sizeof copy);
    return static_cast<int>(kResultOk);
  });
}

}  // extern "C"
