/*
 * Reads an eight-character switch text into a byte and turns each register's byte into the line a
 * Quick-Init check prints beside it. Each text function tests single bits with Has and uses bit
 * fields as indexes into fixed text tables. The functions share no state and can be called in any
 * order.
 */
#include "ovitra/quickinit/switch_description.h"

#include <array>
#include <cstddef>

#include "ovitra/config/switch_value_lists.h"

namespace ovitra {
namespace {

bool Has(std::uint8_t value, unsigned bit) {
  return (value & bit) != 0;
}

// Indexed by (4 if bit 0x40) + bits 4-3.
constexpr std::array<std::string_view, 8> kFramingTexts = {"8-N-1", "8-E-1", "7-E-1", "7-O-1",
                                                           "8-N-2", "8-O-1", "7-E-2", "7-O-2"};

// The printed names of the fixed comm modes, in the order of kCommModes' fixed modes.
constexpr std::array<std::string_view, kCommModes.size() - 1> kCommModeDescriptions = {
    "0 - Data only", "1 - Data<CR>",      "2 - Data<LF>",       "3 - Data<CR><LF>",
    "4 - <ESC>Data", "5 - <ESC>Data<CR>", "6 - <STX>Data<ETX>", "7 - <STX>Data<ETX><LRC>"};

constexpr std::array<std::string_view, 8> kProtocolTexts = {"Length+binary", "XMODEM-128", "XMODEM-1K", "YMODEM",
                                                            "Raw binary",    "Host",       "Aux",       "Network"};

constexpr std::array<std::string_view, 4> kPortTexts = {"Host", "Aux", "Network", ""};

constexpr std::array<std::string_view, 4> kScanTexts = {"Single scan", "Multi-scan(match first two)",
                                                        "Multi-scan(match any two)", "Multi-scan(match all)"};

}  // namespace

std::optional<std::uint8_t> SwitchValue(std::string_view switch_text) {
  if (switch_text.size() != 8) return std::nullopt;
  unsigned value = 0;
  // Each character shifts the value left one bit, so the first character ends in bit 7: "00100000"
  // gives 32.
  for (char c : switch_text) value = (value << 1) | (c == '1' ? 1u : 0u);
  return static_cast<std::uint8_t>(value);
}

std::string SwitchOctalForm(std::uint8_t value) {
  // For 197: 197 & 7 = 5, (197 >> 3) & 7 = 0 and 197 >> 6 = 3, giving "503".
  return {static_cast<char>('0' + (value & 7)), static_cast<char>('0' + ((value >> 3) & 7)),
          static_cast<char>('0' + (value >> 6))};
}

std::string HostPortText(std::uint8_t value) {
  std::string text(kImageBaudList[value & 7]);
  text += "     ";
  // For 0x48, bit 0x40 is set and (0x48 >> 3) & 3 is 1, so the framing is entry 5, "8-O-1".
  text += kFramingTexts[(Has(value, 0x40) ? 4 : 0) + ((value >> 3) & 3)];
  text += "     CTS/DSR: ";
  text += Has(value, 0x20) ? "Ignore" : "Use";
  if (Has(value, 0x80)) text += "     IntChar delay";
  return text;
}

std::string CommModeText(std::uint8_t value) {
  std::string text = "Comm Mode: ";
  // Bits 0x20 and 0x40 are cleared before matching because they are printed as separate flags
  // after the framing text.
  const auto pattern = static_cast<std::uint8_t>(value & 0x9F);
  std::string_view fixed;
  // The descriptions run one behind kCommModes, whose first entry is never matched. A pattern with
  // no fixed mode is spelled out bit by bit below.
  for (std::size_t i = 1; i < kCommModes.size(); ++i)
    if (kCommModes[i].pattern == pattern) fixed = kCommModeDescriptions[i - 1];
  if (!fixed.empty()) {
    text += fixed;
  } else {
    if (Has(value, 0x10)) text += "<STX>";
    if (Has(value, 0x08)) text += "<ESC>";
    text += "Data";
    if (Has(value, 0x04)) text += "<ETX>";
    if (Has(value, 0x02)) text += "<CR>";
    if (Has(value, 0x01)) text += "<LF>";
  }
  if (Has(value, 0x20)) text += "     Send data after error";
  if (Has(value, 0x40)) text += "     Send status";
  return text;
}

std::string OptionsText(std::uint8_t value) {
  std::string text;
  if (Has(value, 0x01)) text += "CMC7";
  // The two bits give four cases and the switch names each, so exactly one command text is added.
  switch (value & 6) {
    case 6:
      text += "    Ignore cmnds";
      break;
    case 0:
      text += "    ?<CR>";
      break;
    case 2:
      text += "    Cmnd Hdr";
      break;
    case 4:
      text += "    No reply";
      break;
  }
  if (Has(value, 0x08)) text += "    ActiveRTS";
  if (Has(value, 0x10)) text += "    DataHdr";
  text += "    Card data: ";
  text += Has(value, 0x20) ? "Single" : "Multiple";
  if (Has(value, 0x40)) text += "    ?ddd<CR>";
  if (Has(value, 0x80)) text += "    'NO MICR'";
  return text;
}

std::string TracksText(std::uint8_t value) {
  std::string text = "Tracks: ";
  text += Has(value, 0x10) ? '1' : '_';
  text += Has(value, 0x08) ? '2' : '_';
  text += Has(value, 0x04) ? '3' : '_';
  if (Has(value, 0x01)) text += "     Y-option";
  text += Has(value, 0x02) ? "     No EMF detect" : "     EMF detect";
  if (Has(value, 0x20)) text += "     ID card decoding";
  return text;
}

std::string PortsText(std::uint8_t value) {
  std::string text(kProtocolTexts[value & 7]);
  text += "     MICR/MSR port: ";
  // Both port fields are two bits wide, and field value 3 selects the empty port text.
  text += kPortTexts[(value >> 4) & 3];
  text += "     Image port: ";
  text += kPortTexts[value >> 6];
  return text;
}

std::string ScanText(std::uint8_t value) {
  std::string text = "Other: ";
  text += kScanTexts[(value & 0x0C) >> 2];
  text += Has(value, 0x02) ? "     Suppress MICR" : "     Use MICR";
  text += Has(value, 0x01) ? "     Extended status" : "     Std Status";
  return text;
}

std::string ImageText(std::uint8_t value) {
  std::string text = "Image type: ";
  if (Has(value, 0x80)) {
    // Bits 6-5 give n, and the depth is 1 << n, a single digit from 1 to 8. For 0xA0, n is 1, so
    // it prints "2-bit grayscale".
    text += static_cast<char>('0' + (1 << ((value >> 5) & 3)));
    text += "-bit grayscale";
  } else {
    text += "Compressed";
  }
  if (Has(value, 0x10)) text += "     Auto-send";
  if (Has(value, 0x08)) text += "     Auto-save";
  // The low two bits n print as n00 DPI, and 0 also prints 200 DPI, so the values 0 and 2 read
  // alike.
  if ((value & 3) != 0) {
    text += "     ";
    text += static_cast<char>('0' + (value & 3));
    text += "00 DPI";
  } else {
    text += "     200 DPI";
  }
  return text;
}

}  // namespace ovitra
