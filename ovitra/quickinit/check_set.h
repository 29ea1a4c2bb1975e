#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/config/extended_settings.h"

namespace ovitra {

// The kind of a check set: the "Type of Check" radio buttons, plus SflWithFc, which the
// builder makes of an SFL set with the "FC" box checked. SpeedTest's button is always
// disabled, so no set has that kind.
enum class CheckKind : std::uint8_t {
  None = 0,
  SpeedTest = 1,
  Pictavo = 2,
  Hw = 3,
  Sfl = 4,
  Calibrate = 5,
  Kestiv = 6,
  MonitorMode = 7,
  Custom = 8,
  ParseInit = 9,
  SflWithFc = 10,
};

// The "Parse Table" radio buttons.
enum class ParseAction : std::uint8_t { Clear, DeleteFrom, AddChange };

// The check boxes of the "MICR Line" group.
struct MicrLineBoxes {
  bool SWA = false, SWB = false, SWC = false, SWD = false, SWE = false, SWF = false, SWI = false, HW = false;
  bool SWA_B = false;  // "SWA,B" (Kestiv)
  bool FC = false;

  bool operator==(const MicrLineBoxes&) const = default;
};

// The labels of the "Bar Codes" group's setting boxes, by setting number.
// clang-format off
inline constexpr std::array<std::string_view, kExtendedSettingCount> kBarCodeBoxLabels = {
    "MICR IP Adress", "MICR IP Adr Source", "MICR IP Subnet Mask", "MICR Sub Mask Source",
    "Gateway IP Address", "Gateway IP Adr Source", "FTP IP Address", "FTP IP Address Source",
    "FTP User ID", "FTP User ID Source", "FTP Password", "FTP Password Source",
    "File Name", "DNS 1 IP Address", "DNS 2 IP Address", "DNS IP Address Source",
    "Phone", "User ID", "User Password", "FTP File Directory",
    "Snippet 0", "Snippet 1", "Snippet 2", "Snippet 3",
    "Snippet 4", "Snippet 5", "Snippet 6", "Snippet 7",
    "Snippet 8", "Snippet 9", "Minimum Length", "Minimum Height",
    "Maximum Length", "Maximum Height", "MICR Threshold", "MICR Amp Scale",
    "Modem Init"};
// clang-format on

// The check boxes of the "Bar Codes" group.
struct BarCodeBoxes {
  std::array<bool, kExtendedSettingCount> settings{};  // by setting number
  bool SFL = false;

  bool operator==(const BarCodeBoxes&) const = default;
};

// The texts a check set prints, as the dialog lets the user set them.
struct CheckTexts {
  std::string title = "Sample Check from VARNOK, Inc.";
  std::string part_number = "P/N 47120953";
  std::string description;
  std::string order_rev;
  std::string order_number;
  std::string check_type = "Swaplet";
  std::string notes;

  bool operator==(const CheckTexts&) const = default;
};

// The check boxes of the same names.
struct CheckFlags {
  bool permanent = true;
  bool print_text = true;
  bool two_line_micr = false;
  bool hires = false;

  bool operator==(const CheckFlags&) const = default;
};

// Everything the Prepare Quick Init Checks dialog (or the command line) chose. Every box is
// read, whether the chosen kind shows it or not.
struct QuickInitChoices {
  CheckKind kind = CheckKind::Pictavo;
  CheckFlags flags;
  CheckTexts texts;
  MicrLineBoxes micr_line;
  BarCodeBoxes bar_codes;
  ParseAction parse_action = ParseAction::Clear;
  std::string parse_text;   // the Parse Init text
  std::string custom_text;  // the Custom line

  bool operator==(const QuickInitChoices&) const = default;
};

// A set holds this many lines, counting the empty line that ends it.
inline constexpr std::size_t kCheckSetLineLimit = 50;
inline constexpr std::size_t kItemsPerCheck = 4;

// What BuildCheckSet makes: the lines of the checks to print and what is printed beside them.
struct CheckSet {
  // The used lines, without the empty one that ends them (at most kCheckSetLineLimit - 1).
  // Each check is a MICR line followed by its item lines; a MICR line of a check with items
  // carries "-" and the item count at its third and fourth characters (see ItemCountOf).
  std::vector<std::string> lines;
  int check_count = 1;
  CheckKind kind = CheckKind::None;
  // Lines separated by backslashes: the switch settings the check carries (Pictavo, Kestiv and
  // SFL with FC; empty for the other kinds, which never print it).
  std::string format_description;
  CheckTexts texts;
  CheckFlags flags;
  // Snippet setting numbers left out because they are too long for a barcode.
  std::vector<int> too_long;

  bool operator==(const CheckSet&) const = default;
};

// The item lines that follow a MICR line: when its third character is '-', the value of the
// digit after it (0 counts as 10); otherwise, or without such a digit, none.
int ItemCountOf(std::string_view micr_line);

// Every item line of a set becomes a Code 128 barcode, which carries only the characters 32 to
// 127. Returns a message naming the setting (or the tessel string) of the first item holding
// another character, and what to do about it; empty when every item can be printed.
std::string CheckBarcodeItems(const CheckSet& set);

}  // namespace ovitra
