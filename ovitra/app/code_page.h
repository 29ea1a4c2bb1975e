#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The program's texts are 8-bit, in the Windows-1252 code page.
// The Unicode character of a code page byte (the five unassigned bytes stand for themselves).
char16_t CodePageToUnicode(unsigned char byte);
// The code page byte of a Unicode character: Latin-1 and the Windows-1252 extras map back,
// anything else becomes "?".
char UnicodeToCodePage(char16_t c);

// A code page text as UTF-8, and back. Every byte survives the round trip, the five
// unassigned ones included. Back gives nothing for a text that is not UTF-8 or that holds
// a character the code page lacks.
std::string CodePageToUtf8(std::string_view text);
std::optional<std::string> Utf8ToCodePage(std::string_view utf8);

}  // namespace ovitra
