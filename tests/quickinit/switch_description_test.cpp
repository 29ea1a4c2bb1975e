/*
 * Tests the helpers that turn reader switch bytes into text. SwitchValue parses an eight-character
 * bit string into a byte, and SwitchOctalForm writes a byte as octal digits; the octal test builds
 * its inputs through SwitchValue, so a parsing error would show up there too. Each register has a
 * text function taking a byte, and all of them are checked by one parameterized suite whose cases
 * carry the function to call. Each INSTANTIATE groups one function's cases under its own prefix,
 * so a failure names both the register and the value.
 */
#include "ovitra/quickinit/switch_description.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace ovitra {
namespace {

// The first character is bit 7, and only '1' sets a bit: "1x2 0001" sets bits 7 and 0, giving
// 0x81. Any length other than eight, including the empty string, yields nullopt rather than a
// partial value.
TEST(SwitchValue, ReadsEightCharactersBitSevenFirstWithAnythingButOneAsZero) {
  EXPECT_EQ(SwitchValue("00100000"), 32);
  EXPECT_EQ(SwitchValue("11111111"), 255);
  EXPECT_EQ(SwitchValue("1x2 0001"), 0x81);
  EXPECT_EQ(SwitchValue(""), std::nullopt);
  EXPECT_EQ(SwitchValue("0000000"), std::nullopt);
  EXPECT_EQ(SwitchValue("000000001"), std::nullopt);
}

// 0x20 is octal 040 and reads the same either way. 0x06 is octal 006, written "600", and 255 is
// octal 377, written "773". Zero still gives three digits.
TEST(SwitchOctalForm, WritesTheOctalDigitsLeastSignificantFirst) {
  EXPECT_EQ(SwitchOctalForm(*SwitchValue("00100000")), "040");
  EXPECT_EQ(SwitchOctalForm(*SwitchValue("00000110")), "600");
  EXPECT_EQ(SwitchOctalForm(*SwitchValue("11111111")), "773");
  EXPECT_EQ(SwitchOctalForm(0), "000");
  EXPECT_EQ(SwitchOctalForm(0123), "321");
}

// Holds the function's name as text for readable test output, a pointer to the function itself,
// the byte to describe and the exact expected string, spacing included.
struct DescriptionCase {
  const char* function;
  std::string (*describe)(std::uint8_t);
  std::uint8_t value;
  const char* expected;
};

// Without this, gtest would print the case as raw bytes. Here a case prints as the function name
// and the value in lower-case hex, e.g. HostPortText(0x1b).
void PrintTo(const DescriptionCase& c, std::ostream* out) {
  *out << c.function << "(0x" << std::hex << int{c.value} << ")";
}

class SwitchDescriptionTable : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(SwitchDescriptionTable, DescribesTheSwitchValue) {
  EXPECT_EQ(GetParam().describe(GetParam().value), GetParam().expected);
}

// clang-format off
#define CASE(function, value, expected) DescriptionCase{#function, function, value, expected}

// Every baud rate and framing index once, then the CTS/DSR and delay bits.
INSTANTIATE_TEST_SUITE_P(HostPort, SwitchDescriptionTable, ::testing::Values(
    CASE(HostPortText, 0x00, "57600     8-N-1     CTS/DSR: Use"),
    CASE(HostPortText, 0x09, "38400     8-E-1     CTS/DSR: Use"),
    CASE(HostPortText, 0x12, "115200     7-E-1     CTS/DSR: Use"),
    CASE(HostPortText, 0x1B, "1200     7-O-1     CTS/DSR: Use"),
    CASE(HostPortText, 0x44, "2400     8-N-2     CTS/DSR: Use"),
    CASE(HostPortText, 0x4D, "4800     8-O-1     CTS/DSR: Use"),
    CASE(HostPortText, 0x56, "9600     7-E-2     CTS/DSR: Use"),
    CASE(HostPortText, 0x5F, "19200     7-O-2     CTS/DSR: Use"),
    CASE(HostPortText, 0xA0, "57600     8-N-1     CTS/DSR: Ignore     IntChar delay")));

// 0x80 is mode 1, yet 0x84 is spelled out as Data<ETX>. Bit 7 counts toward a fixed mode only
// together with the other bits of that pattern.
INSTANTIATE_TEST_SUITE_P(CommMode, SwitchDescriptionTable, ::testing::Values(
    CASE(CommModeText, 0x00, "Comm Mode: 0 - Data only"),
    CASE(CommModeText, 0x80, "Comm Mode: 1 - Data<CR>"),
    CASE(CommModeText, 0x01, "Comm Mode: 2 - Data<LF>"),
    CASE(CommModeText, 0x03, "Comm Mode: 3 - Data<CR><LF>"),
    CASE(CommModeText, 0x08, "Comm Mode: 4 - <ESC>Data"),
    CASE(CommModeText, 0x0A, "Comm Mode: 5 - <ESC>Data<CR>"),
    CASE(CommModeText, 0x14, "Comm Mode: 6 - <STX>Data<ETX>"),
    CASE(CommModeText, 0x81, "Comm Mode: 7 - <STX>Data<ETX><LRC>"),
    // Bits 5 and 6 do not hide a fixed mode.
    CASE(CommModeText, 0x60, "Comm Mode: 0 - Data only     Send data after error     Send status"),
    CASE(CommModeText, 0x21, "Comm Mode: 2 - Data<LF>     Send data after error"),
    // Any other pattern is spelled out from its framing bits; bit 7 adds nothing.
    CASE(CommModeText, 0x1F, "Comm Mode: <STX><ESC>Data<ETX><CR><LF>"),
    CASE(CommModeText, 0x02, "Comm Mode: Data<CR>"),
    CASE(CommModeText, 0x84, "Comm Mode: Data<ETX>"),
    CASE(CommModeText, 0x50, "Comm Mode: <STX>Data     Send status")));

INSTANTIATE_TEST_SUITE_P(Options, SwitchDescriptionTable, ::testing::Values(
    CASE(OptionsText, 0x00, "    ?<CR>    Card data: Multiple"),
    CASE(OptionsText, 0x03, "CMC7    Cmnd Hdr    Card data: Multiple"),
    CASE(OptionsText, 0x04, "    No reply    Card data: Multiple"),
    CASE(OptionsText, 0xFF, "CMC7    Ignore cmnds    ActiveRTS    DataHdr    Card data: Single    ?ddd<CR>    'NO MICR'")));

// The three track positions print a digit or an underscore: 0x1C shows all three, 0x10 shows only
// track 1, and 0x00 shows none.
INSTANTIATE_TEST_SUITE_P(Tracks, SwitchDescriptionTable, ::testing::Values(
    CASE(TracksText, 0x00, "Tracks: ___     EMF detect"),
    CASE(TracksText, 0x1C, "Tracks: 123     EMF detect"),
    CASE(TracksText, 0x10, "Tracks: 1__     EMF detect"),
    CASE(TracksText, 0x09, "Tracks: _2_     Y-option     EMF detect"),
    CASE(TracksText, 0x26, "Tracks: __3     No EMF detect     ID card decoding")));

// In 0xF3 both port fields print empty after their labels, and the protocol reads YMODEM.
INSTANTIATE_TEST_SUITE_P(Ports, SwitchDescriptionTable, ::testing::Values(
    CASE(PortsText, 0x00, "Length+binary     MICR/MSR port: Host     Image port: Host"),
    CASE(PortsText, 0x51, "XMODEM-128     MICR/MSR port: Aux     Image port: Aux"),
    CASE(PortsText, 0xA2, "XMODEM-1K     MICR/MSR port: Network     Image port: Network"),
    CASE(PortsText, 0xF3, "YMODEM     MICR/MSR port:      Image port: "),
    CASE(PortsText, 0x04, "Raw binary     MICR/MSR port: Host     Image port: Host"),
    CASE(PortsText, 0x05, "Host     MICR/MSR port: Host     Image port: Host"),
    CASE(PortsText, 0x06, "Aux     MICR/MSR port: Host     Image port: Host"),
    CASE(PortsText, 0x07, "Network     MICR/MSR port: Host     Image port: Host")));

INSTANTIATE_TEST_SUITE_P(Scan, SwitchDescriptionTable, ::testing::Values(
    CASE(ScanText, 0x00, "Other: Single scan     Use MICR     Std Status"),
    CASE(ScanText, 0x04, "Other: Multi-scan(match first two)     Use MICR     Std Status"),
    CASE(ScanText, 0x0A, "Other: Multi-scan(match any two)     Suppress MICR     Std Status"),
    CASE(ScanText, 0x0D, "Other: Multi-scan(match all)     Use MICR     Extended status")));

// 0x00 and 0x60 give the same text, so bits 5 and 6 alone change nothing here. 0xA1, 0xD2 and 0xEB
// show the low bits choosing 100, 200 or 300 DPI.
INSTANTIATE_TEST_SUITE_P(Image, SwitchDescriptionTable, ::testing::Values(
    CASE(ImageText, 0x00, "Image type: Compressed     200 DPI"),
    CASE(ImageText, 0x60, "Image type: Compressed     200 DPI"),
    CASE(ImageText, 0x80, "Image type: 1-bit grayscale     200 DPI"),
    CASE(ImageText, 0xA1, "Image type: 2-bit grayscale     100 DPI"),
    CASE(ImageText, 0xD2, "Image type: 4-bit grayscale     Auto-send     200 DPI"),
    CASE(ImageText, 0xEB, "Image type: 8-bit grayscale     Auto-save     300 DPI")));
// clang-format on

#undef CASE

}  // namespace
}  // namespace ovitra
