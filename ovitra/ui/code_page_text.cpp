/*
 * Converts between 8-bit texts and QString one character at a time, so each byte becomes exactly
 * one QChar and each QChar one byte.
 */
#include "ovitra/ui/code_page_text.h"

#include "ovitra/app/code_page.h"

namespace ovitra::ui {

QString FromCodePage(std::string_view text) {
  QString result;
  result.reserve(static_cast<qsizetype>(text.size()));
  // The cast stops bytes above 127 from arriving as negative values.
  for (const char c : text) result += QChar(CodePageToUnicode(static_cast<unsigned char>(c)));
  return result;
}

std::string ToCodePage(const QString& text) {
  std::string result;
  result.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) result += UnicodeToCodePage(c.unicode());
  return result;
}

}  // namespace ovitra::ui
