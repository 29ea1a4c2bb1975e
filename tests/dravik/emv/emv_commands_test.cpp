// The command texts of the EMV transaction and configuration functions, and the arguments
// they refuse.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "dravik/emv/configuration_commands.h"
#include "dravik/emv/transaction_commands.h"

namespace dravik {
namespace {

// A nullopt colon_form means the text must not be converted.
struct ColonCase {
  std::string text;
  std::optional<std::string> colon_form;
};

// The first four characters are kept as the command. The next four are a big-endian byte count,
// which must equal half the remaining characters. In "03050002ABCD", 0002 announces 2 bytes and
// ABCD holds exactly 2, giving "0305:ABCD".
TEST(ExtendedCommandText, BecomesTheColonFormOnlyWhenItsDataMatchesItsLengthField) {
  // 256 repetitions of "AB" make 512 characters, which is 256 bytes and matches the length field
  // 0100.
  const std::string data_256 = [] {
    std::string data;
    for (int i = 0; i < 256; ++i) data += "AB";
    return data;
  }();
  // The data and the command's letter case pass through unchanged ("030a" stays lowercase). Any
  // mismatch, a too-short text or a non-hex length field yields nullopt.
  const ColonCase cases[] = {
      {"03050002ABCD", "0305:ABCD"},
      {"03050000", "0305:"},
      {"03050100" + data_256, "0305:" + data_256},  // the length field is big-endian
      {"030a0001ff", "030a:ff"},
      {"03050003ABCD", std::nullopt},  // 3 bytes announced, 2 given
      {"03050001ABCD", std::nullopt},
      {"03050002ABC", std::nullopt},
      {"0305000", std::nullopt},  // no room for a length field
      {"", std::nullopt},
      {"0305000GAB", std::nullopt},  // a length field that is not hex
      {"0305 001AB", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtendedCommandColonForm(c.text), c.colon_form) << c.text;
}

// Header 03000013 announces 0x13 = 19 data bytes. The amount "1500" is left-padded with zeros to
// 12 digits, and an empty second amount becomes twelve zeros.
TEST(TransactionStart, PacksTheStartBlock) {
  // 03 00, 19 bytes: three bytes, amount (6), a byte, second amount (6), code (2), a byte.
  EXPECT_EQ(TransactionStartCommand({1, 2, 3, "1500", 5, "", "0840", 8}),
            "03000013"
            "010203"
            "000000001500"
            "05"
            "000000000000"
            "0840"
            "08");
  // Only low bytes are sent; a full 12-digit amount fills its field; hex letters go out uppercase.
  EXPECT_EQ(TransactionStartCommand({0x1FF, -1, 0x100, "123456789012", 0x7F, "99", "abcd", 0x180}),
            "03000013"
            "FFFF00"
            "123456789012"
            "7F"
            "000000000099"
            "ABCD"
            "80");
}

// The amounts must be at most 12 decimal digits with no sign, point or space; the code must be
// exactly four hex digits.
TEST(TransactionStart, RefusesArgumentsThatDoNotFitTheirFields) {
  // The second amount "0" is accepted here; each case below changes only the three text fields of
  // this valid start.
  const TransactionStart valid{0, 0, 0, "1500", 0, "0", "0840", 0};
  ASSERT_TRUE(TransactionStartCommand(valid));
  struct Case {
    const char* what;
    std::string_view amount, other_amount, code;
  };
  const Case cases[] = {
      {"13-digit amount", "1234567890123", "0", "0840"},
      {"decimal point", "15.00", "0", "0840"},
      {"sign", "-1500", "0", "0840"},
      {"space", " 1500", "0", "0840"},
      {"hex digit in the amount", "15A0", "0", "0840"},
      {"13-digit second amount", "1500", "0000000000001", "0840"},
      {"letter in the second amount", "1500", "x", "0840"},
      {"three-digit code", "1500", "0", "840"},
      {"five-digit code", "1500", "0", "08400"},
      {"code that is not hex", "1500", "0", "08G0"},
      {"empty code", "1500", "0", ""},
  };
  for (const auto& c : cases) {
    // Starts from a copy of valid, so a refusal can only come from the fields this case sets.
    TransactionStart start = valid;
    start.amount = c.amount;
    start.other_amount = c.other_amount;
    start.code = c.code;
    EXPECT_FALSE(TransactionStartCommand(start)) << c.what;
  }
}

// make is a lambda, so each command text is built inside the checking loop and labelled by what.
struct TextCase {
  const char* what;
  std::function<std::string()> make;
  std::string expected;
};

// Byte arguments are written in lowercase hex and only their low byte is kept (0x1FF gives "ff"),
// while text arguments go out exactly as given.
TEST(EmvCommandTexts, AreComposedExactly) {
  // Padding the 4-character field "ABCD" to 32 characters takes 28 zeros.
  const std::string zeros_28(28, '0');
  const TextCase cases[] = {
      {"user selection", [] { return UserSelectionResultCommand(0, 2); }, "49080000030200020002"},
      {"user selection low bytes", [] { return UserSelectionResultCommand(0x101, 0x1FF); }, "490800000302000201ff"},
      {"acquirer response", [] { return AcquirerResponseCommand("8A023030"); }, "0303:8A023030"},
      {"empty acquirer response", [] { return AcquirerResponseCommand(""); }, "0303:"},
      {"terminal configuration",
       [] {
         // Four bytes follow the "0305:" prefix, then the main field right-padded with zeros to 32
         // characters, then the optional text if any, then the trailing text.
         return SetConfigurationCommand(ConfigurationItem::kTerminal, {1, 2, 3, 4}, "ABCD", "", "EEFF");
       },
       "0305:01020304ABCD" + zeros_28 + "EEFF"},
      {"terminal configuration with the optional text",
       [] {
         return SetConfigurationCommand(ConfigurationItem::kTerminal, {1, 2, 3, 0x1AB}, "ABCD", "99", "EEFF");
       },
       "0305:010203abABCD" + zeros_28 + "99EEFF"},
      {"field cut to 32 characters",
       [] {
         // The 34-character field loses its last two characters, "77", to fit 32.
         return SetConfigurationCommand(ConfigurationItem::kTerminal, {0, 0, 0, 0},
                                        "0123456789ABCDEF0123456789ABCDEF77", "", "");
       },
       "0305:000000000123456789ABCDEF0123456789ABCDEF"},
      {"application configuration",
       [] {
         // An empty field still occupies 32 zeros.
         return SetConfigurationCommand(ConfigurationItem::kApplication, {1, 2, 3, 4}, "", "", "AA");
       },
       "0307:01020304" + std::string(32, '0') + "AA"},
      {"acquirer CA public key",
       [] {
         // "C0" padded to 32 characters needs 30 zeros; the empty trailing text adds nothing.
         return SetConfigurationCommand(ConfigurationItem::kAcquirerCAPublicKey, {9, 8, 7, 6}, "C0", "", "");
       },
       "0309:09080706C0" + std::string(30, '0')},
      {"get terminal configuration",
       [] {
         // Get commands take three bytes and a trailing text; 0x1AB keeps only its low byte, "ab".
         return GetConfigurationCommand(ConfigurationItem::kTerminal, {1, 2, 0x1AB}, "");
       },
       "0306:0102ab"},
      {"get application configuration",
       [] {
         return GetConfigurationCommand(ConfigurationItem::kApplication, {1, 2, 3}, "C0FF");
       },
       "0308:010203C0FF"},
      {"get acquirer CA public key",
       [] {
         return GetConfigurationCommand(ConfigurationItem::kAcquirerCAPublicKey, {0, 0, 1}, "");
       },
       "030a:000001"},
      {"kernel information", [] { return KernelInformationCommand(1); }, "030b:01"},
      {"date and time",
       [] {
         // The command prefix "030C" is uppercase here, unlike "030a" and "030b" above.
         return SetDateTimeCommand(1, "AB", {2, 3, 4, 5, 6, 7, 0x10}, "CD");
       },
       "030C:01AB02030405060710CD"},
      {"commit", [] { return CommitConfigurationCommand(2); }, "49070000030E000102"},
      {"LED", [] { return LedStateCommand(1); }, "4D0101"},
      {"LED low byte", [] { return LedStateCommand(0x2FE); }, "4D01fe"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make(), c.expected) << c.what;
  // The cancel and get-date-time commands are fixed texts with no arguments.
  EXPECT_STREQ(kCancelTransactionCommand, "4906000003040000");
  EXPECT_STREQ(kGetDateTimeCommand, "49060000030D0000");
}

// The low byte alone does not decide the answer: 0x119 and 0x11C are EMV, but 0x219 and 0x10019,
// which share low bytes with EMV IDs, are not.
TEST(EmvCapability, FollowsTheProductId) {
  for (const int emv : {0x19, 0x1A, 0x1C, 0x11C, 0x1D, 0x1E, 0x00, 0x119})
    EXPECT_TRUE(IsEmvProductId(emv)) << std::hex << emv;
  for (const int other : {0x11, 0x13, 0x18, 0x12, 0x1B, 0x2251, 0x5357, 0x219, 0x10019})
    EXPECT_FALSE(IsEmvProductId(other)) << std::hex << other;
}

}  // namespace
}  // namespace dravik
