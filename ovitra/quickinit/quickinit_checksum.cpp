/*
 * Fills a Quick-Init line's XX placeholder with a two-digit sum of its counted characters,
 * blanking every character that is neither counted nor an X.
 */
#include "ovitra/quickinit/quickinit_checksum.h"

#include <cstddef>

namespace ovitra {
namespace {

bool CountsInChecksum(char c) {
  return (c >= '0' && c <= '9') || c == '$' || c == '-' || c == 'T' || c == 'U';
}

}  // namespace

std::string QuickInitChecksum(std::string_view line) {
  std::string result(line);
  int sum = 0;
  std::optional<std::size_t> x;
  for (std::size_t i = 0; i < result.size(); ++i) {
    const char c = result[i];
    if (CountsInChecksum(c)) {
      sum += static_cast<unsigned char>(c);
      // Each added code is at most 85 ('U') and the sum was below 100, so one subtraction keeps it
      // in 0 to 99. For "12XX", 49 + 50 = 99, and the line becomes "1299".
      if (sum >= 100) sum -= 100;
    } else if (c == 'X') {
      if (!x) x = i;
    } else {
      result[i] = ' ';
    }
  }
  if (x && *x + 1 < result.size()) {
    result[*x] = static_cast<char>('0' + sum / 10);
    result[*x + 1] = static_cast<char>('0' + sum % 10);
  }
  return result;
}

CustomChecksumResult ChecksumCustomLine(std::string_view line) {
  const std::size_t x = line.find('X');
  if (x != std::string_view::npos && x + 1 == line.size()) {
    return {std::nullopt,
            "The line's only X is its last character, so there is no room for the two checksum digits.\r"
            "Write XX where the checksum goes and press Checksum again."};
  }
  return {QuickInitChecksum(line), {}};
}

}  // namespace ovitra
