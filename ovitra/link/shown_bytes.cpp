/*
 * Renders raw bytes as readable text, keeping printable ASCII and writing every other byte as its
 * decimal code in angle brackets.
 */
#include "ovitra/link/shown_bytes.h"

namespace ovitra {

std::string ShowBytes(std::string_view bytes) {
  std::string shown;
  for (const char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126) {
      shown += c;
    } else {
      // A CR becomes "<13>" and a zero byte "<0>".
      shown += "<" + std::to_string(code) + ">";
    }
  }
  return shown;
}

}  // namespace ovitra
