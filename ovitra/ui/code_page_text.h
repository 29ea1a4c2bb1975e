#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ovitra::ui {

// The program's 8-bit (Windows-1252) texts to and from the widgets' Unicode.
QString FromCodePage(std::string_view text);
std::string ToCodePage(const QString& text);

}  // namespace ovitra::ui
