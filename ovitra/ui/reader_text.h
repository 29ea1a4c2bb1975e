#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ovitra::ui {

// Configuration values are 8-bit texts; the dialogs show them one character per byte.
inline QString ToQString(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToReaderText(const QString& text) {
  return text.toLatin1().toStdString();
}

}  // namespace ovitra::ui
