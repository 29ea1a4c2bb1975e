/*
 * Holds the fixed table of recognised card readers and looks entries up by product ID or by
 * Bluetooth LE service identifier. The table is a function-local static built on first use, and
 * every lookup reads it, so the pointers and references handed out stay valid for the rest of the
 * process. FindKnownDevice is a linear scan that returns the first entry with a matching product
 * ID.
 */
#include "dravik/connections/known_devices.h"

#include <algorithm>

namespace dravik {
namespace {

// One flag sets fluxel data, encrypted and masked tracks, session ID, key serial number and device
// serial number together, each to 1 or 0; reserved and the sixth flag are always 0.
KnownDevice Entry(int product_id, const char* name, bool flags) {
  const int f = flags ? 1 : 0;
  return KnownDevice{0, product_id, name, f, f, f, f, f, 0, f};
}

const std::array<KnownDevice, 19>& Table() {
  static const std::array<KnownDevice, 19> table{
      Entry(0x11, "Wardel V4/V5 Swipe", true),
      Entry(0x13, "Wardel Insert", true),
      Entry(0x01, "Standard Swipe in Keyboard Mode", false),
      Entry(0x02, "Standard Swipe", false),
      Entry(0x03, "Standard Insert", false),
      Entry(0x17, "Pravex Bluetooth Smart in Keyboard Mode", false),
      Entry(0x18, "Pravex Bluetooth Smart", true),
      Entry(0x19, "Ombrix", true),
      Entry(0x119, "Ombrix Bluetooth Smart", true),
      Entry(0x2251, "Chekra", true),
      Entry(0x12, "Wardel Boot Loader Mode", true),
      Entry(0x5357, "ODM(I) Boot Loader Mode", true),
      Entry(0x14, "Wardel Wireless Reader", true),
      Entry(0x1A, "Ombrix OEM", true),
      Entry(0x1C, "tKesper", true),
      Entry(0x1D, "Feltra", true),
      Entry(0x1E, "Tolmar", true),
      Entry(0x00, "Invalid", false),
      Entry(0x11C, "tKesper Bluetooth Smart", true),
  };
  return table;
}

}  // namespace

std::span<const KnownDevice> KnownDevices() { return Table(); }

const KnownDevice* FindKnownDevice(int product_id) {
  for (const KnownDevice& device : Table())
    if (device.product_id == product_id) return &device;
  return nullptr;
}

// Product ID 0x00 is in the table, so this dereference always finds the "Invalid" entry.
const KnownDevice& InvalidDevice() { return *FindKnownDevice(0x00); }

const KnownDevice& KnownDeviceForService(std::span<const std::uint8_t, 16> service_id,
                                         std::span<const std::uint8_t, 14> service_id_base) {
  const KnownDevice& pravex = *FindKnownDevice(0x18);
  // A service ID whose first 14 bytes differ from the base maps to Pravex Bluetooth Smart (0x18).
  if (!std::equal(service_id_base.begin(), service_id_base.end(), service_id.begin())) return pravex;
  if (service_id[14] != 0x01) return pravex;
  // The base matched and byte 14 is 0x01: byte 15 of 0x03 gives 0x119 and 0x04 gives 0x11C, while
  // any other value, 0x02 included, gives Pravex.
  switch (service_id[15]) {
    case 0x03: return *FindKnownDevice(0x119);
    case 0x04: return *FindKnownDevice(0x11C);
    default: return pravex;
  }
}

}  // namespace dravik
