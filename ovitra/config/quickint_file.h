#pragma once

#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The file of a Quick-Init order that the Configure dialog's "Read Tessel String" reads
// from the working directory.
inline constexpr std::string_view kQuickIntFileName = "QUICKINT.DAT";
inline constexpr std::string_view kQuickIntMissingMessage = "Could not open file QUICKINT.DAT";

struct QuickIntData {
  std::string order_number;
  std::string order_revision;
  std::string format_code;  // characters 8 to 11 of the data line (fewer when it is shorter)
  std::string tessel;       // every decimal digit of the data line from its 27th character on
};

// Reads the file's text: two lines skipped, the order number and revision as two words
// (each with the white space after it), one more line skipped, then the data line.
// Lines are read at most 199 characters at a time; a longer line goes on as the next one.
QuickIntData ParseQuickIntData(std::istream& text);

// Nothing when the file cannot be opened.
std::optional<QuickIntData> ReadQuickIntFile(const std::filesystem::path& path);

}  // namespace ovitra
