#pragma once

namespace ovitra {

// The program's texts are 8-bit, in the Windows-1252 code page.
// The Unicode character of a code page byte (the five unassigned bytes stand for themselves).
char16_t CodePageToUnicode(unsigned char byte);
// The code page byte of a Unicode character: Latin-1 and the Windows-1252 extras map back,
// anything else becomes "?".
char UnicodeToCodePage(char16_t c);

}  // namespace ovitra
