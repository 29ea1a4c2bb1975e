/*
 * Counts the item lines that follow a MICR line, and checks that every item of a set can be
 * carried by a Code 128 barcode. CheckBarcodeItems walks the set check by check, skipping over the
 * MICR lines. On the first item that fails, UnprintableItemMessage chooses the wording by the
 * item's form: a tessel piece starting with 'S', a numbered setting item, or any other line.
 */
#include "ovitra/quickinit/check_set.h"

#include <algorithm>
#include <charconv>

namespace ovitra {
namespace {

constexpr unsigned char kFirstBarcodeChar = 32;
constexpr unsigned char kLastBarcodeChar = 127;

bool IsBarcodeChar(char c) {
  // The unsigned cast makes bytes of 128 and above compare as large numbers rather than negative
  // ones, so they fail the test.
  const auto code = static_cast<unsigned char>(c);
  return code >= kFirstBarcodeChar && code <= kLastBarcodeChar;
}

// The setting number of a setting item ("n=value"), or -1.
int SettingNumberOf(std::string_view item) {
  const std::size_t equals = item.find('=');
  if (equals == std::string_view::npos) return -1;
  int number = -1;
  // The number must take up the whole text before '='. For example, "12=abc" gives 12, while
  // "x=1", "1x=2" or a number at or past kExtendedSettingCount give -1.
  const auto [end, error] = std::from_chars(item.data(), item.data() + equals, number);
  if (error != std::errc{} || end != item.data() + equals || number < 0 || number >= kExtendedSettingCount) return -1;
  return number;
}

std::string UnprintableItemMessage(std::string_view item, char bad) {
  const std::string code = std::to_string(static_cast<unsigned char>(bad));
  const std::string cannot = "holds a character (code " + code +
                             ") that a barcode cannot carry; barcodes carry only the characters 32 to 127.\r";
  if (!item.empty() && item.front() == 'S')
    return "The tessel string " + cannot +
           "Correct the tessel string, or uncheck the \"SFL\" box of the Bar Codes group, and try again.";
  const int number = SettingNumberOf(item);
  if (number < 0) return "The item line \"" + std::string(item) + "\" " + cannot + "Make the checks again.";
  const std::string name(kExtendedSettings[static_cast<std::size_t>(number)].download_name);
  const std::string box = "\"" + std::string(kBarCodeBoxLabels[static_cast<std::size_t>(number)]) + "\"";
  // A setting item holding kNotPresentChar gets the missing-setting message instead of the
  // bad-character one.
  if (bad == kNotPresentChar)
    return "The configuration has no " + name +
           " setting (its reader lacks it), so it cannot be printed as a "
           "barcode.\rUncheck the " +
           box + " box and try again.";
  return "The " + name + " setting " + cannot + "Change the setting, or uncheck the " + box + " box, and try again.";
}

}  // namespace

int ItemCountOf(std::string_view micr_line) {
  if (micr_line.size() < 4 || micr_line[2] != '-') return 0;
  const char digit = micr_line[3];
  if (digit < '0' || digit > '9') return 0;
  // For example, "$$-3..." gives 3 and "$$-0..." gives 10; a line shorter than four characters
  // gives 0.
  return digit == '0' ? 10 : digit - '0';
}

std::string CheckBarcodeItems(const CheckSet& set) {
  const std::size_t size = set.lines.size();
  for (std::size_t header = 0; header < size;) {
    // The end is capped at the set's size, so a MICR line that claims more items than remain ends
    // the walk there. For example, the lines [M-2, a, b, M-1, c] have their headers at indices 0
    // and 3.
    const std::size_t end = std::min(size, header + 1 + static_cast<std::size_t>(ItemCountOf(set.lines[header])));
    for (std::size_t i = header + 1; i < end; ++i) {
      const std::string& item = set.lines[i];
      const auto bad = std::find_if_not(item.begin(), item.end(), IsBarcodeChar);
      if (bad != item.end()) return UnprintableItemMessage(item, *bad);
    }
    header = end;
  }
  return {};
}

}  // namespace ovitra
