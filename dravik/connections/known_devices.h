#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace dravik {

// One recognised card reader. The capability flags (1 = present) select the fields of
// its card reports.
struct KnownDevice {
  int reserved = 0;
  int product_id = 0;
  std::string name;
  int fluxel_data = 0;
  int encrypted_tracks = 0;
  int masked_tracks = 0;
  int session_id = 0;
  int key_serial_number = 0;
  int sixth_flag = 0;  // has no effect
  int device_serial_number = 0;
};

// The known device table, in its fixed order.
std::span<const KnownDevice> KnownDevices();
// The entry of a product ID; null for a product ID the table does not have.
const KnownDevice* FindKnownDevice(int product_id);
// The entry serial ports map to ("Invalid", product ID 0).
const KnownDevice& InvalidDevice();
// The entry for a Bluetooth LE service identifier: by its last two bytes when its first
// 14 are the readers' base, "Pravex Bluetooth Smart" otherwise.
const KnownDevice& KnownDeviceForService(std::span<const std::uint8_t, 16> service_id,
                                         std::span<const std::uint8_t, 14> service_id_base);

}  // namespace dravik
