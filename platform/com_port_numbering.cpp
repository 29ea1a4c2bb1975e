/*
 * Maps port names and device paths to COM numbers 1-99. ComName and ParseComName convert between n
 * and "COMn", All and PathFor read the records in the settings group, and NumberFor prefers the
 * system's own number, then a record, and otherwise saves the lowest free number for the path.
 */
#include "platform/com_port_numbering.h"

#include <cctype>
#include <charconv>

namespace platform {

std::string ComName(int number) {
  return "COM" + std::to_string(number);
}

std::optional<int> ParseComName(std::string_view text) {
  // "COM" plus one or two digits gives 4 or 5 characters.
  if (text.size() < 4 || text.size() > 5) return std::nullopt;
  for (std::size_t i = 0; i < 3; ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != "COM"[i]) return std::nullopt;
  }
  const std::string_view digits = text.substr(3);
  // Refusing a leading zero rejects "COM0" and stops "COM01" from standing for COM1.
  if (digits.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // Trailing non-digits, as in "COM1x", are refused.
  if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (number < 1 || number > ComPortNumbering::kMaxNumber) return std::nullopt;
  return number;
}

std::map<int, std::string> ComPortNumbering::All() const {
  std::map<int, std::string> numbers;
  for (const auto& [key, path] : store_.ReadGroup(kGroup)) {
    // Keys that are not valid names are skipped, and so are empty paths. The map's number key
    // gives number order.
    if (const auto number = ParseComName(key); number && !path.empty()) numbers[*number] = path;
  }
  return numbers;
}

std::optional<std::string> ComPortNumbering::PathFor(int number) const {
  if (number < 1 || number > kMaxNumber) return std::nullopt;
  // A record names the path first, and the system's path is used only without one.
  if (auto path = store_.ReadString(kGroup, ComName(number)); path && !path->empty()) return path;
  return SystemComPath(number);
}

int ComPortNumbering::NumberFor(std::string_view path) {
  if (const auto number = SystemComNumber(path)) return *number;
  const auto numbers = All();
  for (const auto& [number, known] : numbers) {
    if (known == path) return number;
  }
  // Takes the lowest number without a record. With records COM1 and COM3, a new path gets 2.
  for (int number = 1; number <= kMaxNumber; ++number) {
    if (!numbers.contains(number)) {
      store_.WriteString(kGroup, ComName(number), path);
      // Flushing right away keeps the number for the next run.
      store_.Flush();
      return number;
    }
  }
  return 0;
}

std::optional<int> ComPortNumbering::NumberForName(std::string_view name) {
  if (const auto number = ParseComName(name)) return number;
  if (const auto number = SystemComNumber(name)) return number;
  // Only names beginning with "/" are given a number, and NumberFor's 0 (all taken) becomes
  // nullopt.
  if (!name.empty() && name.front() == '/') {
    const int number = NumberFor(name);
    if (number != 0) return number;
  }
  return std::nullopt;
}

}  // namespace platform
