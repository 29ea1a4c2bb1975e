// The Dravus family beyond open, close and send: state queries of the plain family's device
// and card data copied into buffers the caller supplies.
#include <cstring>
#include <string>

#include "dravik/api/session_internals.h"
#include "dravik/carddata/card_data_getters.h"
#include "dravik/carddata/card_data_text.h"
#include "dravik/include/dravik.h"

namespace dravik {
namespace {

// The result of a buffer getter without card data.
constexpr int kNoCardData = kResultNoData;

// One record field with its terminator into the caller's buffer, its length into *length.
int CopyField(CardDataGetter getter, char* buffer, int* length) {
  // The checks run in order: null buffer or length gives kResultBadArgument, no ready card gives
  // kNoCardData, and a throw gives kResultTransferFailed. Nothing is written to the buffer in any
  // of these cases.
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    if (buffer == nullptr || length == nullptr) return static_cast<int>(kResultBadArgument);
    const auto record = ReadyCardData();
    if (!record) return kNoCardData;
    // Record fields are bounded (768 bytes for the concatenations, 256 for the others), so the
    // text and its terminator fit the buffer the caller is told to supply.
    const std::string text = CardDataGetterText(*record, getter);
    // The terminator is copied along with the text, but *length counts only the text. For example,
    // "4111" writes 5 bytes and sets *length to 4.
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    *length = static_cast<int>(text.size());
    return static_cast<int>(kResultOk);
  });
}

}  // namespace
}  // namespace dravik

using namespace dravik;

extern "C" {

// Returns the global receiver's device state and also writes it through state when that is not
// null. A throw yields 0 and leaves *state alone.
DRAVIK_API int DRAVIK_CALL DravusGetDeviceState(int* state) {
  return Guarded(0, [state] {
    const int value = GlobalReceiver().DeviceState();
    if (state != nullptr) *state = value;
    return value;
  });
}

// Same as the device state query, for the card data state. A value of 1 is the state in which
// ReadyCardData hands out the record.
DRAVIK_API int DRAVIK_CALL DravusGetCardDataState(int* state) {
  return Guarded(0, [state] {
    const int value = GlobalReceiver().CardDataState();
    if (state != nullptr) *state = value;
    return value;
  });
}

// Returns the caller's own pointer, not a status. With no device the value is 0. Product ID 0x119
// is reported as 0x19, the same mapping GetProductID uses. If something throws, the pointer comes
// back without being written.
DRAVIK_API int* DRAVIK_CALL DravusGetPID(int* product_id) {
  return Guarded(product_id, [product_id] {
    const auto device = CurrentDevice();
    int value = device ? device->ProductId() : 0;
    if (value == 0x119) value = 0x19;
    if (product_id != nullptr) *product_id = value;
    return product_id;
  });
}

// A null record is refused before the card state is checked. The byte copy relies on the offset
// checks in the card data exports.
DRAVIK_API int DRAVIK_CALL DravusGetCardData(DravikCardData* record) {
  return Guarded(static_cast<int>(kResultTransferFailed), [record] {
    if (record == nullptr) return static_cast<int>(kResultBadArgument);
    const auto ready = ReadyCardData();
    if (!ready) return kNoCardData;
    std::memcpy(record, &*ready, sizeof *ready);
    return static_cast<int>(kResultOk);
  });
}

// Joins the fields with the caller's separator plus a trailing one. No length is reported back, so
// the buffer must hold the whole joined text and its terminator.
DRAVIK_API int DRAVIK_CALL DravusGetCardDataStr(char* buffer, const char* separator) {
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    if (buffer == nullptr || separator == nullptr) return static_cast<int>(kResultBadArgument);
    const auto record = ReadyCardData();
    if (!record) return kNoCardData;
    const std::string text = CardDataText(*record, separator, TrailingSeparator::kYes);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(kResultOk);
  });
}

// Every buffer getter below differs only in the CardDataGetter it passes to CopyField.
DRAVIK_API int DRAVIK_CALL DravusGetMaskedTracks(char* buffer, int* length) {
  return CopyField(CardDataGetter::kMaskedTracks, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack1(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack1, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack2(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack2, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack3(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack3, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack1Masked(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack1Masked, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack2Masked(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack2Masked, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetTrack3Masked(char* buffer, int* length) {
  return CopyField(CardDataGetter::kTrack3Masked, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetFluxel(char* buffer, int* length) {
  return CopyField(CardDataGetter::kFluxel, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetFluxelStatus(char* buffer, int* length) {
  return CopyField(CardDataGetter::kFluxelStatus, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetDeviceSerial(char* buffer, int* length) {
  return CopyField(CardDataGetter::kDeviceSerial, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetSessionID(char* buffer, int* length) {
  return CopyField(CardDataGetter::kSessionId, buffer, length);
}
DRAVIK_API int DRAVIK_CALL DravusGetKSN(char* buffer, int* length) {
  return CopyField(CardDataGetter::kKsn, buffer, length);
}

}  // extern "C"
