/*
 * Checks the text lines that ConfigurationReportLines builds from a reader configuration and the
 * presence flags of its extended settings. The tests cover which lines each MICR type gets and in
 * what order, and how registers, tessel codes and setting sources are written. They also check
 * that passwords come out as one asterisk per character.
 */
#include "ovitra/document/report_lines.h"

#include <gtest/gtest.h>

#include "tests/document/mic_test_files.h"

namespace ovitra {
namespace {

using Lines = std::vector<std::string>;
using testing::FilledConfiguration;

TEST(ReportLines, NewDocumentListsTheCommonValuesOnly) {
  // A default configuration gives only the eight common lines: the type reads None, the option
  // reads All, and every register and the tessel value is empty.
  EXPECT_EQ(ConfigurationReportLines(ReaderConfiguration{}, SettingPresence{}),
            (Lines{"MICR Type = None", "Download Option = All",
                   "SWA = ", "SWB = ", "SWC = ", "HW = ", "FC = ", "Tessel String = "}));
}

TEST(ReportLines, TypesOtherThanTheImageTypeShowNoImageValuesWhateverTheyHold) {
  SettingPresence everything;
  everything.SetAll(true);
  // The fullset type is not the image type, so even with every presence flag on it gets only the
  // eight common lines. Its twelve-digit tessel prints as four three-digit codes separated by
  // spaces.
  ReaderConfiguration c = FilledConfiguration(MicrType::Rs232Fullset);
  c.tessel = "005016003013";
  EXPECT_EQ(
      ConfigurationReportLines(c, everything),
      (Lines{"MICR Type = Vantor RS232", "Download Option = Only Format/Tessel", "SWA = 00000110", "SWB = 00100010",
             "SWC = 10000001", "HW = 00000001", "FC = 7700", "Tessel String = 005 016 003 013"}));
  // A type value that the report has no name for gives an empty type text. An option value of 7
  // reads All, just as the default does.
  c.micr_type = static_cast<MicrType>(12);
  c.download_option = 7;
  const Lines lines = ConfigurationReportLines(c, everything);
  EXPECT_EQ(lines[0], "MICR Type = ");
  EXPECT_EQ(lines[1], "Download Option = All");
}

// Only the image type lists extended settings, and each one appears only when its presence flag is
// set.
TEST(ReportLines, ImageTypeShowsWhatThePresenceFlagsSayInReportOrderWithPasswordsHidden) {
  ReaderConfiguration c = FilledConfiguration(MicrType::PictavoRs232);
  namespace s = setting;
  c.settings.SetText(s::kFtpPasswordFixed, "hunter2");
  c.settings.SetText(s::kUserPassword, "0123456789");
  // A source value of 7 writes an empty source text, while the sources the helper filled read
  // Fixed.
  c.settings.SetSource(s::kDnsSource, 7);
  SettingPresence presence;
  presence.SetAll(true);
  // With the SWF flag off only that register line goes; SWD, SWE and SWI remain.
  presence.Set(SettingPresence::kSwf, false);
  presence.Set(s::kSnippet0 + 2, false);  // ends the snippets, whatever 3 to 9 say
  // Switching off the phone and amp-scale flags drops just those two lines, and the lines around
  // them keep their places.
  presence.Set(s::kPhoneNumber, false);
  presence.Set(s::kMicrAmpScale, false);

  // The expected list fixes the report order, including FTP File Directory before User ID. The
  // seven- and ten-character passwords show seven and ten asterisks.
  EXPECT_EQ(ConfigurationReportLines(c, presence),
            (Lines{
                "MICR Type = Pictavo RS232",
                "Download Option = Only Format/Tessel",
                "SWA = 00000110",
                "SWB = 00100010",
                "SWC = 10000001",
                "SWD = 00100000",
                "SWE = 01000000",
                "SWI = 11110000",
                "MICR IP Address Fixed = MICR IP Address Fixed 0",
                "MICR IP Address Source = Fixed",
                "MICR IP Mask Fixed = MICR IP Mask Fixed 2",
                "MICR IP Mask Source = Fixed",
                "Router IP Address Fixed = Router IP Address Fixed 4",
                "Router IP Address Source = Fixed",
                "FTP IP Address Fixed = FTP IP Address Fixed 6",
                "FTP IP Address Source = Fixed",
                "FTP User ID Fixed = FTP User ID Fixed 8",
                "FTP User ID Source = Fixed",
                "FTP Password Fixed = *******",
                "FTP Password Source = Fixed",
                "File Name = File Name 12",
                "DNS 1 Address Fixed = DNS 1 Address 13",
                "DNS 2 Address Fixed = DNS 2 Address 14",
                "DNS Address Source = ",
                "FTP File Directory = FTP File Dir 19",
                "User ID = User ID 17",
                "User Password = **********",
                "Snippet 0 = Snippet 20",
                "Snippet 1 = Snippet 21",
                "MinLen, MinHt, MaxLen, MaxHt = Min Length 30,Min Height 31,Max Length 32,Max Height 33",
                "MICR Threshold = 20",
                "Modem Init = ATZ",
                "HW = 00000001",
                "FC = 7700",
                "Tessel String = 003 036 002 009 020 017 010 048 007 003 013",
            }));
}

TEST(ReportLines, ImageTypeWithoutExtendedSettingsShowsOnlyItsRegisters) {
  // With no presence flag set, the image type still shows SWD and SWE but not SWI. So SWI follows
  // its flag, while those two are always part of the image type.
  const Lines lines = ConfigurationReportLines(FilledConfiguration(MicrType::PictavoRs232), SettingPresence{});
  EXPECT_EQ(lines, (Lines{"MICR Type = Pictavo RS232", "Download Option = Only Format/Tessel", "SWA = 00000110",
                          "SWB = 00100010", "SWC = 10000001", "SWD = 00100000", "SWE = 01000000", "HW = 00000001",
                          "FC = 7700", "Tessel String = 003 036 002 009 020 017 010 048 007 003 013"}));
}

}  // namespace
}  // namespace ovitra
