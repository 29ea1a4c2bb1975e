/*
 * Tests UploadConfiguration, which reads a reader's switches, settings, tessel and format code
 * over the fixture's link into the working configuration and the dialog view. Each test builds a
 * TransferFixture on a simulated reader, may script answers or remove registers and settings, runs
 * one upload, and checks the exact commands the model received, what reached the configuration,
 * the view and the application's presence flags, and which prompts appeared. Failures must leave
 * the configuration and view controls as they were and the port closed. Missing items are recorded
 * and the upload goes on.
 */
#include "ovitra/transfer/upload.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/document/mic_format.h"
#include "ovitra/document/report_lines.h"
#include "ovitra/link/command_set.h"
#include "tests/transfer/transfer_fixture.h"

namespace ovitra::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds PRn commands in the order given, for stretches that are not consecutive, such as PR19
// coming after PR33.
std::vector<std::string> Settings(std::initializer_list<int> numbers) {
  std::vector<std::string> commands;
  for (const int n : numbers) commands.push_back("PR" + std::to_string(n));
  return commands;
}

// Both ends are included, so Range(20, 29) yields ten commands; a first above last yields none.
std::vector<std::string> Range(int first, int last) {
  std::vector<std::string> commands;
  for (int n = first; n <= last; ++n) commands.push_back("PR" + std::to_string(n));
  return commands;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The commands an upload of a reader of the type sends when everything goes well.
std::vector<std::string> UploadOrder(MicrType type) {
  std::vector<std::string> order;
  // A wedge reader gets DK, SWB, EK and DK before the common sequence; other types start with a
  // single SWB.
  if (IsWedge(type))
    Append(order, {"DK", "SWB", "EK", "DK"});
  else
    order.push_back("SWB");
  Append(order, {"VR", "SWA", "SWB", "SWC"});
  // Image types also read SWD to SWI and then settings 0 to 36, with PR19 moved after PR33.
  if (IsImage(type)) {
    Append(order, {"SWD", "SWE", "SWF", "SWI"});
    Append(order, Range(0, 18));
    Append(order, Range(20, 29));
    Append(order, Settings({30, 31, 32, 33, 19, 34, 35, 36}));
  }
  // Readers that are not subsets read HW and send FL twice: the first FL is a probe, and its
  // refusal keeps the second from being sent.
  if (!IsSubset(type)) Append(order, {"HW", "FL", "FL"});
  order.push_back("FC");
  // A wedge upload ends with EK.
  if (IsWedge(type)) order.push_back("EK");
  return order;
}

// Presets a tessel, a field count and one design prefix to show that a reader without a tessel
// clears all three.
TEST(Upload, ReadsATypeSixReaderInTheFixedOrderAndStoresEverything) {
  TransferFixture f(ReaderOf(MicrType::PictavoRs232));
  f.configuration.tessel = "007";
  f.configuration.field_count = 3;
  f.configuration.field_designs[0].prefix = "65";
  RecordingView view(f.configuration);

  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);

  std::vector<std::string> expected = {"SWB", "VR", "SWA", "SWB", "SWC", "SWD", "SWE", "SWF", "SWI"};
  Append(expected, Range(0, 18));
  Append(expected, Range(20, 29));
  Append(expected, {"PR30", "PR31", "PR32", "PR33", "PR19", "PR34", "PR35", "PR36", "HW", "FL", "FL", "FC"});
  EXPECT_THAT(f.model.Commands(), ElementsAreArray(expected));

  EXPECT_EQ(f.configuration.micr_type, MicrType::PictavoRs232);
  EXPECT_EQ(f.app.micr_type, MicrType::PictavoRs232);
  EXPECT_EQ(view.selected_type, MicrType::PictavoRs232);
  // All five switch texts shown in the view must be the registers the model holds.
  EXPECT_EQ(view.switch_texts, (SwitchTexts{f.model.Register("SWA"), f.model.Register("SWB"), f.model.Register("SWC"),
                                            f.model.Register("HW"), f.model.Register("SWF")}));
  EXPECT_EQ(f.configuration.SWF, f.model.Register("SWF"));
  EXPECT_EQ(f.configuration.SWD, f.model.Register("SWD"));
  EXPECT_EQ(f.configuration.SWI, f.model.Register("SWI"));
  EXPECT_EQ(view.format_code, f.model.FormatCode());
  EXPECT_EQ(f.configuration.settings.Text(setting::kMicrIpMaskFixed), "255.255.255.0");
  EXPECT_EQ(f.configuration.settings.Text(setting::kMicrThreshold), "15");
  EXPECT_EQ(f.configuration.settings.Source(setting::kDnsSource), 0);
  // The reader has no tessel: the string becomes empty and the designs no longer apply.
  EXPECT_EQ(f.configuration.tessel, "");
  EXPECT_EQ(f.configuration.field_count, 1);
  EXPECT_EQ(f.configuration.field_designs[0], FieldDesign{});
  EXPECT_EQ(f.configuration.last_source, "Upload");
  EXPECT_EQ(view.last_source, "Upload");
  EXPECT_THAT(view.rebuilt, ElementsAre(MicrType::PictavoRs232));
  EXPECT_TRUE(f.app.presence.Has(SettingPresence::kSwi));
  EXPECT_TRUE(f.app.presence.Has(SettingPresence::kSnippets));

  // The status is shown and then cleared, and the progress bar is shown and then hidden.
  EXPECT_THAT(view.statuses, ElementsAre(kUploadingStatus, ""));
  EXPECT_THAT(view.progress_visible, ElementsAre(true, false));
  ASSERT_FALSE(view.positions.empty());
  // 100 * 1 / 38 is 2 in integer arithmetic; the last position must reach 100 and positions never
  // decrease.
  EXPECT_EQ(view.positions.front(), 100 * 1 / 38);
  EXPECT_EQ(view.positions.back(), 100);
  EXPECT_TRUE(std::is_sorted(view.positions.begin(), view.positions.end()));
  EXPECT_TRUE(f.prompter.Messages().empty());
  EXPECT_FALSE(f.app.PortOpen());
}

// HW is preset to all ones and the tessel to "008", so a subset reader, which reads neither, can
// prove it left both alone.
TEST(Upload, ReadsEveryTypeOnItsOwnInterface) {
  for (const MicrType type :
       {MicrType::Rs232Fullset, MicrType::Rs232Subset, MicrType::KestivRs232, MicrType::WedgeFullset,
        MicrType::WedgeSubset, MicrType::PictavoRs232, MicrType::UsbKbWedge}) {
    SCOPED_TRACE(static_cast<int>(type));
    TransferFixture f(ReaderOf(type));
    const std::string hw_before = "11111111";
    f.configuration.HW = hw_before;
    f.configuration.tessel = "008";
    RecordingView view(f.configuration);

    EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
    EXPECT_THAT(f.model.Commands(), ElementsAreArray(UploadOrder(type)));
    EXPECT_EQ(f.configuration.micr_type, type);
    EXPECT_EQ(view.switch_texts.SWA, f.model.Register("SWA"));
    EXPECT_EQ(view.switch_texts.SWC, f.model.Register("SWC"));
    if (IsSubset(type)) {
      // A subset reader has neither HW nor a tessel: both stay as they were.
      EXPECT_EQ(view.switch_texts.HW, hw_before);
      EXPECT_EQ(f.configuration.tessel, "008");
    } else {
      EXPECT_EQ(view.switch_texts.HW, f.model.Register("HW"));
      EXPECT_EQ(f.configuration.tessel, "");
    }
    if (!IsImage(type)) {
      EXPECT_EQ(f.configuration.settings.Text(setting::kMicrThreshold), "");
      EXPECT_EQ(f.configuration.SWD, "");
    }
    // The label of that switch depends on the type: only UsbKbWedge shows "RFU".
    EXPECT_EQ(view.trailing_lf_label, type == MicrType::UsbKbWedge ? "RFU" : "Trailing <LF>");
  }
}

// The scripted SWB starts with 1; the view must show it with that first character as 0, and the
// type must still be recognised.
TEST(Upload, UnderTheUsbKbRuleStoresSwbBit7AsZero) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::UsbKbWedge);
  options.scripted_answers.push_back({"SWB", "SWB=10100010\r"});
  TransferFixture f(options);
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  EXPECT_EQ(view.switch_texts.SWB, "00100010");
  EXPECT_EQ(f.app.micr_type, MicrType::UsbKbWedge);
}

// The VR answer names no known type. With OK the configuration keeps its selected type and the
// application's type stays unchanged.
TEST(Upload, AnUnrecognisedVersionTakesTheSelectedTypeWhenTheUserSaysOk) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::Rs232Fullset);
  options.scripted_answers.push_back({"VR", "VERSION ZZ 9.99\r"});
  TransferFixture f(options);
  f.configuration.micr_type = MicrType::Rs232Fullset;
  f.app.micr_type = MicrType::KestivRs232;
  RecordingView view(f.configuration);
  f.prompter.Answer(PromptAnswer::Ok);

  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  ASSERT_EQ(f.prompter.Messages().size(), 1u);
  EXPECT_EQ(f.prompter.Messages()[0].text,
            "Warning!  Ovitra could not determine the MICR type.\rOvitra will assume you have selected the correct"
            "\rMICR type for switch decoding.");
  EXPECT_EQ(f.prompter.Messages()[0].buttons, PromptButtons::OkCancel);
  EXPECT_EQ(f.configuration.micr_type, MicrType::Rs232Fullset);
  EXPECT_EQ(f.app.micr_type, MicrType::KestivRs232);  // only a recognised type becomes the application's
}

// One failing upload. `what` names the case and is also compared in the progress check; `answers`
// replace the reader's replies; `selected` presets the configuration's type; `replies` are queued
// for the prompter; `messages` are the expected prompt texts in order; `silent` is passed to the
// reader options; `cause` is an optional substring of the last prompt's cause.
struct UploadFailure {
  std::string what;
  MicrType type;
  std::vector<micrsim::ReaderOptions::ScriptedAnswer> answers;
  MicrType selected = MicrType::None;
  std::vector<PromptAnswer> replies;
  std::vector<std::string> messages;
  TransferOutcome outcome = TransferOutcome::Failed;
  bool silent = false;
  std::string cause = {};  // a part of the cause the message gives, when the upload knows one
};

// Every case must return its outcome, show exactly its messages, and leave the configuration and
// the view's controls as they were before the upload.
TEST(Upload, EachFailureIsReportedAndLeavesTheConfigurationAsItWas) {
  const std::string kWarning =
      "Warning!  Ovitra could not determine the MICR type.\rOvitra will assume you have selected the correct"
      "\rMICR type for switch decoding.";
  const std::vector<UploadFailure> cases = {
      {"connect fails",
       MicrType::Rs232Fullset,
       {},
       MicrType::None,
       {},
       {std::string(kCannotCommunicateMessage)},
       TransferOutcome::NoConnection,
       true},
      {"disable keyboard fails",
       MicrType::WedgeFullset,
       {{"DK", "X", 2}},
       {},
       {},
       {"Upload failed while uploading DK!"}},
      {"type unknown, list None",
       MicrType::Rs232Fullset,
       {{"VR", "VERSION ZZ\r"}},
       {},
       {},
       {"Upload failed!  Could not determine MICR type."}},
      {"type unknown, user cancels",
       MicrType::Rs232Fullset,
       {{"VR", "VERSION ZZ\r"}},
       MicrType::Rs232Fullset,
       {PromptAnswer::Cancel},
       {kWarning, "Upload aborted."}},
      {"SWA unreadable",
       MicrType::Rs232Fullset,
       {{"SWA", "SWA=0101\r"}},
       {},
       {},
       {"Upload failed while uploading SWA!"}},
      {"SWB unreadable",
       MicrType::Rs232Fullset,
       {{"SWB", "SWB=0101\r", 2}},
       {},
       {},
       {"Upload failed while uploading SWB!"}},
      {"SWC unreadable", MicrType::Rs232Subset, {{"SWC", "SWC=01\r"}}, {}, {}, {"Upload failed while uploading SWC!"}},
      {"SWE garbled", MicrType::PictavoRs232, {{"SWE", "SWE=01\r"}}, {}, {}, {"Upload failed while uploading SWE!"}},
      {"text setting without CR",
       MicrType::PictavoRs232,
       {{"PR12", "PR12=x"}},
       {},
       {},
       {"Upload failed while uploading File Name!"}},
      {"source setting not a number",
       MicrType::PictavoRs232,
       {{"PR1", "PR1=abc\r"}},
       {},
       {},
       {"Upload failed while uploading MICR IP Address Source!"}},
      {"DNS 2 without =",
       MicrType::PictavoRs232,
       {{"PR14", "PR14:1.2.3.4\r"}},
       {},
       {},
       {"Upload failed while uploading DNS 2 Address!"}},
      {"size setting",
       MicrType::PictavoRs232,
       {{"PR19", "PR19"}},
       {},
       {},
       {"Upload failed while uploading FTP File Dir!"}},
      {"Modem Init holding white space a document could not keep",
       MicrType::PictavoRs232,
       {{"PR36", "PR36=AT Z\r"}},
       {},
       {},
       {"Upload failed while uploading Modem Init!"},
       TransferOutcome::Failed,
       false,
       "A configuration file cannot keep the reader's Modem Init value: it takes a text without white space"},
      {"MICR Amp Scale empty, which a document reads back as its default",
       MicrType::PictavoRs232,
       {{"PR35", "PR35=\r"}},
       {},
       {},
       {"Upload failed while uploading MICR Amp Scale!"},
       TransferOutcome::Failed,
       false,
       "it takes a non-empty text without white space of at most 199 characters"},
      {"HW unreadable", MicrType::KestivRs232, {{"HW", "HW=111\r"}}, {}, {}, {"Upload failed while uploading HW!"}},
      {"tessel unreadable",
       MicrType::Rs232Fullset,
       {{"FL", "1 22 1234 \r"}},
       {},
       {},
       {"Upload failed while uploading FL!"}},
      {"format code short", MicrType::Rs232Fullset, {{"FC", "FC=12\r"}}, {}, {}, {"Upload failed while uploading FC!"}},
      {"enable keyboard fails after a read failed",
       MicrType::WedgeFullset,
       {{"SWC", "SWC=01\r"}, {"EK", "X", 2}},
       {},
       {},
       {"Upload failed while uploading EK!"}},
  };
  for (const UploadFailure& c : cases) {
    SCOPED_TRACE(c.what);
    micrsim::ReaderOptions options = ReaderOf(c.type);
    options.scripted_answers = c.answers;
    options.silent = c.silent;
    TransferFixture f(options);
    // The type is None unless the case sets one; "type unknown, list None" depends on that to fail
    // without a prompt.
    f.configuration.micr_type = c.selected;
    // SWA and tessel get values no reader returns here, so any write to them before the failure
    // would break the equality check below.
    f.configuration.SWA = "10101010";
    f.configuration.tessel = "008";
    const ReaderConfiguration before = f.configuration;
    RecordingView view(f.configuration);
    // A copy of the view's held controls taken before the upload, so the switch texts and format
    // code can be compared afterwards.
    const HeldConfigureView controls_before = view;
    for (const PromptAnswer reply : c.replies) f.prompter.Answer(reply);

    EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), c.outcome);
    EXPECT_EQ(f.prompter.Texts(), c.messages);
    if (!c.cause.empty()) {
      EXPECT_THAT(f.prompter.Messages().back().cause, ::testing::HasSubstr(c.cause));
    }
    EXPECT_EQ(f.configuration, before);
    EXPECT_EQ(view.switch_texts, controls_before.switch_texts);
    EXPECT_EQ(view.format_code, controls_before.format_code);
    EXPECT_TRUE(view.rebuilt.empty());
    EXPECT_FALSE(f.app.PortOpen());
    ASSERT_FALSE(view.progress_visible.empty());
    EXPECT_FALSE(view.progress_visible.back());
    // Progress is hidden at the end of every case, but shown only when the upload got past
    // connecting and disabling the keyboard, which the check tells apart by outcome and by case
    // name.
    const bool shown = std::count(view.progress_visible.begin(), view.progress_visible.end(), true) > 0;
    EXPECT_EQ(shown, c.outcome != TransferOutcome::NoConnection && c.what != "disable keyboard fails");
  }
}

// PR22 gets an answer without CR, yet the remaining snippet settings up to PR29 are still read;
// the upload then stops, so HW, FL and FC are never sent.
TEST(Upload, ASnippetThatFailsEndsTheUploadOnlyAfterTheOtherSnippets) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
  options.scripted_answers.push_back({"PR22", "PR22=x"});
  TransferFixture f(options);
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Failed);
  EXPECT_THAT(f.prompter.Texts(), ElementsAre("Upload failed while uploading Snippet!"));
  const auto& commands = f.model.Commands();
  EXPECT_EQ(commands.back(), "PR29");
}

// SWD, the IP address source, snippet 23 and the threshold are missing; nothing is prompted, and
// only the missing register is named in the details.
TEST(Upload, WhatTheReaderLacksIsRecordedAndTheUploadGoesOn) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
  options.missing_registers = {"SWD"};
  options.missing_settings = {setting::kMicrIpAddressSource, 23, setting::kMicrThreshold};
  TransferFixture f(options);
  // A stale text in setting 24 shows that snippets after the first rejected one are cleared, not
  // kept.
  f.configuration.settings.SetText(24, "stale");
  RecordingView view(f.configuration);

  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  EXPECT_TRUE(f.prompter.Messages().empty());
  EXPECT_THAT(view.details, ElementsAre("SWD does not exist", ""));
  EXPECT_EQ(f.configuration.SWD, "");
  EXPECT_FALSE(f.app.presence.Has(SettingPresence::kSwd));
  EXPECT_TRUE(f.app.presence.Has(SettingPresence::kSwe));
  // The first rejected snippet ends the snippets: 4 to 9 stay empty.
  EXPECT_FALSE(f.app.presence.Has(SettingPresence::kSnippets));
  EXPECT_FALSE(f.app.presence.Has(23));
  EXPECT_EQ(f.configuration.settings.Text(23), kNotPresentText);
  EXPECT_EQ(f.configuration.settings.Text(24), "");
  const auto& commands = f.model.Commands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "PR24"), 0);
  EXPECT_EQ(f.configuration.settings.Source(setting::kMicrIpAddressSource), kNotPresentSource);
  EXPECT_FALSE(f.app.presence.Has(setting::kMicrIpAddressSource));
  EXPECT_EQ(f.configuration.settings.Text(setting::kMicrThreshold), kNotPresentText);
  EXPECT_FALSE(f.app.presence.Has(setting::kMicrThreshold));
  EXPECT_TRUE(f.app.presence.Has(setting::kMicrAmpScale));
}

// Each case gives the upload an odd answer; the configuration written with WriteMic and read back
// with ReadMic must produce the same report lines and the same presence flags.
TEST(Upload, WhatAnUploadShowsIsWhatItsSavedDocumentShows) {
  struct Case {
    const char* name;
    std::vector<micrsim::ReaderOptions::ScriptedAnswer> answers;
  };
  const Case cases[] = {
      {"DNS Source answered with a bell", {{"PR15", "\x07"}}},
      {"Phone answered with a SYN", {{"PR16", "\x16"}}},
      {"a snippet rejected after three", {{"PR23", "?\r"}}},
      {"a source read as the marker value", {{"PR9", "PR9=4\r"}}},
      {"a text read beginning with the marker", {{"PR8", "PR8=\x04x\r"}}},
      {"SWF rejected", {{"SWF", "?\r"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
    options.scripted_answers = c.answers;
    TransferFixture f(options);
    RecordingView view(f.configuration);
    ASSERT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
    const auto uploaded = ConfigurationReportLines(f.configuration, f.app.presence);

    ReaderConfiguration reloaded;
    SettingPresence presence;
    ASSERT_EQ(ReadMic(WriteMic(f.configuration), reloaded, presence).status, MicReadStatus::Loaded);
    EXPECT_EQ(ConfigurationReportLines(reloaded, presence), uploaded);
    EXPECT_EQ(presence, f.app.presence);
  }
}

// SWE's absence is recorded before PR0 fails; the presence flags are not rolled back, although the
// configuration is.
TEST(Upload, PresenceFlagsChangedBeforeAFailureStayChanged) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::PictavoRs232);
  options.missing_registers = {"SWE"};
  options.scripted_answers.push_back({"PR0", "PR0"});
  TransferFixture f(options);
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Failed);
  EXPECT_FALSE(f.app.presence.Has(SettingPresence::kSwe));
  EXPECT_TRUE(f.app.presence.Has(SettingPresence::kSwd));
}

// FL answered with "?" counts as no tessel: the string is emptied, the field count drops to 1, no
// prompt appears and FL is sent once.
TEST(Upload, AReaderWithoutTesselLeavesAnEmptyString) {
  micrsim::ReaderOptions options = ReaderOf(MicrType::Rs232Fullset);
  options.scripted_answers.push_back({"FL", "?\r"});
  TransferFixture f(options);
  f.configuration.tessel = "008";
  f.configuration.field_count = 2;
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  EXPECT_EQ(f.configuration.tessel, "");
  EXPECT_EQ(f.configuration.field_count, 1);
  // The probe said no, so the tessel was not read (no "does not support" message).
  EXPECT_TRUE(f.prompter.Messages().empty());
  EXPECT_EQ(std::count(f.model.Commands().begin(), f.model.Commands().end(), "FL"), 1);
}

// The model takes a command directly so that it holds the tessel "007" before the upload; since
// the uploaded string matches, the field count of 4 is kept.
TEST(Upload, KeepsTheTesselAndItsDesignsWhenTheReaderHoldsTheSameString) {
  TransferFixture f(ReaderOf(MicrType::Rs232Fullset));
  f.model.Receive(
      "\r\x1d"
      "FL007\r");  // the reader holds one instruction
  f.configuration.tessel = "007";
  f.configuration.field_count = 4;
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  EXPECT_EQ(f.configuration.tessel, "007");
  EXPECT_EQ(f.configuration.field_count, 4);
}

// The trace is started afresh: "earlier" is discarded, the view gets the same text as the
// application, and it opens with the first SWB exchange.
TEST(Upload, InDebugModeTheTraceHoldsOnlyThisUpload) {
  TransferFixture f(ReaderOf(MicrType::Rs232Subset));
  f.app.debug_mode = true;
  f.app.debug_trace = "earlier";
  RecordingView view(f.configuration);
  EXPECT_EQ(UploadConfiguration(f.app, f.configuration, view), TransferOutcome::Done);
  EXPECT_EQ(view.debug_trace, f.app.debug_trace);
  EXPECT_TRUE(view.debug_trace.starts_with("\r\nR<SWB><SWB=")) << view.debug_trace;
  EXPECT_NE(view.debug_trace.find("R<FC><FC=0000\r>"), std::string::npos);
}

}  // namespace
}  // namespace ovitra::testing
