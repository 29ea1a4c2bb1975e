#include "dravik/connections/serial_connection_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "dravik/framing/format_filter.h"
#include "platform/com_port_numbering.h"

namespace dravik {
namespace {

std::string Upper(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return upper;
}

template <typename Number>
std::optional<Number> Decimal(std::string_view text) {
  Number value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "0X" and two hex digits: the two digits.
std::optional<std::string> HexByte(const std::string& value) {
  // Requires exactly four characters, "0X" and then two hex digits. Callers pass upper-cased text,
  // so "0x0d" arrives as "0X0D" and yields "0D".
  if (value.size() != 4 || value.compare(0, 2, "0X") != 0) return std::nullopt;
  if (!std::isxdigit(static_cast<unsigned char>(value[2])) || !std::isxdigit(static_cast<unsigned char>(value[3])))
    return std::nullopt;
  return value.substr(2);
}

}  // namespace

std::optional<SerialConnectionText> ParseSerialConnectionText(std::string_view text) {
  constexpr std::string_view kPrefix = "SERIAL://";
  if (Upper(text.substr(0, kPrefix.size())) == kPrefix) text.remove_prefix(kPrefix.size());

  SerialConnectionText parsed;
  bool port_given = false;
  while (!text.empty()) {
    const auto comma = text.find(',');
    const std::string_view pair = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    const auto equals = pair.find('=');
    // A pair is skipped when it has no '=', an empty key, an empty value or a second '=': "PORT="
    // and "A=B=C" are both ignored.
    if (equals == std::string_view::npos || equals == 0 || equals + 1 == pair.size() ||
        pair.find('=', equals + 1) != std::string_view::npos)
      continue;
    const std::string key = Upper(pair.substr(0, equals));
    const std::string_view raw_value = pair.substr(equals + 1);
    const std::string value = Upper(raw_value);

    if (key == "PORT") {
      port_given = true;
      // Each PORT pair resets both the COM number and the path, so only the last PORT counts.
      parsed.com_number = 0;
      parsed.device_path.clear();
      // The value is non-empty here, so front() has a character; a leading '/' keeps the raw,
      // case-preserved text as a device path.
      if (raw_value.front() == '/') {
        parsed.device_path = std::string(raw_value);
      } else if (const auto number = platform::ParseComName(value)) {
        parsed.com_number = *number;
      } else {
        return std::nullopt;
      }
    } else if (key == "BAUDRATE") {
      const auto baud = Decimal<std::uint32_t>(value);
      // Non-numeric, overflowing or zero baud rates reject the text.
      if (!baud || *baud == 0) return std::nullopt;
      parsed.baud_rate = *baud;
    } else if (key == "PARITY") {
      static constexpr std::array<std::string_view, 10> kParities{"NONE", "ODD", "EVEN", "MARK", "SPACE",
                                                                  "N",    "O",   "E",    "M",    "S"};
      if (std::find(kParities.begin(), kParities.end(), value) == kParities.end()) return std::nullopt;
      parsed.parity = value;
    } else if (key == "DATABITS") {
      // DATABITS is stored without any check.
      parsed.data_bits = value;
    } else if (key == "STOPBITS") {
      if (value != "1" && value != "1.5" && value != "2") return std::nullopt;
      parsed.stop_bits = value;
    } else if (key == "STARTINGBYTE") {
      // STARTINGBYTE accepts NONE to clear it, while ENDINGBYTE below has no such option.
      if (value == "NONE") {
        parsed.starting_byte.clear();
      } else if (const auto byte = HexByte(value)) {
        parsed.starting_byte = *byte;
      } else {
        return std::nullopt;
      }
    } else if (key == "ENDINGBYTE") {
      const auto byte = HexByte(value);
      if (!byte) return std::nullopt;
      parsed.ending_byte = *byte;
    } else if (key == "CRCMODE") {
      // An unparsable CRCMODE becomes 0 instead of rejecting the text.
      parsed.crc_mode = Decimal<int>(value).value_or(0);
    } else if (key == "FORMAT") {
      if (!IsFormatFilterName(value)) return std::nullopt;
      parsed.format = value;
    }
  }
  // Without any PORT pair the text is unusable, even when every other pair parsed.
  if (!port_given) return std::nullopt;
  return parsed;
}

}  // namespace dravik
