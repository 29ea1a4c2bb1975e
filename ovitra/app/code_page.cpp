#include "ovitra/app/code_page.h"

#include <array>
#include <cstddef>

namespace ovitra {
namespace {

// The characters of the bytes 0x80 to 0x9F; 0 where the code page assigns none.
constexpr std::array<char16_t, 32> kExtras = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char16_t CodePageToUnicode(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char16_t extra = kExtras[static_cast<std::size_t>(byte - 0x80)];
  return extra != 0 ? extra : byte;
}

char UnicodeToCodePage(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kExtras.size(); ++i) {
    if (kExtras[i] != 0 && kExtras[i] == c) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace ovitra
