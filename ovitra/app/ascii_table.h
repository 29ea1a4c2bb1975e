#pragma once

#include <string>

namespace ovitra {

// The text of the ASCII Table dialog: a header and 32 rows of four columns, each
// cell a character (or its control name) and its decimal code, "\r\n" between rows.
std::string AsciiTableText();

}  // namespace ovitra
