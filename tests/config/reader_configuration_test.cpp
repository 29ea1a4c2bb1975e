/*
 * Tests what a new ReaderConfiguration holds, how ApplyTypeDefaults rewrites a configuration and
 * its SettingPresence flags for each type, and the extended-setting table with its rule for when a
 * value counts as present. ApplyTypeDefaults takes the configuration, the type and the presence
 * flags. The image type fills the switch texts and sets every flag, while the other types tested
 * clear every flag.
 */
#include "ovitra/config/reader_configuration.h"

#include <gtest/gtest.h>

#include <string>

namespace ovitra {
namespace {

TEST(ReaderConfiguration, NewConfigurationHoldsOnlyThresholdAndAmpScale) {
  const ReaderConfiguration c;
  EXPECT_EQ(c.micr_type, MicrType::None);
  EXPECT_EQ(c.download_option, kDownloadAll);
  EXPECT_EQ(c.last_source, "");
  for (const std::string* s : {&c.SWA, &c.SWB, &c.SWC, &c.SWD, &c.SWE, &c.SWF, &c.SWI, &c.HW, &c.FC, &c.tessel}) {
    EXPECT_EQ(*s, "");
  }
  EXPECT_EQ(c.field_count, 1);
  // Only the tenth field design is sampled; its fill character starts as "32".
  EXPECT_EQ(c.field_designs[9].fill_character, "32");
  for (const ExtendedSetting& row : kExtendedSettings) {
    SCOPED_TRACE(row.number);
    if (row.kind == SettingKind::Source) {
      EXPECT_EQ(c.settings.Source(row.number), 0);
    } else {
      // Of the text settings, only the MICR threshold and amp scale start with a value; every
      // other text is empty and every source is 0.
      const std::string expected = row.number == setting::kMicrThreshold  ? "15"
                                   : row.number == setting::kMicrAmpScale ? "128"
                                                                          : "";
      EXPECT_EQ(c.settings.Text(row.number), expected);
    }
  }
}

TEST(ReaderConfiguration, TypeDefaultsOfTheImageTypeFillEverythingAndSetEveryPresenceFlag) {
  ReaderConfiguration c;
  // Each field set here starts away from its default, so the checks below show which ones
  // ApplyTypeDefaults overwrites and which it keeps.
  c.micr_type = MicrType::PictavoRs232;
  c.download_option = kDownloadOnlyFormatTessel;
  c.tessel = "005016";
  c.field_count = 4;
  c.field_designs[2].prefix = "36";
  c.settings.SetText(setting::kSnippet0 + 7, "abc");
  c.settings.SetSource(setting::kDnsSource, kNotPresentSource);
  SettingPresence presence;
  ApplyTypeDefaults(c, MicrType::PictavoRs232, presence);

  for (std::size_t flag = 0; flag < SettingPresence::kFlagCount; ++flag) EXPECT_TRUE(presence.Has(flag)) << flag;
  EXPECT_EQ(c.SWA, "00100000");
  EXPECT_EQ(c.SWB, "00100010");
  EXPECT_EQ(c.SWC, "00000000");
  EXPECT_EQ(c.SWD, "00100000");
  EXPECT_EQ(c.SWE, "00000000");
  EXPECT_EQ(c.SWF, "00000000");
  EXPECT_EQ(c.SWI, "00000000");
  EXPECT_EQ(c.HW, "00000000");
  EXPECT_EQ(c.FC, "0000");
  EXPECT_EQ(c.tessel, "");
  EXPECT_EQ(c.field_count, 1);
  EXPECT_EQ(c.field_designs, FieldDesigns{});
  EXPECT_EQ(c.last_source, "Default");
  // The caller owns the type and the download option.
  EXPECT_EQ(c.micr_type, MicrType::PictavoRs232);
  EXPECT_EQ(c.download_option, kDownloadOnlyFormatTessel);

  const std::pair<int, std::string_view> texts[] = {
      {setting::kMicrIpAddressFixed, "0.0.0.0"},
      {setting::kMicrIpMaskFixed, "255.255.255.0"},
      {setting::kRouterIpAddressFixed, "0.0.0.0"},
      {setting::kFtpIpAddressFixed, "0.0.0.0"},
      {setting::kFtpPasswordFixed, ""},
      {setting::kDns1Address, "0.0.0.0"},
      {setting::kDns2Address, "0.0.0.0"},
      {setting::kSnippet0 + 7, ""},
      {setting::kMinLength, "0"},
      {setting::kMaxHeight, "0"},
      {setting::kMicrThreshold, "15"},
      {setting::kMicrAmpScale, "128"},
      {setting::kModemInit, ""},
  };
  // Snippet 7 returns to empty, and the DNS source that was set to kNotPresentSource returns to 0,
  // as the loop over every source row checks.
  for (const auto& [number, text] : texts) EXPECT_EQ(c.settings.Text(number), text) << number;
  for (const ExtendedSetting& row : kExtendedSettings) {
    if (row.kind == SettingKind::Source) {
      EXPECT_EQ(c.settings.Source(row.number), 0) << row.number;
    }
  }
}

TEST(ReaderConfiguration, TypeDefaultsOfOtherTypesClearEveryPresenceFlag) {
  // For types 0, 1, 2, 5 and 7 every presence flag ends cleared and SWD ends empty. HW is filled
  // only for types 1 and 7, and FC is "0000" for every tested type except 0.
  for (int value : {0, 1, 2, 5, 7}) {
    SCOPED_TRACE(value);
    ReaderConfiguration c;
    c.SWD = "11111111";
    SettingPresence presence;
    presence.SetAll(true);
    ApplyTypeDefaults(c, static_cast<MicrType>(value), presence);
    EXPECT_EQ(presence, SettingPresence{});
    EXPECT_EQ(c.SWD, "");
    EXPECT_EQ(c.HW.empty(), value == 0 || value == 2 || value == 5);
    EXPECT_EQ(c.FC, value == 0 ? "" : "0000");
  }
}

// Each row sits at the index of its own number. Snippet rows share the name "Snippet" but download
// as "Snippet n" with no limit. Only rows from the DNS 1 address to the DNS source may download
// under another name, as rows 13 and 15 show.
TEST(ExtendedSettings, TableIsIndexedByNumberAndNamesTheDownloadFormsApart) {
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    SCOPED_TRACE(n);
    const ExtendedSetting& row = kExtendedSettings[static_cast<std::size_t>(n)];
    EXPECT_EQ(row.number, n);
    if (n >= setting::kSnippet0 && n < setting::kSnippet0 + setting::kSnippetCount) {
      EXPECT_EQ(row.name, "Snippet");
      EXPECT_EQ(row.download_name, "Snippet " + std::to_string(n - setting::kSnippet0));
      EXPECT_EQ(row.limit, kNoLimit);
    } else if (n < setting::kDns1Address || n > setting::kDnsSource) {
      EXPECT_EQ(row.name, row.download_name);
    }
  }
  EXPECT_EQ(kExtendedSettings[13].download_name, "DNS 1 Address Fixed");
  EXPECT_EQ(kExtendedSettings[15].download_name, "DNS Address Source");
}

TEST(ExtendedSettings, MarkerTextsAndSourceFourCountAsNotPresent) {
  ExtendedSettingValues v;
  // In these cases a text reads as not present when it starts with the 0x04 marker, while "a\x04"
  // and the empty text read as present. Of the sources 0, 1, 4 and 5, only 4 reads as not present.
  const std::pair<std::string, bool> texts[] = {{"\x04", false},
                                                {"\x04"
                                                 "abc",
                                                 false},
                                                {"", true},
                                                {"a\x04", true},
                                                {"0.0.0.0", true}};
  for (const auto& [text, present] : texts) {
    v.SetText(setting::kFileName, text);
    EXPECT_EQ(v.IsPresent(setting::kFileName), present) << text;
  }
  for (const auto& [source, present] : {std::pair{0, true}, {1, true}, {4, false}, {5, true}}) {
    v.SetSource(setting::kDnsSource, static_cast<std::uint8_t>(source));
    EXPECT_EQ(v.IsPresent(setting::kDnsSource), present) << source;
  }
}

}  // namespace
}  // namespace ovitra
