#pragma once

#include <array>
#include <cstdint>

namespace dravik {

// The USB vendor ID of the supported readers. Dravox.INI may override it:
//   [READERS]
//   VENDORID=0x3E7A
inline constexpr std::uint16_t kDefaultReaderVendorId = 0x3E7A;

// The first 14 bytes shared by the Bluetooth LE service identifiers of the supported
// readers (as stored in a kind 36 description); the last two bytes tell the reader:
// 01 02 Pravex, 01 03 Ombrix, 01 04 tKesper. Dravox.INI may override it with 28 hex digits:
//   [READERS]
//   SERVICEIDBASE=5D6B1C709A3E4F218B470C2E9A31
inline constexpr std::array<std::uint8_t, 14> kDefaultReaderServiceIdBase{
    0x5D, 0x6B, 0x1C, 0x70, 0x9A, 0x3E, 0x4F, 0x21, 0x8B, 0x47, 0x0C, 0x2E, 0x9A, 0x31};

}  // namespace dravik
