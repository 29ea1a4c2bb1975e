// Feeds arbitrary text to the QUICKINT.DAT reader: it reads whatever it is given without
// overrunning, and what it takes from the data line is only what that line holds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "ovitra/config/quickint_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  const ovitra::QuickIntData read = ovitra::ParseQuickIntData(text);
  if (read.format_code.size() > 4) __builtin_trap();
  for (const char c : read.tessel) {
    if (c < '0' || c > '9') __builtin_trap();
  }
  if (read.order_number.size() + read.order_revision.size() + read.tessel.size() > size) __builtin_trap();
  return 0;
}
