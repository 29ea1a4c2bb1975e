#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/api/local_delegate.h"
#include "dravik/carddata/card_data_record.h"
#include "dravik/include/dravik.h"
#include "dravik/protocols/wardel.h"

namespace dravik {

// The plain family's current device; null when none is open.
std::shared_ptr<Wardel> CurrentDevice();
// The plain family's receiver, attached to the current device while one is open.
LocalDelegate& GlobalReceiver();

// An open handle of the Ex family: its device and its receiver.
struct OpenHandle {
  std::shared_ptr<Wardel> device;
  std::shared_ptr<LocalDelegate> receiver;
};
// None for a null handle or one that is not open.
std::optional<OpenHandle> FindOpenHandle(DravikHandle handle);

// A copy of the current device's card data record while its card data is ready (card data
// state 1); none without a device or card data.
std::optional<CardDataRecord> ReadyCardData();

// SendCommand: a plain exchange whose response replaces the returned-string ring (a refused
// busy exchange leaves the ring to the running one). The exchange's result goes to *result.
const char* PlainSend(std::string_view command, int* result = nullptr);

// The notification queue of a handle's receiver (null: the plain family's), oldest first.
// The transaction exports read it; tests look at it directly.
std::vector<std::string> QueuedNotifications(DravikHandle handle);

// Runs an export body; any exception becomes the fallback result, so none crosses the C boundary.
template <typename R, typename F>
R Guarded(R fallback, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return fallback;
  }
}

template <typename F>
void Guarded(F&& body) noexcept {
  try {
    body();
  } catch (...) {
  }
}

inline const char* EmptyText() { return ""; }

}  // namespace dravik
