#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dravik {

// A serial connection text: an optional "SERIAL://" prefix, then KEY=VALUE pairs separated
// by "," (PORT, BAUDRATE, PARITY, DATABITS, STOPBITS, STARTINGBYTE, ENDINGBYTE, CRCMODE,
// FORMAT). Keys and values ignore letter case, except a device path given as PORT.
struct SerialConnectionText {
  int com_number = 0;          // PORT=COMn
  std::string device_path;     // PORT=/dev/...
  std::uint32_t baud_rate = 115200;
  std::string parity;          // validated only: the line always runs without parity
  std::string data_bits;       // read only: the line always uses 8 data bits
  std::string stop_bits;       // validated only: the line always uses 1 stop bit
  std::string starting_byte;   // two hex digits, or empty for NONE or not given
  std::string ending_byte = "0D";
  int crc_mode = 0;
  std::string format = "SLIP";
};

// None when the text is unusable: no PORT or an invalid one, or an invalid PARITY,
// STOPBITS, STARTINGBYTE, ENDINGBYTE, FORMAT or BAUDRATE. Pairs that are not KEY=VALUE and
// unknown keys are ignored.
std::optional<SerialConnectionText> ParseSerialConnectionText(std::string_view text);

}  // namespace dravik
