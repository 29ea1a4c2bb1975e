#pragma once

#include <cstdint>

namespace ovitra {

// How the reader is attached; the values are those kept in the settings as INTERFACE_TYPE.
enum class InterfaceType : std::uint8_t {
  Rs232 = 0,  // serial port
  Wedge = 1,  // keyboard wedge through the keyboard driver
  UsbKb = 2,  // USB device through the card reader library
};

}  // namespace ovitra
