#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "ovitra/config/micr_type.h"
#include "ovitra/config/switch_options.h"

namespace ovitra {

// The lists behind the list options. An item's index is what the switch bits hold; its
// text is what the dialogs show.
using ValueList = std::span<const std::string_view>;

// Host baud rates of types 1, 2, 3 and 7.
inline constexpr std::array<std::string_view, 8> kBaudList = {"57600", "300",  "600",  "1200",
                                                              "2400",  "4800", "9600", "19200"};
// Host baud rates of type 6, and of the auxiliary port.
inline constexpr std::array<std::string_view, 8> kImageBaudList = {"57600", "38400", "115200", "1200",
                                                                   "2400",  "4800",  "9600",   "19200"};

// Data bits, stop bits and parity of types 1, 2 and 7.
inline constexpr std::array<std::string_view, 8> kDataFormatList = {
    "8, 1, None", "8, 2, None", "7, 1, Mark", "7, 2, Mark", "7, 1, Even", "7, 2, Even", "7, 1, Odd", "7, 2, Odd"};
// Data bits, stop bits and parity of types 3 and 6, and of the auxiliary port.
inline constexpr std::array<std::string_view, 8> kImageDataFormatList = {
    "8, 1, None", "8, 2, None", "8, 1, Even", "8, 1, Odd", "7, 1, Even", "7, 2, Even", "7, 1, Odd", "7, 2, Odd"};

// The host port lists that a MICR type shows.
ValueList BaudListFor(MicrType micr_type);
ValueList DataFormatListFor(MicrType micr_type);

struct CommMode {
  std::string_view text;
  std::optional<std::uint8_t> pattern;  // the SWB bits 7 and 4-0 of a fixed mode; none for "None"
  FramingFlags framing;                 // what the framing options show while a fixed mode is selected
};

// Index 0 lets the user set the framing options one by one; 1 to 8 are fixed modes.
inline constexpr std::array<CommMode, 9> kCommModes = {{
    {"None", std::nullopt, {}},
    {"0 - Data Only", 0x00, {}},
    {"1 - Data <CR>", 0x80, {.cr = true}},
    {"2 - Data <LF>", 0x01, {.trailing_lf = true}},
    {"3 - Data <CR> <LF>", 0x03, {.cr = true, .trailing_lf = true}},
    {"4 - <ESC> Data", 0x08, {.leading_esc = true}},
    {"5 - <ESC> Data <CR>", 0x0A, {.leading_esc = true, .cr = true}},
    {"6 - <STX> Data <ETX>", 0x14, {.leading_stx = true, .etx = true}},
    {"7 - <STX> Data <ETX> <LRC>", 0x81, {.leading_stx = true, .etx = true}},
}};

struct EnterKey {
  std::string_view text;
  std::uint8_t pattern;  // three bits, packed into wedge SWB bits 7, 5 and 1
};

// The patterns 010, 100 and 110 have no entry.
inline constexpr std::array<EnterKey, 5> kEnterKeys = {{
    {"No - Do Not Send", 0b000},
    {"Yes - Default Single", 0b001},
    {"Yes - Default Double", 0b101},
    {"Yes - Custom Single", 0b011},
    {"Yes - Custom Double", 0b111},
}};

// Code 3 has no entry.
inline constexpr std::array<std::string_view, 3> kInvalidCommandResponseList = {
    "?<CR>/No Header", "No Reply/Header Reqd", "No Reply/No Header"};

inline constexpr std::array<std::string_view, 4> kMicrScanningList = {
    "Single", "Multi-scan, Match First Two", "Multi-scan, Match Any Two", "Multi-scan, Match All"};

inline constexpr std::array<std::string_view, 5> kImageProtocolList = {"Length+Binary", "Xmodem / Short Block",
                                                                       "Xmodem-1K", "Ymodem / Ymodem-G", "Raw Binary"};

inline constexpr std::array<std::string_view, 4> kOutputPortList = {"Host", "Auxiliary", "Network", "Reserved"};

inline constexpr std::array<std::string_view, 5> kImageTypeList = {
    "Black/White Compressed", "2 Level Grayscale", "4 Level Grayscale", "16 Level Grayscale", "256 Level Grayscale"};

// Item texts of a table whose entries carry more than a text, for the dialogs' lists.
std::array<std::string_view, kCommModes.size()> CommModeTexts();
std::array<std::string_view, kEnterKeys.size()> EnterKeyTexts();

}  // namespace ovitra
