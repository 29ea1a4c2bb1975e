/*
 * Tests the text rules behind the option dialogs without any widgets. It covers how a typed
 * snippet entry picks its snippet and value, and how item texts give back their values. It also
 * covers which message each setting's entry check returns, how byte entries are rewritten, and how
 * document size limits are checked and held on OK. Each test runs one table of cases through one
 * function.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ovitra/config/entry_checks.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/config/snippet_entry.h"

namespace ovitra {
namespace {

struct SnippetCase {
  std::string text;
  int selected;
  // nullopt when the text should change no snippet.
  std::optional<SnippetEntry> entry;
};

TEST(SnippetEntry, ReadsTheNumberTheEntryNamesOrTheSelectedOne) {
  const std::string long_value(50, 'x');
  // A leading S or s followed by digits names the snippet, and one '=' after the number is
  // dropped. Without a number, the selected index is used and anything up to the first '=' is
  // removed. Longer values are cut to kSnippetEntryLimit. No number and no selection gives
  // nullopt.
  const SnippetCase cases[] = {
      {"S4=ABC", 0, SnippetEntry{4, "ABC"}},
      {"S4ABC", 0, SnippetEntry{4, "ABC"}},
      {"4=ABC", 0, SnippetEntry{4, "ABC"}},
      {"s9=lower", 1, SnippetEntry{9, "lower"}},
      {"ABC", 2, SnippetEntry{2, "ABC"}},
      {"A=BC", 2, SnippetEntry{2, "BC"}},
      {"S4", 0, SnippetEntry{4, ""}},
      {"S0=a=b", 3, SnippetEntry{0, "a=b"}},
      {"S7=" + long_value, 0, SnippetEntry{7, long_value.substr(0, kSnippetEntryLimit)}},
      {"", 3, std::nullopt},
      {"S", 3, std::nullopt},
      {"s", 3, std::nullopt},
      {"ABC", -1, std::nullopt},  // nothing selected and no number named
  };
  for (const SnippetCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadSnippetEntry(c.text, c.selected), c.entry);
  }
}

TEST(SnippetEntry, AnItemGivesBackTheValueItWasMadeFrom) {
  // Empty text, a value that itself looks like an item, and 80 characters all come back unchanged
  // from their item text.
  for (const std::string& value : {std::string(), std::string("ABC"), std::string("S1=nested"), std::string(80, 'v')}) {
    EXPECT_EQ(SnippetItemValue(SnippetItemText(3, value)), value);
  }
  EXPECT_EQ(SnippetItemText(3, "ABC"), "S3=ABC");
  // An item with no '=' gives an empty value.
  EXPECT_EQ(SnippetItemValue("S3"), "");
}

// In the OK-rewrite test the third field holds the expected output text instead of a message.
struct EntryCase {
  int number;
  std::string text;
  std::string message;  // empty: the text passes
};

TEST(EntryChecks, AddressesMustBeValidAndTextsWithinTheirLength) {
  // Addresses follow the IP validity rule, so an empty mask or a trailing space fails. Length
  // limits are inclusive: 100 characters pass for the FTP address and 101 fail.
  const EntryCase cases[] = {
      {setting::kMicrIpAddressFixed, "192.168.1.10", ""},
      {setting::kMicrIpAddressFixed, "192.168.001.010", "Bad MICR IP Address entered!"},
      {setting::kMicrIpMaskFixed, "", "Bad MICR IP Mask entered!"},
      {setting::kRouterIpAddressFixed, "1.2.3.4 ", "Bad Router IP Address entered!"},
      {setting::kDns1Address, "256.0.0.1", "Bad DNS1 Address entered!"},
      {setting::kDns2Address, "0.0.0.0", ""},
      {setting::kDns2Address, "10.0.0", "Bad DNS2 Address entered!"},
      {setting::kFtpIpAddressFixed, std::string(100, 'a'), ""},
      {setting::kFtpIpAddressFixed, std::string(101, 'a'), "FTP IP address too long--100 characters max"},
      {setting::kFtpUserIdFixed, std::string(16, 'u'), ""},
      {setting::kFtpUserIdFixed, std::string(17, 'u'), "FTP User ID too long--16 characters max"},
      {setting::kFtpPasswordFixed, std::string(17, 'p'), "FTP Password too long--16 characters max"},
      {setting::kFileName, std::string(32, 'f'), ""},
      {setting::kFileName, std::string(33, 'f'), "Filename too long--32 characters max"},
      {setting::kPhoneNumber, std::string(31, '5'), "Phone number too long--30 characters max"},
      {setting::kUserId, std::string(41, 'i'), "User ID too long--40 characters max"},
      {setting::kUserPassword, std::string(40, 'p'), ""},
      {setting::kUserPassword, std::string(41, 'p'), "User Password too long--40 characters max"},
      {setting::kFtpFileDir, std::string(33, 'd'), "FTP File Directory too long--32 characters max"},
      {setting::kModemInit, std::string(41, 'm'), "Modem Init too long--40 characters max"},
      // No entry check of their own.
      {setting::kMicrIpAddressSource, "7", ""},
      {setting::kSnippet0 + 4, std::string(200, 's'), ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.text);
    EXPECT_EQ(SettingEntryProblem(c.number, c.text), c.message);
  }
}

TEST(EntryChecks, ByteEntriesBelow256AreWrittenBackPlainAndOthersRefused) {
  // Empty and a non-numeric tail give 0, leading zeros are dropped, and -5 passes through.
  // Anything over 255, including a number too large for any integer type, is refused with nullopt.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"", "0"},    {"007", "7"},          {"255", "255"},
      {"-5", "-5"}, {"256", std::nullopt}, {"99999999999999999999", std::nullopt},
      {"12x", "0"},
  };
  for (const auto& [text, rewrite] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ByteEntryRewrite(text), rewrite);
  }
}

TEST(EntryChecks, SizeLimitsRefuseNegativesAndValuesAboveTheirLimit) {
  // Negative values and numbers too large for any integer type fail with the same limit message;
  // an empty text passes.
  const EntryCase cases[] = {
      {setting::kMinLength, "1800", ""},
      {setting::kMinLength, "1801", "Length cannot exceed 1800"},
      {setting::kMaxLength, "-1", "Length cannot exceed 1800"},
      {setting::kMaxLength, "99999999999999999999", "Length cannot exceed 1800"},
      {setting::kMinHeight, "800", ""},
      {setting::kMinHeight, "801", "Height cannot exceed 800"},
      {setting::kMaxHeight, "1000", "Height cannot exceed 800"},
      {setting::kMaxHeight, "", ""},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.text);
    EXPECT_EQ(SizeLimitProblem(c.number, c.text), c.message);
  }
}

TEST(EntryChecks, OkHoldsSizeLimitsToTheirLimitAndLeavesTextsThatAreNotNumbers) {
  // Only values over the limit or negative are replaced by the limit. An in-range number keeps its
  // own text (0042 stays 0042), and empty or not-present texts pass through.
  const EntryCase cases[] = {
      {setting::kMinLength, "2000", "1800"},
      {setting::kMaxLength, "-3", "1800"},
      {setting::kMinHeight, "900", "800"},
      {setting::kMaxHeight, "0042", "0042"},
      {setting::kMinLength, "1800", "1800"},
      {setting::kMinLength, "", ""},
      {setting::kMaxHeight, kNotPresentText, kNotPresentText},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " " + c.text);
    EXPECT_EQ(SizeLimitOnOk(c.number, c.text), c.message);
  }
}

}  // namespace
}  // namespace ovitra
