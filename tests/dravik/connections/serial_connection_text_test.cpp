/*
 * Runs ParseSerialConnectionText over a table of connection texts, each marked usable or not, and
 * for usable ones checks every parsed field: COM number or device path, speed, framing format,
 * start and end bytes as hex text, and CRC mode. Fields a case leaves out take the defaults
 * declared in Case, which stand for what the parser must fill in when a text omits them.
 */
#include "dravik/connections/serial_connection_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace dravik {
namespace {

TEST(SerialConnectionText, TableOfTextsAndOutcomes) {
  struct Case {
    const char* text;
    bool usable;
    // A COM number of 0 means a device path was given instead; the ending byte defaults to 0D
    // while the starting byte defaults to empty.
    int com = 0;
    const char* device = "";
    std::uint32_t baud = 115200;
    const char* format = "SLIP";
    const char* starting = "";
    const char* ending = "0D";
    int crc = 0;
  };
  // Keys and prefix match in any case, a repeated key keeps its last value, NONE clears a byte,
  // byte values need a 0x prefix, and parity, stop and data bits are only checked for usability
  // since Case has no field for them.
  const std::vector<Case> cases{
      {"Serial://PORT=COM3", true, 3},
      {"SERIAL://PORT=COM3", true, 3},
      {"serial://port=com12", true, 12},
      {"PORT=COM3", true, 3},  // the prefix is optional
      {"Serial://PORT=COM3,BAUDRATE=9600,FORMAT=LEGACY", true, 3, "", 9600, "LEGACY"},
      {"Serial://PORT=COM3,format=tolmar", true, 3, "", 115200, "TOLMAR"},
      {"Serial://PORT=COM3,FORMAT=NONE", true, 3, "", 115200, "NONE"},
      {"Serial://PORT=COM3,PARITY=EVEN,STOPBITS=1.5,DATABITS=7", true, 3},
      {"Serial://PORT=COM3,PARITY=n,STOPBITS=2", true, 3},
      {"Serial://PORT=COM3,STARTINGBYTE=0x02,ENDINGBYTE=0x03,CRCMODE=2", true, 3, "", 115200, "SLIP", "02", "03", 2},
      {"Serial://PORT=COM3,STARTINGBYTE=NONE", true, 3},
      {"Serial://PORT=/dev/ttyUSB0", true, 0, "/dev/ttyUSB0"},  // a device path keeps its case
      {"Serial://PORT=/dev/pts/7,FORMAT=TOLMAR", true, 0, "/dev/pts/7", 115200, "TOLMAR"},
      // Pairs that are not KEY=VALUE and unknown keys are ignored.
      {"Serial://PORT=COM4,JUNK,=X,Y=,A=B=C,COLOR=BLUE", true, 4},
      {"Serial://PORT=COM1,PORT=COM2", true, 2},
      // Unusable texts.
      {"Serial://", false},
      {"", false},
      {"Serial://BAUDRATE=9600", false},  // no port
      {"Serial://PORT=COM0", false},
      {"Serial://PORT=COMX", false},
      {"Serial://PORT=LPT1", false},
      {"Serial://PORT=COM3,PARITY=Q", false},
      {"Serial://PORT=COM3,STOPBITS=3", false},
      {"Serial://PORT=COM3,FORMAT=XML", false},
      {"Serial://PORT=COM3,STARTINGBYTE=02", false},
      {"Serial://PORT=COM3,ENDINGBYTE=0x", false},
      {"Serial://PORT=COM3,ENDINGBYTE=0xZZ", false},
      {"Serial://PORT=COM3,BAUDRATE=fast", false},
      {"HID://B12345", false},
      {"BLE://SIMBLEOMBRIX1", false},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseSerialConnectionText(c.text);
    // ASSERT ends the whole test at the first wrong usability, so the field checks below never run
    // on a missing value.
    ASSERT_EQ(parsed.has_value(), c.usable) << c.text;
    if (!parsed) continue;
    EXPECT_EQ(parsed->com_number, c.com) << c.text;
    EXPECT_EQ(parsed->device_path, c.device) << c.text;
    EXPECT_EQ(parsed->baud_rate, c.baud) << c.text;
    EXPECT_EQ(parsed->format, c.format) << c.text;
    // Start and end bytes come back as two hex digits without 0x, so STARTINGBYTE=0x02 gives 02.
    EXPECT_EQ(parsed->starting_byte, c.starting) << c.text;
    EXPECT_EQ(parsed->ending_byte, c.ending) << c.text;
    EXPECT_EQ(parsed->crc_mode, c.crc) << c.text;
  }
}

}  // namespace
}  // namespace dravik
