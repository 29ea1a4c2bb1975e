#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The line with its first "XX" replaced by the two-digit checksum of the characters a
// Quick-Init MICR line allows (digits, '$', '-', 'T', 'U'); every other character but 'X'
// becomes a space, and X's after the first stay. When the first X is the last character
// there is no room for two digits: the X stays (ChecksumCustomLine reports that case).
std::string QuickInitChecksum(std::string_view line);

// What the "Checksum" button makes of the Custom text.
struct CustomChecksumResult {
  std::optional<std::string> text;  // the checksummed text; none when refused
  std::string message;              // why it was refused; empty otherwise
};

// QuickInitChecksum for a line the user typed, refusing a line whose first X is its last
// character, which has no room for the checksum's second digit.
CustomChecksumResult ChecksumCustomLine(std::string_view line);

}  // namespace ovitra
