/*
 * Tests BuildCheckSet, which turns the dialog's QuickInitChoices and a ReaderConfiguration into a
 * CheckSet of MICR and item lines. Tests also cover ItemCountOf and CheckBarcodeItems, which read
 * such lines back. Build expects success and returns the set, and the tests compare its lines,
 * check count, kind, format description and too_long list exactly. Refusal expects no set and an
 * unchanged configuration, then returns the message for matching. Build takes the configuration by
 * reference because a successful build can write to it, as when an empty format code becomes
 * zeros.
 */
#include "ovitra/quickinit/check_set_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ovitra {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A configuration whose switch registers all differ, so that each octal form and
// description in a line can be told apart.
ReaderConfiguration SampleConfiguration() {
  // Eight-character register texts and a four-digit format code are what the builder reads for
  // each checked box.
  ReaderConfiguration c;
  c.micr_type = MicrType::PictavoRs232;
  c.SWA = "00100110";  // 640: 9600, 8-N-1, CTS/DSR ignored
  c.SWB = "00100010";  // 240: Data<CR>, send data after error
  c.SWC = "00000001";  // 100: CMC7
  c.SWD = "00100000";  // 040
  c.SWE = "01010000";  // 021
  c.SWF = "00000101";  // 500
  c.SWI = "10010001";  // 122
  c.HW = "00011100";   // 430: tracks 1, 2 and 3
  c.FC = "0100";
  c.tessel = "001002003";
  return c;
}

// Only the kind is set, and every box, flag and text keeps its default.
QuickInitChoices Choose(CheckKind kind) {
  QuickInitChoices choices;
  choices.kind = kind;
  return choices;
}

// Builds and expects success.
CheckSet Build(const QuickInitChoices& choices, ReaderConfiguration& configuration) {
  CheckSetResult result = BuildCheckSet(choices, configuration);
  EXPECT_EQ(result.message, "");
  // After a refusal the test records a failure and returns an empty set, so later expectations
  // fail without reading an empty optional.
  if (!result.check_set) {
    ADD_FAILURE() << "refused";
    return {};
  }
  return *result.check_set;
}

// Builds and expects a refusal that leaves the configuration as it was; returns the message.
std::string Refusal(const QuickInitChoices& choices, ReaderConfiguration& configuration) {
  // The copy lets the test show that a refusal writes nothing back, unlike a successful build that
  // fills an empty format code.
  const ReaderConfiguration before = configuration;
  const CheckSetResult result = BuildCheckSet(choices, configuration);
  EXPECT_FALSE(result.check_set.has_value());
  EXPECT_EQ(configuration, before);
  return result.message;
}

// ---- Single-line kinds ----

struct SingleLineCase {
  // Used both as the test name and by PrintTo in failure output.
  const char* name;
  CheckKind kind;
  bool permanent;
  ParseAction action;
  const char* text;  // the Parse Init or Custom text
  // The one line the built set must hold.
  const char* line;
};

// Lets GoogleTest print a case by its name instead of its raw bytes.
void PrintTo(const SingleLineCase& c, std::ostream* out) {
  *out << c.name;
}

class SingleLineKinds : public ::testing::TestWithParam<SingleLineCase> {};

TEST_P(SingleLineKinds, BuildOneCheckWithItsMicrLine) {
  const SingleLineCase& c = GetParam();
  QuickInitChoices choices = Choose(c.kind);
  choices.flags.permanent = c.permanent;
  choices.parse_action = c.action;
  choices.parse_text = c.text;
  // The same text feeds both the Parse Init and the Custom field, so one table covers both kinds.
  choices.custom_text = c.text;
  ReaderConfiguration configuration = SampleConfiguration();
  // The HW register is set to eight zeros, which the Hw rows' expected lines are written for.
  configuration.HW = "00000000";
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre(c.line));
  EXPECT_EQ(set.check_count, 1);
  EXPECT_EQ(set.kind, c.kind);
  EXPECT_TRUE(set.too_long.empty());
  EXPECT_EQ(set.format_description, "");
}

using enum CheckKind;
using enum ParseAction;

INSTANTIATE_TEST_SUITE_P(
    Kinds, SingleLineKinds,
    ::testing::Values(SingleLineCase{"MonitorModeAlwaysPermanent", MonitorMode, false, Clear, "", "$$9095C01$"},
                      SingleLineCase{"Calibrate", Calibrate, true, Clear, "", "$$7011$"},
                      // $ $ 9 0 U 0 4 0 0 0 $ sum to 542.
                      SingleLineCase{"HwPermanent", Hw, true, Clear, "", "$$9042U04000$"},
                      SingleLineCase{"HwTemporary", Hw, false, Clear, "", "$T9090U04000$"},
                      SingleLineCase{"CustomTakenAsTyped", Custom, true, Clear, "$$12XX3a$", "$$12XX3a$"},
                      SingleLineCase{"ParseClearIgnoresTheText", ParseInit, true, Clear, "123", "$$5041T0$"},
                      SingleLineCase{"ParseDeleteFromWithoutText", ParseInit, true, DeleteFrom, "", "$$5042T1$"},
                      SingleLineCase{"ParseDeleteFrom", ParseInit, true, DeleteFrom, "021000021", "$$5080T1021000021$"},
                      SingleLineCase{"ParseAddChange", ParseInit, true, AddChange, "021000021", "$$5081T2021000021$"},
                      SingleLineCase{"ParseTemporary", ParseInit, false, AddChange, "7", "$T5046T27$"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildCheckSet, CopiesTheDialogTextsAndFlags) {
  QuickInitChoices choices = Choose(Calibrate);
  choices.texts.title = "TEST CHECK";
  choices.texts.notes = "Rev: 5.0";
  choices.texts.order_number = "A-17";
  // Every flag differs from its default, so a copy that dropped one would show.
  choices.flags = {.permanent = false, .print_text = false, .two_line_micr = true, .hires = true};
  ReaderConfiguration configuration = SampleConfiguration();
  const CheckSet set = Build(choices, configuration);
  EXPECT_EQ(set.texts, choices.texts);
  EXPECT_EQ(set.flags, choices.flags);
}

// An empty custom line still counts as one check, though the set has no lines.
TEST(BuildCheckSet, AnEmptyCustomLineGivesASetWithoutLines) {
  ReaderConfiguration configuration = SampleConfiguration();
  const CheckSet set = Build(Choose(Custom), configuration);
  EXPECT_TRUE(set.lines.empty());
  EXPECT_EQ(set.check_count, 1);
}

// ---- SFL ----

std::string Digits(std::size_t count, char first = '0') {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>('0' + (first - '0' + i) % 10);
  return text;
}

// Exactly 42 characters still fit one check, with "T11" before the data.
TEST(BuildSflSet, FortyTwoCharactersMakeOneCheck) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.tessel = Digits(42);
  const CheckSet set = Build(Choose(Sfl), configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$6089T11" + Digits(42) + "$"));
  EXPECT_EQ(set.check_count, 1);
  EXPECT_EQ(set.kind, Sfl);
  EXPECT_EQ(set.format_description, "");
}

// The 43rd character spills into a second check. A temporary set starts its lines with "$T"
// instead of "$$".
TEST(BuildSflSet, FortyThreeCharactersMakeTwoChecksTheSecondCarryingOne) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.tessel = Digits(42) + "7";
  QuickInitChoices choices = Choose(Sfl);
  choices.flags.permanent = false;
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$T6038T12" + Digits(42) + "$", "$T6097T227$"));
  EXPECT_EQ(set.check_count, 2);
}

// The FC line comes last. The description then starts with a backslash, because no register
// description precedes it.
TEST(BuildSflSet, TheFcBoxAddsAnUncountedFormatCheck) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.tessel = Digits(43);
  QuickInitChoices choices = Choose(Sfl);
  choices.micr_line.FC = true;
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$6090T12" + Digits(42) + "$", "$$6044T222$", "$$0081T0100$"));
  EXPECT_EQ(set.check_count, 3);
  EXPECT_EQ(set.kind, SflWithFc);
  EXPECT_EQ(set.format_description, "\\Format: 0100");
}

// An empty format code is replaced by "0000" both in the line and in the caller's configuration.
TEST(BuildSflSet, AnEmptyFormatCodeBecomesZerosInTheConfigurationToo) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.FC.clear();
  QuickInitChoices choices = Choose(Sfl);
  choices.micr_line.FC = true;
  const CheckSet set = Build(choices, configuration);
  EXPECT_EQ(set.lines.back(), "$$0080T0000$");
  EXPECT_EQ(set.format_description, "\\Format: 0000");
  EXPECT_EQ(configuration.FC, "0000");

  // Without the FC box the format code is left alone.
  ReaderConfiguration untouched = SampleConfiguration();
  untouched.FC.clear();
  Build(Choose(Sfl), untouched);
  EXPECT_EQ(untouched.FC, "");
}

// No tessel data refuses the set even with FC checked, and Refusal checks that the empty FC stays
// empty.
TEST(BuildSflSet, WithoutATesselStringIsRefusedWithItsMessage) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.tessel.clear();
  configuration.FC.clear();
  QuickInitChoices choices = Choose(Sfl);
  choices.micr_line.FC = true;
  EXPECT_EQ(Refusal(choices, configuration), "There is no SFL data!");
}

// ---- Pictavo and Kestiv items ----

// A Pictavo choice with the boxes of these settings checked.
QuickInitChoices PictavoWithSettings(std::vector<int> numbers) {
  QuickInitChoices choices = Choose(Pictavo);
  for (int n : numbers) choices.bar_codes.settings[static_cast<std::size_t>(n)] = true;
  return choices;
}

// Sources are numbers sent as items. Source 1 gives "1", source 0 gives "0", and setting 36 holds
// "ATZ".
ReaderConfiguration ConfigurationWithSettings() {
  ReaderConfiguration c = SampleConfiguration();
  c.settings.SetText(setting::kMicrIpAddressFixed, "10.0.0.7");
  c.settings.SetSource(setting::kMicrIpAddressSource, 1);
  c.settings.SetSource(setting::kMicrIpMaskSource, 0);
  c.settings.SetSource(setting::kRouterIpAddressSource, 4);  // any value but 0 sends 1
  c.settings.SetText(setting::kFileName, "CHECKS.DAT");
  c.settings.SetText(setting::kMinLength, "600");
  c.settings.SetText(setting::kModemInit, "ATZ");
  return c;
}

// With no item boxes the header has no dash and no item count.
TEST(BuildPictavoSet, WithoutItemsIsOneCheckWithoutAnItemCount) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  const CheckSet set = Build(Choose(Pictavo), configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$0291U$"));
  EXPECT_EQ(set.check_count, 1);
  EXPECT_EQ(set.format_description, "");
}

TEST(BuildPictavoSet, FourItemsAreOneCheckWhoseHeaderIsLineZero) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  const CheckSet set = Build(PictavoWithSettings({0, 1, 3, 5}), configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$-40288U$", "0=10.0.0.7", "1=1", "3=0", "5=1"));
  EXPECT_EQ(set.check_count, 1);
}

// Six items split four and two, and the second check starts with its own header. Only the first
// header carries the format register, and only temporary sets use "$T".
TEST(BuildPictavoSet, SixItemsAreTwoChecksTheSecondWithItsOwnChecksummedHeader) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  QuickInitChoices choices = PictavoWithSettings({0, 1, 3, 12, 30, 36});
  choices.flags.permanent = false;
  choices.micr_line.FC = true;
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$T-40277U00100$", "0=10.0.0.7", "1=1", "3=0", "12=CHECKS.DAT", "$T-20234U$",
                                     "30=600", "36=ATZ"));
  EXPECT_EQ(set.check_count, 2);
  EXPECT_EQ(set.format_description, "Format: 0100");
}

// Eight items split four and four into 10 lines. The fifth line is the second header, and no empty
// third check follows.
TEST(BuildPictavoSet, EightItemsEndWithoutAnEmptyCheck) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  const CheckSet set = Build(PictavoWithSettings({0, 1, 3, 5, 12, 30, 34, 36}), configuration);
  ASSERT_EQ(set.lines.size(), 10u);
  EXPECT_EQ(set.lines[5], "$$-40288U$");
  EXPECT_EQ(set.lines[9], "36=ATZ");
  EXPECT_EQ(set.check_count, 2);
}

// The 67 digits become items prefixed with "S": 30, 30 and 7 characters normally, giving four
// items with setting 36. With hires they become 66 and 1, so the header counts three.
TEST(BuildPictavoSet, CutsTheTesselIntoItemsOfThirtyOrSixtySixWithHiRes) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  configuration.tessel = Digits(67);
  QuickInitChoices choices = PictavoWithSettings({36});
  choices.bar_codes.SFL = true;
  const CheckSet normal = Build(choices, configuration);
  EXPECT_THAT(normal.lines, ElementsAre("$$-40288U$", "S" + Digits(30), "S" + Digits(30), "S" + Digits(7), "36=ATZ"));
  choices.flags.hires = true;
  const CheckSet hires = Build(choices, configuration);
  EXPECT_THAT(hires.lines, ElementsAre("$$-30287U$", "S" + Digits(66), "S" + Digits(1, '6'), "36=ATZ"));
}

// Snippets 23 and 29 hold 31 characters, over the normal limit of 30, so they are dropped and
// listed in too_long. With hires both are carried, giving a header and four items.
TEST(BuildPictavoSet, LeavesOutSnippetsTooLongForABarcodeUnlessHiRes) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  const std::string thirty_one(31, 'A');
  configuration.settings.SetText(setting::kSnippet0, std::string(30, 'B'));
  configuration.settings.SetText(setting::kSnippet0 + 3, thirty_one);
  configuration.settings.SetText(setting::kSnippet0 + 9, thirty_one);
  QuickInitChoices choices = PictavoWithSettings({20, 23, 29, 36});

  const CheckSet normal = Build(choices, configuration);
  EXPECT_THAT(normal.lines, ElementsAre("$$-20286U$", "20=" + std::string(30, 'B'), "36=ATZ"));
  EXPECT_THAT(normal.too_long, ElementsAre(23, 29));

  choices.flags.hires = true;
  const CheckSet hires = Build(choices, configuration);
  EXPECT_EQ(hires.lines.size(), 5u);
  EXPECT_EQ(hires.lines[2], "23=" + thirty_one);
  EXPECT_TRUE(hires.too_long.empty());
}

// ---- The switch part of line 0 ----

TEST(BuildPictavoSet, CarriesEveryCheckedRegisterInItsOrderWithItsDescription) {
  ReaderConfiguration configuration = SampleConfiguration();
  QuickInitChoices choices = Choose(Pictavo);
  choices.micr_line = {.SWA = true,
                       .SWB = true,
                       .SWC = true,
                       .SWD = true,
                       .SWE = true,
                       .SWF = true,
                       .SWI = true,
                       .HW = true,
                       .SWA_B = true,
                       .FC = true};  // SWA,B belongs to Kestiv and is ignored
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$0245U0010016402240310040405021643071228500$"));
  EXPECT_EQ(set.format_description,
            "Format: 0100"
            "\\Host: 9600     8-N-1     CTS/DSR: Ignore"
            "\\Comm Mode: Data<CR>     Send data after error"
            "\\CMC7    ?<CR>    Card data: Multiple"
            "\\Aux: 57600     8-N-1     CTS/DSR: Ignore"
            "\\Length+binary     MICR/MSR port: Aux     Image port: Aux"
            "\\Tracks: 123     EMF detect"
            "\\Image type: 1-bit grayscale     Auto-send     100 DPI"
            "\\Other: Multi-scan(match first two)     Use MICR     Extended status");

  // Without FC the description opens with a backslash, and only the checked registers appear, in
  // register order.
  choices.micr_line = {.SWA = true, .HW = true};
  EXPECT_EQ(Build(choices, configuration).format_description,
            "\\Host: 9600     8-N-1     CTS/DSR: Ignore\\Tracks: 123     EMF detect");
}

// For Kestiv only SWA,B, FC and SWC are read. The empty SWD is never looked at, so it does not
// cause a refusal.
TEST(BuildKestivSet, CarriesSwaBFormatAndSwc) {
  ReaderConfiguration configuration = SampleConfiguration();
  QuickInitChoices choices = Choose(Kestiv);
  // The registers only Pictavo carries are ignored, even when empty.
  configuration.SWD.clear();
  choices.micr_line = {.SWA = true, .SWB = true, .SWC = true, .SWD = true, .HW = true, .SWA_B = true, .FC = true};
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$0161U640240T0100-100$"));
  EXPECT_EQ(set.kind, Kestiv);
  EXPECT_EQ(set.format_description,
            "Host: 9600     8-N-1     CTS/DSR: Ignore\\Comm Mode: Data<CR>     Send data after error"
            "\\Format: 0100\\CMC7    ?<CR>    Card data: Multiple");

  // With only FC checked the header carries just "T0100", and the description is that one part.
  choices.micr_line = {.FC = true};
  const CheckSet format_only = Build(choices, configuration);
  EXPECT_EQ(format_only.lines[0], "$$0182T0100$");
  EXPECT_EQ(format_only.format_description, "\\Format: 0100");
}

// Kestiv builds items from the bar code boxes as Pictavo does, but its header line has no 'U'.
TEST(BuildKestivSet, BuildsTheItemsOfBarCodeBoxesItDoesNotShow) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  QuickInitChoices choices = PictavoWithSettings({12});
  choices.kind = Kestiv;
  const CheckSet set = Build(choices, configuration);
  EXPECT_THAT(set.lines, ElementsAre("$$-10199$", "12=CHECKS.DAT"));
}

// ---- Refusals ----

TEST(BuildCheckSet, RefusesACheckedRegisterWithoutASwitchValue) {
  ReaderConfiguration configuration = SampleConfiguration();
  configuration.SWD.clear();
  configuration.FC.clear();
  QuickInitChoices pictavo = Choose(Pictavo);
  pictavo.micr_line = {.SWA = true, .SWD = true, .FC = true};
  const std::string message = Refusal(pictavo, configuration);
  EXPECT_THAT(message, HasSubstr("no SWD switch setting"));
  EXPECT_THAT(message, HasSubstr("Uncheck the box"));

  // A four-character SWB is refused for not having eight characters, as the message quotes.
  configuration.SWB = "0101";
  QuickInitChoices kestiv = Choose(Kestiv);
  kestiv.micr_line.SWA_B = true;
  EXPECT_THAT(Refusal(kestiv, configuration), HasSubstr("SWB switch setting (its text \"0101\" is not eight"));
  EXPECT_THAT(Refusal(kestiv, configuration), HasSubstr("\"SWA,B\" box"));

  configuration.HW.clear();
  EXPECT_THAT(Refusal(Choose(Hw), configuration), HasSubstr("no HW switch setting, so no HW check can be made"));
}

// Every setting box, SFL and FC are checked, so the line count grows with the tessel length alone.
TEST(BuildCheckSet, RefusesASetOfMoreThanFiftyLines) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  configuration.FC.clear();
  QuickInitChoices choices = Choose(Pictavo);
  choices.bar_codes.settings.fill(true);
  choices.bar_codes.SFL = true;
  choices.micr_line.FC = true;

  // 37 settings and two tessel pieces: 39 items on ten checks, 49 lines and the ending one.
  configuration.tessel = Digits(60);
  const CheckSet full = Build(choices, configuration);
  EXPECT_EQ(full.lines.size(), 49u);
  EXPECT_EQ(full.check_count, 10);
  // Nine full checks take 9 * 5 = 45 lines, so index 45 is the tenth header.
  EXPECT_EQ(full.lines[45], "$$-30287U$");  // the tenth check has the last three items
  // The successful build wrote "0000" into FC, so it is cleared again to keep the refusal case
  // like the first.
  configuration.FC.clear();

  // One more item needs 51.
  configuration.tessel = Digits(61);
  EXPECT_THAT(Refusal(choices, configuration), HasSubstr("These checks need 51 lines, but a set of checks holds at "
                                                         "most 50"));

  ReaderConfiguration sfl = SampleConfiguration();
  // 49 * 42 characters make 49 SFL checks, which is accepted. Adding the FC check then makes the
  // tessel too long.
  sfl.tessel = Digits(49 * 42);
  EXPECT_EQ(Build(Choose(Sfl), sfl).check_count, 49);
  QuickInitChoices with_fc = Choose(Sfl);
  with_fc.micr_line.FC = true;
  EXPECT_THAT(Refusal(with_fc, sfl), HasSubstr("The tessel string is too long"));
}

// Item characters must lie from space to DEL. Code 233 and code 31 are refused, with a message
// naming the setting and its box.
TEST(BuildCheckSet, RefusesAnItemABarcodeCannotCarryNamingItsSetting) {
  ReaderConfiguration configuration = ConfigurationWithSettings();
  configuration.settings.SetText(setting::kFtpPasswordFixed, "caf\xe9");
  const std::string message = Refusal(PictavoWithSettings({0, 10}), configuration);
  EXPECT_THAT(message, HasSubstr("The FTP Password Fixed setting holds a character (code 233)"));
  EXPECT_THAT(message, HasSubstr("uncheck the \"FTP Password\" box"));

  configuration.settings.SetText(setting::kFtpPasswordFixed, "\x1f");
  EXPECT_THAT(Refusal(PictavoWithSettings({10}), configuration), HasSubstr("(code 31)"));

  // The not-present marker of a setting the reader lacks is named as such.
  configuration.settings.SetText(setting::kUserId, kNotPresentText);
  EXPECT_THAT(Refusal(PictavoWithSettings({17}), configuration),
              HasSubstr("has no User ID setting (its reader lacks it)"));

  // The tessel string is checked too once SFL items are chosen, so its newline (code 10) refuses
  // the set.
  configuration.tessel = "001\n";
  QuickInitChoices sfl_items = Choose(Pictavo);
  sfl_items.bar_codes.SFL = true;
  EXPECT_THAT(Refusal(sfl_items, configuration), HasSubstr("The tessel string holds a character (code 10)"));

  // Space to DEL are carried.
  configuration.settings.SetText(setting::kFtpPasswordFixed, " ~\x7f");
  EXPECT_EQ(Build(PictavoWithSettings({10}), configuration).lines[1], "10= ~\x7f");
}

TEST(BuildCheckSet, RefusesAKindThatCannotBeChosen) {
  ReaderConfiguration configuration = SampleConfiguration();
  EXPECT_THAT(Refusal(Choose(SpeedTest), configuration), HasSubstr("No type of check is chosen"));
  EXPECT_THAT(Refusal(Choose(None), configuration), HasSubstr("No type of check is chosen"));
}

// A dash as the third character followed by a digit gives the count, and '0' stands for ten.
// Anything else, including a short or empty line, gives zero.
TEST(ItemCountOf, ReadsTheDigitAfterADashAtTheThirdCharacter) {
  EXPECT_EQ(ItemCountOf("$$-402XXU$"), 4);
  EXPECT_EQ(ItemCountOf("$T-1"), 1);
  EXPECT_EQ(ItemCountOf("$$-0"), 10);
  EXPECT_EQ(ItemCountOf("$$02XXU$"), 0);
  EXPECT_EQ(ItemCountOf("$$-"), 0);
  EXPECT_EQ(ItemCountOf("$$-A"), 0);
  EXPECT_EQ(ItemCountOf(""), 0);
}

// Only the lines a header's count marks as items are checked. The second header's own 0xE9 is not
// reported, but the item after it is, as 12, the File Name setting.
TEST(CheckBarcodeItems, ChecksOnlyTheLinesItemCountsMarkAsItems) {
  CheckSet set;
  set.kind = Pictavo;
  set.lines = {"$$-102XXU$", "0=ok", "$$-1\xe9", "12=bad\xe9"};
  EXPECT_THAT(CheckBarcodeItems(set), HasSubstr("The File Name setting holds a character (code 233)"));
  set.lines.pop_back();  // the header's own character is not a barcode
  EXPECT_EQ(CheckBarcodeItems(set), "");
}

}  // namespace
}  // namespace ovitra
