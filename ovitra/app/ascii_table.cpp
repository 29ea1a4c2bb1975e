/*
 * Lays out codes 0 to 127 as the ASCII Table dialog's text: one header line, then 32 rows of four
 * cell pairs, with Cell giving each code's printable form.
 */
#include "ovitra/app/ascii_table.h"

#include <array>
#include <string_view>

namespace ovitra {
namespace {

constexpr std::array<std::string_view, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "HT", "LF",  "VT",  "FF", "CR", "SO", "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB", "CAN", "EM", "SUB", "ESC", "FS", "GS", "RS", "US"};

// Codes below 32 index the 32 control names, 32 and 127 get short names, and every other code is
// the character itself.
std::string Cell(int code) {
  if (code < 32) return std::string(kControlNames[static_cast<std::size_t>(code)]);
  if (code == 32) return "SP";
  if (code == 127) return "DEL";
  return std::string(1, static_cast<char>(code));
}

}  // namespace

std::string AsciiTableText() {
  // The third heading is spelled as the dialog has always shown it.
  std::string text = "ASCII\tDec\t\tASCII\tDec\t\tACSII\tDec\t\tASCII\tDec\r\n";
  for (int row = 0; row < 32; ++row) {
    text += "\r\n";
    for (int column = 0; column < 4; ++column) {
      // Row r holds codes r, r+32, r+64 and r+96, so row 1 gives 1, 33, 65 and 97.
      const int code = row + 32 * column;
      if (column > 0) text += "\t\t";
      text += Cell(code) + "\t" + std::to_string(code);
    }
  }
  return text;
}

}  // namespace ovitra
