// Feeds arbitrary connection texts to Dravik's serial connection-text parser: a text it takes
// names a port and a line format the library has, with a usable baud rate.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dravik/connections/serial_connection_text.h"
#include "dravik/framing/format_filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = dravik::ParseSerialConnectionText({reinterpret_cast<const char*>(data), size});
  if (!parsed) return 0;
  if ((parsed->com_number > 0) == !parsed->device_path.empty()) __builtin_trap();
  if (parsed->baud_rate == 0) __builtin_trap();
  if (dravik::MakeFormatFilter(parsed->format) == nullptr) __builtin_trap();
  return 0;
}
