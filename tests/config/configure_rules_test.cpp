/*
 * Checks the configure rules without a dialog: completing or refusing typed format codes, when a
 * tessel asks for code 7700 and the exact question text, and how address settings are normalised
 * by their presence flags before More Options opens.
 */
#include "ovitra/config/configure_rules.h"

#include <gtest/gtest.h>

#include "ovitra/config/extended_settings.h"

namespace ovitra {
namespace {

TEST(FormatCodeTest, ShortCodesAreCompletedAndBadCodesRefused) {
  struct Case {
    const char* typed;
    std::optional<std::string> completed;
  };
  // One or two digits are completed to four, 5 to 0500 and 77 to 7700. Three digits, five digits
  // and the empty text are refused. Four-digit codes are taken or refused by value, 0131 taken and
  // 0132 refused.
  const Case cases[] = {
      {"5", "0500"},    {"77", "7700"},   {"123", std::nullopt},  {"1232", std::nullopt},
      {"0032", "0032"}, {"1231", "1231"}, {"", std::nullopt},     {"12345", std::nullopt},
      {"0099", "0099"}, {"0131", "0131"}, {"0132", std::nullopt}, {"7700", "7700"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompleteFormatCode(c.typed), c.completed) << '"' << c.typed << '"';
}

TEST(FormatCodeTest, TheTesselAsksForSeventySevenHundredUnlessTheCodeHasIt) {
  // An empty tessel does not ask even with 0000, and 7712 does not ask.
  EXPECT_TRUE(TesselWantsFormatCode("001002003", "0000"));
  EXPECT_FALSE(TesselWantsFormatCode("001002003", "7712"));
  EXPECT_FALSE(TesselWantsFormatCode("", "0000"));
  // Compared exactly, doubled spaces included.
  EXPECT_EQ(TesselFormatCodeQuestion("0000"),
            "To enable the tessel feature, the  MICR format code should be set to '7700'.  Do you want to change the "
            "format code from '0000' to '7700'?");
}

TEST(MoreOptionsNormalisationTest, AddressesBecomeZeroWhenInvalidButAbsentSettingsStayAbsent) {
  struct Case {
    const char* label;
    int number;
    std::string value;
    bool present;  // the presence flag of the setting
    std::string expected;
  };
  const Case cases[] = {
      {"invalid MICR IP address", setting::kMicrIpAddressFixed, "192.168.001.010", true, "0.0.0.0"},
      {"valid MICR IP address", setting::kMicrIpAddressFixed, "10.0.0.7", true, "10.0.0.7"},
      {"empty MICR IP address, flag clear", setting::kMicrIpAddressFixed, "", false, "0.0.0.0"},
      {"MICR IP address the reader lacks", setting::kMicrIpAddressFixed, kNotPresentText, false, kNotPresentText},
      {"invalid DNS 1 the reader has", setting::kDns1Address, "1.2.3.4 ", true, "0.0.0.0"},
      {"invalid DNS 2 the reader has", setting::kDns2Address, "", true, "0.0.0.0"},
      {"invalid DNS 1 the reader lacks", setting::kDns1Address, "junk", false, "junk"},
      {"DNS 2 marker, flag clear", setting::kDns2Address, kNotPresentText, false, kNotPresentText},
  };
  for (const Case& c : cases) {
    ReaderConfiguration configuration;
    // A valid MICR IP address is set first, so the DNS cases start from a valid one; cases on that
    // setting overwrite it.
    configuration.settings.SetText(setting::kMicrIpAddressFixed, "10.1.1.1");
    configuration.settings.SetText(c.number, c.value);
    SettingPresence presence;
    // Every setting is flagged present except, when a case says so, the one under test.
    presence.SetAll(true);
    presence.Set(static_cast<std::size_t>(c.number), c.present);
    NormaliseAddressesForMoreOptions(configuration, presence);
    EXPECT_EQ(configuration.settings.Text(c.number), c.expected) << c.label;
  }
}

}  // namespace
}  // namespace ovitra
