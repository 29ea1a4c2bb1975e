/*
 * Drives DownloadConfiguration against a simulated reader and records the commands it received,
 * the time slept on a fake clock, the prompter's messages and the view's status and progress
 * updates. Each test builds a DownloadFixture whose configuration holds the type's defaults,
 * format code 7700 and, where the type has HW and tessel, a 120-character tessel. The tests pin
 * down the command order for a full download and for format-and-tessel only, and the subset of
 * commands each reader type gets. Each failure has its own message and reset outcome. Further
 * tests cover the line and keypad settings that follow a new SWA, the USB tessel packets and
 * progress.
 */
#include "ovitra/transfer/download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/link/command_set.h"
#include "tests/transfer/transfer_fixture.h"

namespace ovitra::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Final message expected when a restart after a failure was sent and succeeded; the second
// constant is expected when no restart was possible or the restart was refused.
constexpr std::string_view kWasReset = "MICR has been reset to discard any partial download.";
constexpr std::string_view kShouldBeReset = "MICR should be reset to discard any partial download.";

// Forty one-byte instructions: two pieces, 96 and 24 characters.
std::string LongTessel() {
  std::string tessel;
  for (int i = 0; i < 40; ++i) tessel += "007";
  return tessel;
}

// Counts commands equal to the given text exactly, not by prefix.
std::size_t Count(const std::vector<std::string>& commands, std::string_view command) {
  return static_cast<std::size_t>(std::count(commands.begin(), commands.end(), command));
}

bool HasPrefixed(const std::vector<std::string>& commands, std::string_view prefix) {
  return std::any_of(commands.begin(), commands.end(), [&](const std::string& c) { return c.starts_with(prefix); });
}

// A reader of the type and a configuration of its defaults, as a type change leaves it.
struct DownloadFixture : TransferFixture {
  // The configuration matches the reader's type and that type's defaults, so only the fields a
  // test changes differ from what the reader holds.
  explicit DownloadFixture(micrsim::ReaderOptions options) : TransferFixture(std::move(options)) {
    configuration.micr_type = model.Options().type;
    ApplyTypeDefaults(configuration, configuration.micr_type, app.presence);
    configuration.FC = "7700";
    if (HasHwAndTessel(configuration.micr_type)) configuration.tessel = LongTessel();
  }
  // Delegates with the simulated reader options for the type.
  explicit DownloadFixture(MicrType type) : DownloadFixture(ReaderOf(type)) {}

  TransferOutcome Download(RecordingView& view) { return DownloadConfiguration(app, configuration, view); }
};

// "PRn=value" then the read-back "PRn".
void AppendSetting(std::vector<std::string>& order, int n, const std::string& value) {
  order.push_back("PR" + std::to_string(n) + "=" + value);
  order.push_back("PR" + std::to_string(n));
}

TEST(Download, WritesATypeSixConfigurationInTheFixedOrderWithTheFixedWaits) {
  DownloadFixture f(MicrType::PictavoRs232);
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);

  const ReaderConfiguration& c = f.configuration;
  // A full type-six download first reads SWB and VR, then writes each switch register and reads it
  // back. SWC is first set to a fixed value here and gets its configured value only after the
  // extended settings.
  std::vector<std::string> expected = {"SWB",         "VR",          "SWB" + c.SWB, "SWB",         "SWC01000000",
                                       "SWC",         "SWD" + c.SWD, "SWD",         "SWE" + c.SWE, "SWE",
                                       "SWF" + c.SWF, "SWF",         "SWI" + c.SWI, "SWI"};
  // Source-kind settings are sent as their number and every other kind as its text.
  const auto value = [&](int n) {
    return kExtendedSettings[static_cast<std::size_t>(n)].kind == SettingKind::Source
               ? std::to_string(c.settings.Source(n))
               : c.settings.Text(n);
  };
  // Settings go out 0–18, then 20–29, then 30–33; setting 19 comes only after 33, before 34–36.
  for (int n = 0; n <= 18; ++n) AppendSetting(expected, n, value(n));
  for (int n = 20; n <= 29; ++n) AppendSetting(expected, n, value(n));
  for (const int n : {30, 31, 32, 33, 19, 34, 35, 36}) AppendSetting(expected, n, value(n));
  const std::string tessel = LongTessel();
  // The 120-character tessel goes out as FL with the first 96 characters and FA with the remaining
  // 24, then one bare FL reads it back. The format code, SWA, save and restart follow.
  for (const std::string& command :
       {"SWC" + c.SWC, std::string("SWC"), "HW" + c.HW, std::string("HW"), "FL" + tessel.substr(0, 96),
        "FA" + tessel.substr(96), std::string("FL"), std::string("FC7700"), std::string("FC"), std::string("SWA"),
        "SWA" + c.SWA, std::string("SWA"), std::string("SA"), std::string("RS")}) {
    expected.push_back(command);
  }
  EXPECT_THAT(f.model.Commands(), ElementsAreArray(expected));

  // Every command but SA and RS waits one 200 ms check for its reply; then the fixed pauses:
  // 50 ms after opening, 40 ms after SA, 1000 ms for the restart.
  EXPECT_EQ(f.clock.TotalSlept().count(), 200 * static_cast<long>(expected.size() - 2) + 50 + 40 + 1000);

  EXPECT_TRUE(f.prompter.Messages().empty());
  EXPECT_EQ(f.model.Saves(), 1);
  EXPECT_EQ(f.model.Restarts(), 1);
  EXPECT_EQ(f.model.Register("SWA"), c.SWA);
  EXPECT_EQ(f.model.FormatCode(), "7700");
  // 40 three-character codes are stored as 40 bytes.
  EXPECT_EQ(f.model.Tessel().size(), 40u);
  EXPECT_EQ(c.last_source, "Download");
  EXPECT_EQ(view.last_source, "Download");
  // The status is set while downloading and cleared at the end, the progress bar is shown then
  // hidden, and positions only rise, ending at 100.
  EXPECT_THAT(view.statuses, ElementsAre(kDownloadingStatus, ""));
  EXPECT_THAT(view.progress_visible, ElementsAre(true, false));
  EXPECT_TRUE(std::is_sorted(view.positions.begin(), view.positions.end()));
  EXPECT_EQ(view.positions.back(), 100);
  // The download closes the port once it is done.
  EXPECT_FALSE(f.app.PortOpen());
}

// Even with this option the reader is still identified with SWB and VR first, and the switch
// registers and settings are skipped.
TEST(Download, OnlyFormatTesselWritesTheTesselAndFormatCodeThenSavesAndRestarts) {
  DownloadFixture f(MicrType::PictavoRs232);
  f.configuration.download_option = kDownloadOnlyFormatTessel;
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  const std::string tessel = LongTessel();
  EXPECT_THAT(f.model.Commands(), ElementsAre("SWB", "VR", "FL" + tessel.substr(0, 96), "FA" + tessel.substr(96), "FL",
                                              "FC7700", "FC", "SA", "RS"));
}

// A subset type gets no HW and no tessel commands under either option, even with a tessel in the
// configuration.
TEST(Download, ASubsetTypeWritesNoHwAndNoTessel) {
  for (const std::uint8_t option : {kDownloadAll, kDownloadOnlyFormatTessel}) {
    DownloadFixture f(MicrType::Rs232Subset);
    f.configuration.download_option = option;
    f.configuration.tessel = "007";  // a subset reader has none; it is never sent
    RecordingView view(f.configuration);
    EXPECT_EQ(f.Download(view), TransferOutcome::Done);
    const ReaderConfiguration& c = f.configuration;
    if (option == kDownloadAll) {
      EXPECT_THAT(f.model.Commands(), ElementsAre("SWB", "VR", "SWB" + c.SWB, "SWB", "SWC" + c.SWC, "SWC", "FC7700",
                                                  "FC", "SWA", "SWA" + c.SWA, "SWA", "SA", "RS"));
    } else {
      EXPECT_THAT(f.model.Commands(), ElementsAre("SWB", "VR", "FC7700", "FC", "SA", "RS"));
    }
  }
}

TEST(Download, WritesEveryTypeOnItsOwnInterfaceAndRestartsOnlySerialReaders) {
  for (const MicrType type :
       {MicrType::Rs232Fullset, MicrType::Rs232Subset, MicrType::KestivRs232, MicrType::WedgeFullset,
        MicrType::WedgeSubset, MicrType::PictavoRs232, MicrType::UsbKbWedge}) {
    SCOPED_TRACE(static_cast<int>(type));
    DownloadFixture f(type);
    // The USB keyboard type needs the app's own type set too, so that commands go through the USB
    // path.
    if (type == MicrType::UsbKbWedge) f.app.micr_type = MicrType::UsbKbWedge;
    RecordingView view(f.configuration);
    view.switch_texts.SWB = "00100011";
    view.switch_texts.SWC = "00000001";
    EXPECT_EQ(f.Download(view), TransferOutcome::Done);
    EXPECT_TRUE(f.prompter.Messages().empty()) << f.prompter.Texts().front();
    EXPECT_EQ(f.model.Saves(), 1);
    // Only the two wedge types and the USB keyboard type are left without RS; all serial types are
    // restarted.
    const bool restarts =
        type != MicrType::WedgeFullset && type != MicrType::WedgeSubset && type != MicrType::UsbKbWedge;
    EXPECT_EQ(f.model.Restarts(), restarts ? 1 : 0);
    EXPECT_EQ(f.model.Register("SWB"), "00100011");
    EXPECT_EQ(f.model.Register("SWC"), "00000001");
    EXPECT_EQ(f.model.FormatCode(), "7700");
    EXPECT_EQ(f.model.Tessel().size(), HasHwAndTessel(type) ? 40u : 0u);
    // Wedge readers end with EK, which the failure test describes as giving the keyboard back.
    if (IsWedge(type)) {
      EXPECT_EQ(f.model.Commands().back(), "EK");
    }
  }
}

// One failure scenario: how the reader misbehaves, the prompter texts expected in order, and
// whether RS is sent. It also holds prompt answers to queue and, when not None, a configuration
// type that differs from the reader's.
struct DownloadFailure {
  std::string what;
  MicrType type;
  std::function<void(micrsim::ReaderOptions&)> reader;
  std::vector<std::string> messages;
  bool restart_sent = true;
  std::vector<PromptAnswer> replies = {};
  MicrType configured = MicrType::None;  // None: the reader's own type
};

TEST(Download, EachFailureIsReportedWithItsResetMessage) {
  // Returns an option editor that appends a scripted answer for the command; the third value, 1
  // unless given, is passed through as the answer's from field.
  const auto answer = [](std::string command, std::string text, int from = 1) {
    return [=](micrsim::ReaderOptions& o) { o.scripted_answers.push_back({command, text, from}); };
  };
  // Returns an option editor that makes the simulated reader refuse writes of the named register
  // or command.
  const auto refuse = [](std::string name) {
    return [=](micrsim::ReaderOptions& o) { o.refused_writes.insert(name); };
  };
  const std::string kWarning =
      "Warning!  Ovitra could not determine the MICR type.\rOvitra will assume you have selected the correct"
      "\rMICR type for switch encoding.  Continue?";
  // Failures before anything is written (disabling the keyboard, an unknown type the user cancels,
  // a mismatched type) expect no restart. So does a refused save, where the reset message says the
  // reader should be reset rather than that it was. Every later failure expects the restart and
  // the "has been reset" message.
  const std::vector<DownloadFailure> cases = {
      {"disable keyboard fails",
       MicrType::WedgeFullset,
       answer("DK", "X", 2),
       {"Download failed while downloading DK!"},
       false},
      {"type unknown, user cancels",
       MicrType::Rs232Fullset,
       answer("VR", "VERSION ZZ\r"),
       {kWarning, "Download aborted."},
       false,
       {PromptAnswer::Cancel}},
      {"physical type differs",
       MicrType::KestivRs232,
       nullptr,
       {"Download failed!  Physical MICR type ,'Kestiv RS232', does not match configuration MICR type."},
       false,
       {},
       MicrType::Rs232Fullset},
      {"SWB refused",
       MicrType::PictavoRs232,
       refuse("SWB"),
       {"Download failed while downloading SWB!", std::string(kWasReset)}},
      {"SWB read back garbled",
       MicrType::Rs232Fullset,
       answer("SWB", "SWB=0101\r", 2),
       {"Bad switch value read", std::string(kWasReset)}},
      {"setting refused",
       MicrType::PictavoRs232,
       refuse("PR34"),
       {"Download failed while downloading MICR Threshold!\rCheck data type, range, or string length.",
        std::string(kWasReset)}},
      {"source setting reads back otherwise",
       MicrType::PictavoRs232,
       answer("PR15", "PR15=1\r"),
       {"Download failed while downloading DNS Address Source!", std::string(kWasReset)}},
      {"snippet reads back otherwise",
       MicrType::PictavoRs232,
       answer("PR27", "PR27=x\r"),
       {"Download failed while downloading Snippet 7!", std::string(kWasReset)}},
      {"SWE refused as a write, read back otherwise",
       MicrType::PictavoRs232,
       answer("SWE", "SWE=11111111\r"),
       {"Download failed while downloading SWE!", std::string(kWasReset)}},
      {"HW refused",
       MicrType::PictavoRs232,
       refuse("HW"),
       {"Download failed while downloading HW!", std::string(kWasReset)}},
      {"tessel refused",
       MicrType::PictavoRs232,
       refuse("FL"),
       {"Download failed while downloading FL!", std::string(kWasReset)}},
      {"second piece refused",
       MicrType::PictavoRs232,
       refuse("FA"),
       {"Download failed while downloading FA!", std::string(kWasReset)}},
      {"tessel reads back otherwise",
       MicrType::Rs232Fullset,
       answer("FL", "!7 \r"),
       {"Download failed while downloading FL!", std::string(kWasReset)}},
      {"format code refused",
       MicrType::PictavoRs232,
       refuse("FC"),
       {"Download failed while downloading FC!", std::string(kWasReset)}},
      {"format code reads back otherwise",
       MicrType::Rs232Fullset,
       answer("FC", "FC=1234\r"),
       {"Download failed while downloading FC!", std::string(kWasReset)}},
      {"SWA refused",
       MicrType::PictavoRs232,
       refuse("SWA"),
       {"Download failed while downloading SWA!", std::string(kWasReset)}},
      {"SWA reads back otherwise",
       MicrType::Rs232Fullset,
       answer("SWA", "SWA=11111111\r", 2),
       {"Download failed while downloading SWA!", std::string(kWasReset)}},
      // On RS232 "SA" awaits no reply; a wedge reader's refusal is typed back.
      {"save refused",
       MicrType::WedgeFullset,
       refuse("SA"),
       {"Download failed while downloading SA!", std::string(kShouldBeReset)},
       false},
      {"restart refused after a failure",
       MicrType::WedgeFullset,
       [](micrsim::ReaderOptions& o) {
         // A refused FC triggers the reset, and the "?" answer to RS makes that restart fail, so
         // the message says the reader should be reset.
         o.refused_writes.insert("FC");
         o.scripted_answers.push_back({"RS", "?\r"});
       },
       {"Download failed while downloading FC!", std::string(kShouldBeReset)}},
  };
  for (const DownloadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    micrsim::ReaderOptions options = ReaderOf(c.type);
    if (c.reader) c.reader(options);
    DownloadFixture f(options);
    if (c.configured != MicrType::None) {
      f.configuration.micr_type = c.configured;
      ApplyTypeDefaults(f.configuration, c.configured, f.app.presence);
    }
    // Starting from "File" makes it visible that even a failed download marks the source as
    // Download.
    f.configuration.last_source = "File";
    // Apart from last_source, a failed download must leave the configuration exactly as it was.
    const ReaderConfiguration before = f.configuration;
    RecordingView view(f.configuration);
    // The SWB chosen in the view differs from the reader's "00100010", so a restart that discards
    // the writes is visible in the register.
    view.switch_texts.SWB = "00100011";  // differs from what the reader holds
    for (const PromptAnswer reply : c.replies) f.prompter.Answer(reply);

    EXPECT_EQ(f.Download(view), TransferOutcome::Failed);
    EXPECT_EQ(f.prompter.Texts(), c.messages);
    EXPECT_EQ(Count(f.model.Commands(), "RS") > 0, c.restart_sent);
    if (c.messages.back() == kWasReset) {
      // The restart discarded whatever was written.
      EXPECT_EQ(f.model.Register("SWB"), "00100010");
    }
    // A refused save is excluded because its writes, SWB among them, come before SA.
    if (!c.restart_sent && c.what != "save refused") {
      EXPECT_FALSE(HasPrefixed(f.model.Commands(), "SWB0")) << "nothing was written";
    }
    // When disabling the keyboard fails, the test does not expect EK to be the last command.
    if (IsWedge(c.type) && c.what != "disable keyboard fails") {
      EXPECT_EQ(f.model.Commands().back(), "EK") << "the keyboard is given back";
    }
    ReaderConfiguration expected = before;
    expected.last_source = "Download";
    EXPECT_EQ(f.configuration, expected);
    EXPECT_EQ(view.last_source, "Download");
    EXPECT_FALSE(f.app.PortOpen());
  }
}

// A silent reader yields NoConnection with only the cannot-communicate message. The source stays
// "File", while the status and progress still show and clear.
TEST(Download, WithoutAConnectionNothingElseHappens) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::Rs232Fullset);
  options.silent = true;
  DownloadFixture f(options);
  f.configuration.last_source = "File";
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::NoConnection);
  EXPECT_THAT(f.prompter.Texts(), ElementsAre(std::string(kCannotCommunicateMessage)));
  EXPECT_EQ(f.configuration.last_source, "File");
  EXPECT_THAT(view.progress_visible, ElementsAre(true, false));
  EXPECT_THAT(view.statuses, ElementsAre(kDownloadingStatus, ""));
}

// After the same unknown-type warning as in the cancel case, an Ok answer lets the download finish
// and save.
TEST(Download, AnUnrecognisedReaderIsWrittenWhenTheUserSaysOk) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::Rs232Fullset);
  options.scripted_answers.push_back({"VR", "VERSION ZZ\r"});
  DownloadFixture f(options);
  f.prompter.Answer(PromptAnswer::Ok);
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  EXPECT_EQ(f.prompter.Messages().size(), 1u);
  EXPECT_EQ(f.model.Saves(), 1);
}

TEST(Download, AFailedRestartAfterAGoodDownloadIsReportedAndTheLinkStays) {
  DownloadFixture f(MicrType::Rs232Fullset);
  RecordingView view(f.configuration);
  view.switch_texts.SWA = "00000111";  // 19200
  // The line breaks down right after the pause that follows SA.
  f.clock.OnSleep([&](auto duration) {
    if (duration == std::chrono::milliseconds(40)) f.line.FailWrites(true);
  });
  EXPECT_EQ(f.Download(view), TransferOutcome::Failed);
  EXPECT_THAT(f.prompter.Texts(), ElementsAre("Communication activation 'RS' failed!"));
  EXPECT_EQ(f.model.Saves(), 1);
  // The line settings keep the fixture's baud index 5 even though the new SWA names 19200, which
  // the RS232 test below shows becoming index 6.
  EXPECT_EQ(f.app.settings.baud_index, 5);
}

// With SWD, the snippets and the MICR threshold marked absent, none of them is written. PR35, the
// setting after the threshold, is still written and read back once.
TEST(Download, WritesOnlyWhatTheReaderHas) {
  DownloadFixture f(MicrType::PictavoRs232);
  f.app.presence.Set(SettingPresence::kSwd, false);
  f.app.presence.Set(SettingPresence::kSnippets, false);
  f.app.presence.Set(setting::kMicrThreshold, false);
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  const auto& commands = f.model.Commands();
  EXPECT_FALSE(HasPrefixed(commands, "SWD"));
  for (int n = 20; n <= 29; ++n) EXPECT_FALSE(HasPrefixed(commands, "PR" + std::to_string(n)));
  EXPECT_FALSE(HasPrefixed(commands, "PR34"));
  EXPECT_EQ(Count(commands, "PR35"), 1u);
}

// The test expects no PR0 write for the zero-padded address but one PR4 write of 0.0.0.0. Snippets
// are written whether filled (22) or empty (25).
TEST(Download, WritesAllTenSnippetsEmptyOnesIncludedAndOnlyValidAddresses) {
  DownloadFixture f(MicrType::PictavoRs232);
  f.configuration.settings.SetText(setting::kMicrIpAddressFixed, "192.168.001.010");
  f.configuration.settings.SetText(setting::kRouterIpAddressFixed, "0.0.0.0");
  f.configuration.settings.SetText(22, "abc");
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  const auto& commands = f.model.Commands();
  EXPECT_FALSE(HasPrefixed(commands, "PR0="));
  EXPECT_EQ(Count(commands, "PR4=0.0.0.0"), 1u);
  EXPECT_EQ(Count(commands, "PR22=abc"), 1u);
  EXPECT_EQ(Count(commands, "PR25="), 1u);
  EXPECT_EQ(f.model.Setting(22), "abc");
}

// A refused SWI write still ends in Done with no messages.
TEST(Download, ARefusedImageRegisterIsOneTheReaderLacks) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
  options.refused_writes = {"SWI"};
  DownloadFixture f(options);
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  EXPECT_TRUE(f.prompter.Messages().empty());
}

// The scripted "FC=77 00" reply still counts as matching 7700.
TEST(Download, AFormatCodeReadBackWithASpaceMatches) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::Rs232Fullset);
  options.scripted_answers.push_back({"FC", "FC=77 00\r"});
  DownloadFixture f(options);
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
}

// With an empty tessel, neither FL nor FA is sent and no bare FL read-back is sent.
TEST(Download, AnEmptyTesselIsNeitherSentNorReadBack) {
  DownloadFixture f(MicrType::Rs232Fullset);
  f.configuration.tessel.clear();
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  EXPECT_FALSE(HasPrefixed(f.model.Commands(), "FL"));
}

TEST(Download, OnRs232TheLineSettingsFollowTheNewSwaAndTheReaderAnswersOnThem) {
  DownloadFixture f(MicrType::PictavoRs232);
  RecordingView view(f.configuration);
  view.switch_texts.SWA = "00110111";  // baud code 7 (19200), data code 4 (7 data bits, 1 stop bit, even)
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  // After the download, the app's line settings and the simulated reader's line both follow the
  // new SWA.
  EXPECT_EQ(f.app.settings.baud_index, 6);
  EXPECT_EQ(f.app.settings.data_bits, 7);
  EXPECT_EQ(f.app.settings.parity_index, 2);
  EXPECT_EQ(f.app.settings.stop_bits_index, 0);
  EXPECT_EQ(f.model.Line().baud_rate, 19200u);

  std::string error;
  // A fresh connection on the new settings must succeed.
  EXPECT_TRUE(ConnectReader(f.app, error)) << "the reader answers on the line the program now uses";
}

TEST(Download, OnlyFormatTesselLeavesTheLineSettingsAlone) {
  DownloadFixture f(MicrType::Rs232Fullset);
  f.configuration.download_option = kDownloadOnlyFormatTessel;
  RecordingView view(f.configuration);
  view.switch_texts.SWA = "00000111";
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  EXPECT_EQ(f.app.settings.baud_index, 5);
}

TEST(Download, OnTheWedgeTheKeypadFlagFollowsANewSwaBeforeItIsReadBack) {
  struct Case {
    // A keypad flag of 1 is expected only when the new SWA is "00100010". The other two cases move
    // away from that value, or to a different one, and expect 0.
    std::string before;  // the reader's SWA; "00100010" is an NCR keyboard with telephone keypad
    std::string after;
    std::uint8_t keypad;
  };
  for (const Case& c :
       {Case{"00000110", "00100010", 1}, Case{"00100010", "00000010", 0}, Case{"00100010", "00100110", 0}}) {
    SCOPED_TRACE(c.after);
    DownloadFixture f(MicrType::WedgeFullset);
    // Presets the reader's current SWA, and the app's keypad flag is set to match it, as if read
    // from that reader.
    f.model.Receive("\rSWA" + c.before + "\r");
    f.app.settings.telephone_keypad = c.before == "00100010" ? 1 : 0;
    RecordingView view(f.configuration);
    view.switch_texts.SWA = c.after;
    // The reader types the read-back in its new keypad order: only the followed flag reads it right.
    EXPECT_EQ(f.Download(view), TransferOutcome::Done);
    EXPECT_TRUE(f.prompter.Messages().empty());
    EXPECT_EQ(f.app.settings.telephone_keypad, c.keypad);
  }
}

TEST(Download, UsbTesselPacketsCarryNineCharactersEach) {
  // Spells each character as two uppercase hex digits, as the USB packets carry them.
  const auto hex = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned char>(c));
      out += digits;
    }
    return out;
  };
  // The first packet carries the name and up to nine characters; each later packet carries up to
  // nine more. Only the last ends in 0D: 12 characters go as 9 + 3, and 21 as 9 + 9 + 3.
  EXPECT_THAT(UsbTesselPackets("FL", "007008"), ElementsAre("07464C" + hex("007008") + "0D"));
  EXPECT_THAT(UsbTesselPackets("FL", "007008009"), ElementsAre("07464C" + hex("007008009") + "0D"));
  EXPECT_THAT(UsbTesselPackets("FL", "007008009010"),
              ElementsAre("07464C" + hex("007008009"), "07" + hex("010") + "0D"));
  EXPECT_THAT(UsbTesselPackets("FA", "007008009010011012"),
              ElementsAre("074641" + hex("007008009"), "07" + hex("010011012") + "0D"));
  EXPECT_THAT(UsbTesselPackets("FA", "007008009010011012013"),
              ElementsAre("074641" + hex("007008009"), "07" + hex("010011012"), "07" + hex("013") + "0D"));
}

TEST(Download, ATypeSevenTesselGoesInUsbPacketsThroughTheUsbSeam) {
  DownloadFixture f(MicrType::UsbKbWedge);
  f.app.micr_type = MicrType::UsbKbWedge;
  f.configuration.tessel = "007008007008";  // four one-byte instructions: one piece of 12 characters
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  const auto packets = UsbTesselPackets("FL", "007008007008");
  // The tessel's two packets must go out back to back through the USB seam.
  const auto first = std::find(f.usb.sent.begin(), f.usb.sent.end(), packets[0]);
  ASSERT_NE(first, f.usb.sent.end());
  EXPECT_EQ(*(first + 1), packets[1]);
  EXPECT_EQ(f.model.Tessel(), (std::vector<std::uint8_t>{7, 8, 7, 8}));
  // The USB keyboard type gets no RS after a good download.
  EXPECT_EQ(Count(f.model.Commands(), "RS"), 0u);
}

TEST(Download, ATypeSevenFailureRestartsTheReaderAndResetsItsKeyboard) {
  // A refusal on HW, which comes before the tessel, and one on FL both end the same way.
  for (const std::string refused : {"FL", "HW"}) {
    SCOPED_TRACE(refused);
    micrsim::ReaderOptions options = ReaderOf(MicrType::UsbKbWedge);
    options.refused_writes = {refused};
    DownloadFixture f(options);
    f.app.micr_type = MicrType::UsbKbWedge;
    RecordingView view(f.configuration);
    EXPECT_EQ(f.Download(view), TransferOutcome::Failed);
    EXPECT_THAT(f.prompter.Texts(),
                ElementsAre("Download failed while downloading " + refused + "!", std::string(kWasReset)));
    ASSERT_GE(f.usb.sent.size(), 2u);
    EXPECT_EQ(f.usb.sent[f.usb.sent.size() - 2], "0752530D");  // RS
    EXPECT_EQ(f.usb.sent.back(), "074D5352303230300D");        // the keyboard reset
  }
}

TEST(Download, ProgressCountsTheTesselPieces) {
  DownloadFixture f(MicrType::Rs232Fullset);
  f.configuration.tessel = LongTessel();  // 120 characters in chunks of 96: one step more than 8
  RecordingView view(f.configuration);
  EXPECT_EQ(f.Download(view), TransferOutcome::Done);
  std::vector<int> expected;
  // Eleven steps against the planned nine: the bar stays full for the last ones.
  for (int done = 1; done <= 11; ++done) expected.push_back(std::min(100, done * 100 / 9));
  EXPECT_EQ(view.positions, expected);
}

}  // namespace
}  // namespace ovitra::testing
