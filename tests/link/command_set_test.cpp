/*
 * Exercises the reader command layer against a simulated MICR reader. It covers how commands are
 * framed for the serial, wedge and USB keyboard interfaces, and the read and write helpers for
 * switch registers, format codes, Tessel data, extended PR settings and the version text. Most
 * tests build a Scripted fixture that opens the port and queues one reply per write, then check
 * the parsed result, whether the output argument kept its prior value, and the exact frames
 * written. Later tests drive the fuller reader model instead, covering the connect sequence, the
 * debug trace with its password masking, and the model's own rejections and stored values.
 */
#include "ovitra/link/command_set.h"

#include <gtest/gtest.h>

#include "ovitra/link/exchange.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using testing::LinkFixture;
using Strings = std::vector<std::string>;
using Waits = std::vector<long>;

// Options for a reader that never answers; an exchange with it yields the text "Nothing returned",
// which several tests below rely on.
micrsim::ReaderOptions Silent() {
  micrsim::ReaderOptions options;
  options.silent = true;
  return options;
}

// keyboard_line is set only for types that IsWedge accepts, so the simulated reader listens on the
// keyboard path for those types.
micrsim::ReaderOptions OfType(MicrType type) {
  micrsim::ReaderOptions options;
  options.type = type;
  options.keyboard_line = IsWedge(type);
  return options;
}

// A fixture whose port is open and whose replies come from a script (one per write).
struct Scripted : LinkFixture {
  // Silent() keeps the model from answering, so only the queued replies reach the test, one
  // consumed per write in queue order; the open error is ignored.
  explicit Scripted(std::vector<std::string> replies) : LinkFixture(Silent()) {
    std::string error;
    OpenPort(app, error);
    for (auto& reply : replies) line.QueueAnswer(std::move(reply));
  }
};

// Serial and wedge framing agree: CR, 0x1d, the command, CR. USB keyboard framing gives hex text
// whose middle pairs are the ASCII codes of the command letters, e.g. "VR" gives 5652 between 07
// and 0D.
TEST(FrameCommand, FramesSerialAndWedgeCommandsWithCrGsAndUsbAsHexText) {
  LinkFixture f;
  EXPECT_EQ(FrameCommand(f.app, "SWB"), "\r\x1dSWB\r");
  f.app.settings.interface_type = kInterfaceWedge;
  EXPECT_EQ(FrameCommand(f.app, "FC"),
            "\r\x1d"
            "FC\r");
  f.app.settings.interface_type = kInterfaceUsbKb;
  EXPECT_EQ(FrameCommand(f.app, "FC"), "0746430D");
  EXPECT_EQ(FrameCommand(f.app, "VR"), "0756520D");
  EXPECT_EQ(FrameCommand(f.app, "FL"), "07464C0D");
  // FrameSerialCommand gives the serial form even though the interface type is still USB keyboard
  // here.
  EXPECT_EQ(FrameSerialCommand("PR3"), "\r\x1dPR3\r");
}

TEST(ReadFormatCode, CollectsTheFirstFourDigitsOfTheFirst127Characters) {
  struct Case {
    std::string reply;
    bool ok;
    std::string code;
  };
  // Digits are gathered in order past any other characters, so "F1C2=3x4 5" yields 1234, and no
  // terminating CR is needed. With 124 leading x's the fourth digit sits at index 127, outside the
  // first 127 characters, so only three are found; with 123 x's all four fit.
  const Case cases[] = {
      {"FC=0123\r", true, "0123"},
      {"7700", true, "7700"},
      {"F1C2=3x4 5\r", true, "1234"},
      {"FC=12\r", false, "keep"},
      {std::string(124, 'x') + "123" + "4\r", false, "keep"},
      {std::string(123, 'x') + "1234\r", true, "1234"},
  };
  // A failed read leaves the code argument at "keep", and every case sends the FC frame exactly
  // once.
  for (const Case& c : cases) {
    Scripted f({c.reply});
    std::string code = "keep";
    EXPECT_EQ(ReadFormatCode(f.app, code), c.ok) << c.reply;
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(f.Written(), Strings{"\r\x1d"
                                   "FC\r"});
  }
  LinkFixture silent(Silent());
  std::string error, code;
  OpenPort(silent.app, error);
  EXPECT_FALSE(ReadFormatCode(silent.app, code)) << "\"Nothing returned\" holds no digits";
}

TEST(ReadTessel, ParsesDecimalBytesEachFollowedByASpace) {
  struct Case {
    std::string reply;
    bool ok;
    std::string tessel;
  };
  // Each space-terminated decimal group becomes three zero-padded digits (1 gives 001), and a
  // leading "!" is skipped. A four-digit group or a letter inside a group fails, while the empty
  // group from a double space is skipped. Of unterminated endings, a lone 7 is dropped but 133
  // fails, and "!\r" succeeds with an empty result.
  const Case cases[] = {
      {"!1 22 133 \r", true, "001022133"}, {"1 22 133", false, "keep"}, {"1 22 1234 \r", false, "keep"},
      {"!12 7 D", true, "012007"},         {"1  2 \r", true, "001002"}, {"1 2x3 \r", false, "keep"},
      {"1 22 7", true, "001022"},          {"!\r", true, ""},
  };
  for (const Case& c : cases) {
    Scripted f({c.reply});
    std::string tessel = "keep";
    EXPECT_EQ(ReadTessel(f.app, tessel), c.ok) << c.reply;
    EXPECT_EQ(tessel, c.tessel) << c.reply;
    // None of these replies is a rejection, so the prompter shows nothing.
    EXPECT_TRUE(f.prompter.Texts().empty());
  }
}

TEST(ReadTessel, ARejectionShowsTheMessageAndAnEmptyReplyLeavesTheOutput) {
  // A "?" reply is the reader's rejection: ReadTessel fails and the prompter shows exactly one
  // message.
  Scripted rejected({"?\r"});
  std::string tessel = "keep";
  EXPECT_FALSE(ReadTessel(rejected.app, tessel));
  EXPECT_EQ(rejected.prompter.Texts(), Strings{"This MICR does not support Tessel."});

  LinkFixture wedge(Silent());  // on the wedge a reader that types nothing gives an empty reply
  wedge.app.settings.interface_type = kInterfaceWedge;
  std::string error;
  OpenPort(wedge.app, error);
  // An empty reply counts as success yet writes nothing to the output, which still holds "keep"
  // from the first half.
  EXPECT_TRUE(ReadTessel(wedge.app, tessel));
  EXPECT_EQ(tessel, "keep");
}

TEST(ReadTessel, ALongReplyIsCutAt511Characters) {
  std::string reply;
  while (reply.size() < 600) reply += "255 ";
  Scripted f({reply});
  std::string tessel;
  // 511 characters end in the middle of a group of 3 digits ("25"): an open group of 2 fails.
  EXPECT_FALSE(ReadTessel(f.app, tessel));
}

TEST(ProbeTessel, IsFalseOnlyForARejectionOrNothingReturned) {
  // Any reply other than "?" counts as support, even "x", which ReadTessel could not parse.
  const std::pair<std::string, bool> cases[] = {{"?\r", false}, {"!1 \r", true}, {"x", true}};
  for (const auto& [reply, expected] : cases) {
    Scripted f({reply});
    EXPECT_EQ(ProbeTessel(f.app), expected) << reply;
  }
  LinkFixture silent(Silent());
  std::string error;
  OpenPort(silent.app, error);
  EXPECT_FALSE(ProbeTessel(silent.app));
}

TEST(ReadSwitch, ParsesEightBinaryDigitsAndTellsARejectionFromAnUnreadableReply) {
  struct Case {
    std::string reply;
    bool ok;
    std::string value;
    bool rejected;
    std::string error;
  };
  // A leading "?" marks a rejection even when a full value follows, and "SWB=1" without a CR is
  // also treated as rejected. Seven digits instead give the message "Bad switch value read"
  // without a rejection. Letters between digits are skipped: "x0y1z0011001" holds nine binary
  // digits and the first eight make 01001100.
  const Case cases[] = {
      {"SWB=00100010\r", true, "00100010", false, ""},
      {"?\r", false, "", true, ""},
      {"?SWB=00100010\r", false, "", true, ""},
      {"SWB=1", false, "", true, ""},
      {"SWB=0010001\r", false, "", false, "Bad switch value read"},
      {"x0y1z0011001\r", true, "01001100", false, ""},
  };
  for (const Case& c : cases) {
    Scripted f({c.reply});
    const ReaderReply reply = ReadSwitch(f.app, "SWB");
    EXPECT_EQ(reply.ok(), c.ok) << c.reply;
    EXPECT_EQ(reply.value, c.value) << c.reply;
    EXPECT_EQ(reply.rejected(), c.rejected) << c.reply;
    EXPECT_EQ(reply.message, c.error) << c.reply;
  }
}

TEST(ParseSwitchValue, DropsALeadingQuestionMarkAndCrFromTheReply) {
  // ParseSwitchValue edits its reply argument in place, removing the leading "?\r" before taking
  // the eight digits.
  std::string reply = "?\r10101010\r", value;
  EXPECT_TRUE(ParseSwitchValue(reply, value));
  EXPECT_EQ(value, "10101010");
  EXPECT_EQ(reply, "10101010\r");
  // The silent reader's text holds no binary digits, so parsing fails.
  reply = "Nothing returned";
  EXPECT_FALSE(ParseSwitchValue(reply, value));
}

TEST(WriteSwitch, AnyReplyButARejectionSucceedsAndWaitZeroSendsOnce) {
  struct Case {
    std::string reply;
    std::uint16_t wait;
    bool ok;
    bool rejected;
    Waits waits;
  };
  // Wait 800 gives a single 200 ms wait before the reply is taken; wait 0 sends once, never sleeps
  // and succeeds on an empty reply.
  const Case cases[] = {
      {"OK\r", 800, true, false, {200}},
      {"?\r", 800, false, true, {200}},
      {"", 0, true, false, {}},
  };
  for (const Case& c : cases) {
    Scripted f({c.reply});
    const ReaderReply reply = WriteSwitch(f.app, "SWA", "00000110", c.wait);
    EXPECT_EQ(reply.ok(), c.ok);
    EXPECT_EQ(reply.rejected(), c.rejected);
    EXPECT_EQ(f.Written(), Strings{"\r\x1dSWA00000110\r"});
    EXPECT_EQ(f.Waits(), c.waits);
  }
}

TEST(WriteSwitchVerified, WritesThenReadsBackTheSameRegister) {
  LinkFixture f(OfType(MicrType::PictavoRs232));  // the type that answers its writes
  std::string error;
  OpenPort(f.app, error);
  // Succeeds only when the read-back agrees: the write frame is followed by the bare read frame of
  // the same register, and the model keeps the value.
  EXPECT_TRUE(WriteSwitchVerified(f.app, "SWC", "01000000", true).ok());
  EXPECT_EQ(f.Written(), (Strings{"\r\x1dSWC01000000\r", "\r\x1dSWC\r"}));
  EXPECT_EQ(f.model.Register("SWC"), "01000000");
  EXPECT_FALSE(WriteSwitchVerified(f.app, "SWC", "0100000", false).ok()) << "the reader refuses 7 digits";
}

TEST(ReadExtendedSetting, TakesTheTextAfterTheFirstEqualsSignEscaped) {
  struct Case {
    std::string reply;
    bool ok;
    std::string value;
    bool rejected;
  };
  // The value is the text after the first "=" up to the first CR, escaped so that "]" and "\" gain
  // a backslash while a second "=" stays. With no CR or no "=" the read fails but is not a
  // rejection; "?\r" and a bare "\r" are both rejections, and "PR3=\r\r" yields an empty value.
  const Case cases[] = {
      {"PR3=a]b\r", true, "a\\]b", false},
      {"PR3=a]b", false, "", false},
      {"PR3=x=y\\\r", true, "x=y\\\\", false},
      {"?\r", false, "", true},
      {"\r", false, "", true},
      {"PR3\r", false, "", false},
      {"PR3=\r\r", true, "", false},
  };
  for (const Case& c : cases) {
    Scripted f({c.reply});
    // Each read sends "PR" plus the decimal number, here PR3, exactly once.
    const ReaderReply reply = ReadExtendedSetting(f.app, 3);
    EXPECT_EQ(reply.ok(), c.ok) << c.reply;
    EXPECT_EQ(reply.value, c.value) << c.reply;
    EXPECT_EQ(reply.rejected(), c.rejected) << c.reply;
    EXPECT_EQ(f.Written(), Strings{"\r\x1dPR3\r"});
  }
}

TEST(WriteExtendedSetting, AQuestionMarkIsTheReadersRejection) {
  Scripted f({"?\r"});
  // A write is framed as PR<number>=<value>, and a "?" answer is reported as a rejection.
  const ReaderReply reply = WriteExtendedSetting(f.app, 8, "user");
  EXPECT_TRUE(reply.rejected());
  EXPECT_EQ(f.Written(), Strings{"\r\x1dPR8=user\r"});
}

TEST(WriteExtendedSettingVerified, FollowsTheWriteAndReadBackRules) {
  struct Case {
    const char* name;
    std::uint16_t number;
    std::string value;
    Strings replies;  // to the write, then to the read-back
    bool ok;
    ReplyStatus status;
    std::string message;
    std::size_t writes;
  };
  // A masked "****" is skipped entirely for setting 5 yet written for setting 12. A rejected write
  // counts as done, with no read-back. After a write the read-back must match: a "?" answer to it
  // is accepted, "PR8=?" is a rejection carrying a hint, and "****" matches only a value of equal
  // length, so "abcd" passes and "abc" fails.
  const Case cases[] = {
      {"masked value is not written", 5, "****", {}, true, ReplyStatus::kOk, "", 0},
      {"masked file name is written", 12, "****", {"OK\r", "PR12=****\r"}, true, ReplyStatus::kOk, "", 2},
      {"rejected write counts as done", 8, "u", {"?\r"}, true, ReplyStatus::kOk, "", 1},
      {"read back equal", 0, "1.2.3.4", {"OK\r", "PR0=1.2.3.4\r"}, true, ReplyStatus::kOk, "", 2},
      {"read back different", 0, "1.2.3.4", {"OK\r", "PR0=1.2.3.5\r"}, false, ReplyStatus::kUnreadable, "", 2},
      {"read back rejected", 8, "u", {"OK\r", "?\r"}, true, ReplyStatus::kOk, "", 2},
      {"read back malformed", 8, "u", {"OK\r", "PR8"}, false, ReplyStatus::kUnreadable, "", 2},
      {"read back a question mark",
       8,
       "u",
       {"OK\r", "PR8=?\r"},
       false,
       ReplyStatus::kRejected,
       "Check data type, range, or string length.",
       2},
      {"masked read back of equal length", 10, "abcd", {"OK\r", "PR10=****\r"}, true, ReplyStatus::kOk, "", 2},
      {"masked read back of other length", 10, "abc", {"OK\r", "PR10=****\r"}, false, ReplyStatus::kUnreadable, "",
       2},
      {"empty read back of an empty value", 16, "", {"OK\r", "PR16=\r"}, true, ReplyStatus::kOk, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted f(c.replies);
    const ReaderReply reply = WriteExtendedSettingVerified(f.app, c.number, c.value);
    EXPECT_EQ(reply.ok(), c.ok);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.message, c.message);
    EXPECT_EQ(f.Written().size(), c.writes);
  }
}

TEST(WriteExtendedSettingVerified, ATransportFailureOfTheWriteReachesTheCaller) {
  LinkFixture f;  // port not open
  // The closed port's transport status and its text pass through to the caller unchanged.
  const ReaderReply reply = WriteExtendedSettingVerified(f.app, 0, "1.2.3.4");
  EXPECT_EQ(reply.status, ReplyStatus::kTransportFailure);
  EXPECT_EQ(reply.message, "Can't PurgeComm");
}

TEST(ReadVersion, DropsTheLastCharacterOfAReplyOfAtLeastThree) {
  // A reply of three or more characters loses its last one, the CR; "V\r" has two, so the read
  // fails and the output keeps its value.
  const std::tuple<std::string, bool, std::string> cases[] = {
      {"VERSION NR 4.21\r", true, "VERSION NR 4.21"}, {"V1\r", true, "V1"}, {"V\r", false, "keep"}};
  for (const auto& [reply, ok, version] : cases) {
    Scripted f({reply});
    std::string text = "keep";
    EXPECT_EQ(ReadVersion(f.app, text), ok);
    EXPECT_EQ(text, version);
  }
}

TEST(MicrTypeFromVersion, TestsTheVersionTextsInOrderIgnoringCase) {
  // Matching ignores case and finds the text anywhere, as "x VERSION HY" shows, but needs the
  // space after VERSION; empty text and "VERSIONNR" give None. "MI" matches with or without a
  // following space.
  const std::pair<const char*, MicrType> cases[] = {
      {"version mr 1.0", MicrType::Rs232Subset},
      {"VERSION NR SW 226", MicrType::KestivRs232},
      {"VERSION AR", MicrType::Rs232Fullset},
      {"x VERSION HY", MicrType::Rs232Fullset},
      {"VERSION OR", MicrType::Rs232Fullset},
      {"VERSION NW", MicrType::WedgeFullset},
      {"VERSION AW", MicrType::WedgeFullset},
      {"VERSION MW", MicrType::WedgeSubset},
      {"VERSION MI 1.07", MicrType::PictavoRs232},
      {"VERSION MIX", MicrType::PictavoRs232},
      {"VERSIONNR", MicrType::None},
      {"", MicrType::None},
  };
  LinkFixture f;
  for (const auto& [text, type] : cases) EXPECT_EQ(MicrTypeFromVersion(f.app, text), type) << text;
  // Round trip: the version text the simulated reader reports for each type from 1 to 6 must map
  // back to that same type.
  for (int t = 1; t <= 6; ++t) {
    const auto type = static_cast<MicrType>(t);
    EXPECT_EQ(MicrTypeFromVersion(f.app, micrsim::ReaderModel::VersionText(type)), type) << t;
  }
}

TEST(EscapeSettingValue, PutsABackslashBeforeBackslashesAndClosingBrackets) {
  // Only "]" and "\" are escaped, "[" stays as it is, and an empty value stays empty.
  EXPECT_EQ(EscapeSettingValue("a]b\\c[d"), "a\\]b\\\\c[d");
  EXPECT_EQ(EscapeSettingValue(""), "");
}

TEST(ConnectReader, ProvesASerialReaderBySwbAndKeepsThePortOpen) {
  // The default simulated serial reader answers SWB, so the connect succeeds after one SWB write,
  // with a 50 ms wait and the 200 ms reply wait, and the port stays open.
  LinkFixture f;
  std::string error;
  EXPECT_TRUE(ConnectReader(f.app, error));
  EXPECT_EQ(error, "");
  EXPECT_TRUE(f.app.PortOpen());
  EXPECT_EQ(f.Written(), Strings{"\r\x1dSWB\r"});
  EXPECT_EQ(f.Waits(), (Waits{50, 200}));
}

TEST(ConnectReader, FailsAndClosesThePortForEachKindOfFailure) {
  struct Case {
    const char* name;
    micrsim::ReaderOptions reader;
    std::uint8_t interface_type;
    std::uint8_t port;
    bool keyboard_present;
    std::string error;
  };
  micrsim::ReaderOptions serial_at_19200;
  serial_at_19200.line.baud_rate = 19200;
  micrsim::ReaderOptions serial_wedge_reader = OfType(MicrType::Rs232Fullset);
  serial_wedge_reader.keyboard_line = true;
  // A reader at 19200 baud is not understood at the fixture's default rate and looks like a bad
  // switch value. A serial-type reader placed on the keyboard line makes the wedge connect fail
  // with "Could not disable keyboard". Port 0 means no port was chosen.
  const Case cases[] = {
      {"silent serial reader", Silent(), kInterfaceRs232, 1, true, "Bad switch value read"},
      {"reader at another speed", serial_at_19200, kInterfaceRs232, 1, true, "Bad switch value read"},
      {"no port chosen", {}, kInterfaceRs232, 0, true, "No serial port established"},
      {"wedge without a device", OfType(MicrType::WedgeFullset), kInterfaceWedge, 1, false, "Can't open keyboard port"},
      {"wedge reader that does not disable its keyboard", serial_wedge_reader, kInterfaceWedge, 1, true,
       "Could not disable keyboard"},
      {"USB KB without the library", {}, kInterfaceUsbKb, 1, true, "Cannot open USB Port."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(c.reader);
    f.app.settings.interface_type = c.interface_type;
    f.app.settings.serial_port = c.port;
    f.keyboard.present = c.keyboard_present;
    std::string error;
    EXPECT_FALSE(ConnectReader(f.app, error));
    EXPECT_EQ(error, c.error);
    // Whatever the stage of failure, the port is closed afterwards.
    EXPECT_FALSE(f.app.PortOpen());
  }
}

TEST(ConnectReader, OnTheWedgeDisablesReadsAndEnablesTheKeyboard) {
  LinkFixture f(OfType(MicrType::WedgeSubset));
  f.app.settings.interface_type = kInterfaceWedge;
  std::string error;
  EXPECT_TRUE(ConnectReader(f.app, error));
  // On the wedge, SWB is sent between DK and EK, which are framed with CR only and no 0x1d byte.
  EXPECT_EQ(f.keyboard.writes, (Strings{"\rDK\r", "\r\x1dSWB\r", "\rEK\r"}));
  EXPECT_EQ(f.model.Commands(), (Strings{"DK", "SWB", "EK"}));
  EXPECT_TRUE(f.app.PortOpen());
}

TEST(DebugTrace, RecordsEachCommandAndReplyWithPasswordsMasked) {
  LinkFixture f(OfType(MicrType::PictavoRs232));
  // Debug mode appends one entry per exchange: CR LF, R or W, the unframed command in angle
  // brackets, then the reply in angle brackets.
  f.app.debug_mode = true;
  std::string error, value;
  OpenPort(f.app, error);
  ReadSwitch(f.app, "SWB");
  WriteSwitch(f.app, "SWC", "00000001", 800);
  ReadFormatCode(f.app, value);
  WriteExtendedSetting(f.app, 10, "s3cret");
  ReadExtendedSetting(f.app, 10);
  WriteExtendedSetting(f.app, 18, "pa55");
  WriteExtendedSetting(f.app, 8, "anna");
  ReadExtendedSetting(f.app, 8);
  ReadTessel(f.app, value);
  // Settings 10 and 18 are masked with one star per character in both the command and the reply,
  // so "s3cret" becomes six stars, while setting 8 shows in full. ReadFormatCode is logged as FC
  // and ReadTessel as FL.
  EXPECT_EQ(f.app.debug_trace,
            "\r\nR<SWB><SWB=00100010\r>"
            "\r\nW<SWC00000001><OK\r>"
            "\r\nR<FC><FC=0000\r>"
            "\r\nW<PR10=******><OK\r>"
            "\r\nR<PR10><PR10=******\r>"
            "\r\nW<PR18=****><OK\r>"
            "\r\nW<PR8=anna><OK\r>"
            "\r\nR<PR8><PR8=anna\r>"
            "\r\nR<FL><!\r>");
  EXPECT_EQ(f.model.Setting(10), "s3cret") << "the reader still gets the real value";
}

TEST(DebugTrace, MasksAPasswordInEveryFormOfReply) {
  struct Case {
    std::uint16_t number;
    std::string reply;
    std::string traced;
  };
  // Masking covers the text after the first "=" up to the line end, so "a=b" becomes three stars
  // and CR LF is kept. A reply with no "=" is masked whole apart from the line end, a leading
  // control byte included, so "\x07pa55" gives five stars. A "?" rejection stays visible, and
  // setting 8 is not masked.
  const Case cases[] = {
      {10, "PR10=s3cret\r", "\r\nR<PR10><PR10=******\r>"},
      {18, "PR18=a=b\r\n", "\r\nR<PR18><PR18=***\r\n>"},
      {10, "s3cret\r", "\r\nR<PR10><******\r>"},
      {18, "\x07pa55\r", "\r\nR<PR18><*****\r>"},
      {10, "?\r", "\r\nR<PR10><?\r>"},
      {8, "anna\r", "\r\nR<PR8><anna\r>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Scripted f({c.reply});
    f.app.debug_mode = true;
    ReadExtendedSetting(f.app, c.number);
    EXPECT_EQ(f.app.debug_trace, c.traced);
  }
}

TEST(DebugTrace, AppendsTheErrorAfterAFailedExchangeAndNothingOutsideDebugMode) {
  LinkFixture f;
  f.app.debug_mode = true;
  ReadSwitch(f.app, "SWA");  // port not open
  // A failed exchange traces an empty reply followed directly by the error text.
  EXPECT_EQ(f.app.debug_trace, "\r\nR<SWA><>Can't PurgeComm");
  // Appending "CLEAR" empties the trace instead of adding to it.
  f.app.TraceAppend("CLEAR");
  EXPECT_EQ(f.app.debug_trace, "");
  f.app.debug_mode = false;
  ReadSwitch(f.app, "SWA");
  EXPECT_EQ(f.app.debug_trace, "");
}

TEST(ReaderModel, RejectsRegistersAndSettingsItLacksAndKeepsWhatIsWritten) {
  // missing_registers and missing_settings make the model answer those names with a rejection.
  micrsim::ReaderOptions options = OfType(MicrType::PictavoRs232);
  options.missing_registers = {"SWF"};
  options.missing_settings = {7};
  LinkFixture f(options);
  std::string error, value;
  OpenPort(f.app, error);
  EXPECT_TRUE(ReadSwitch(f.app, "SWF").rejected());
  EXPECT_TRUE(ReadExtendedSetting(f.app, 7).rejected());
  const ReaderReply setting = ReadExtendedSetting(f.app, 34);
  EXPECT_TRUE(setting.ok());
  // Setting 34 reads back the model's default of 15.
  EXPECT_EQ(setting.value, "15");
  EXPECT_TRUE(WriteExtendedSettingVerified(f.app, 31, "800").ok());
  EXPECT_TRUE(WriteExtendedSetting(f.app, 31, "801").rejected()) << "out of range";
  // A Tessel written in two parts, FL and then FA, is read back joined: 001022133 followed by 255.
  EXPECT_TRUE(WriteSwitch(f.app, "FL", "001022133", 100).ok());
  EXPECT_TRUE(WriteSwitch(f.app, "FA", "255", 100).ok());
  EXPECT_TRUE(ReadTessel(f.app, value));
  EXPECT_EQ(value, "001022133255");
  EXPECT_TRUE(WriteSwitch(f.app, "FC", "7700", 800).ok());
  EXPECT_TRUE(ReadFormatCode(f.app, value));
  EXPECT_EQ(value, "7700");
  std::string reply;
  // An unknown command is answered with "?\r".
  Exchange(f.app, "\r\x1dZZ\r", reply, error, "\r", 800);
  EXPECT_EQ(reply, "?\r");
}

}  // namespace
}  // namespace ovitra
