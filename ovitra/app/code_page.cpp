/*
 * Converts between the program's single-byte code page text and Unicode or UTF-8, using one
 * 32-entry table for the bytes 0x80 to 0x9F while every other byte equals its own code point.
 * CodePageToUtf8 maps each byte through CodePageToUnicode and encodes the result. Utf8ToCodePage
 * decodes one- to three-byte sequences and maps each character back through UnicodeToCodePage,
 * failing as a whole on the first bad sequence or unmappable character.
 */
#include "ovitra/app/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

std::string CodePageToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char byte : text) {
    const char16_t c = CodePageToUnicode(static_cast<unsigned char>(byte));
    // A char16_t needs at most three UTF-8 bytes; for example byte 0xE9 becomes C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Four-byte lead bytes and stray continuation bytes give length 0 and fail the whole text.
    std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 0;
    if (length == 0 || i + length > utf8.size()) return std::nullopt;
    // Example: for C3 A9 the lead contributes 0x03, then (0x03 << 6) | 0x29 gives 0xE9, a Latin-1
    // character that maps to byte 0xE9.
    std::uint32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (next & 0x3Fu);
    }
    i += length;
    if (c >= 0x80 && c < 0xA0) {
      // Only the bytes the code page leaves unassigned stand for themselves.
      if (kExtras[c - 0x80] != 0) return std::nullopt;
      out += static_cast<char>(c);
      continue;
    }
    const char byte = UnicodeToCodePage(static_cast<char16_t>(c));
    // A '?' result means no byte exists, except when the character really was '?'.
    if (byte == '?' && c != '?') return std::nullopt;
    out += byte;
  }
  return out;
}

}  // namespace ovitra
