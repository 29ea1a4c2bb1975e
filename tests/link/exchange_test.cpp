/*
 * Tests the exchange layer, which sends a framed command and collects a reply over a simulated
 * serial line, a keyboard wedge device or the USB keyboard fallback. Each test builds a
 * LinkFixture, opens the port with OpenPort and calls Exchange, then checks the bytes written, the
 * sleep durations the fake clock recorded, the reply and the error text. Serial tests cover
 * resends, resets, reply limits, line errors and transport failures. OpenPort and LineSettingsOf
 * tests cover the port settings, and wedge tests cover keystroke collection and keypad digit
 * remapping.
 */
#include "ovitra/link/exchange.h"

#include <gtest/gtest.h>

#include "platform/com_port_numbering.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using testing::LinkFixture;
using Strings = std::vector<std::string>;
using Waits = std::vector<long>;

const std::string kSwb = "\r\x1dSWB\r";

// Builds reader options by applying a lambda to the defaults, so each case names only what it
// changes.
micrsim::ReaderOptions Options(auto&& adjust) {
  micrsim::ReaderOptions options;
  adjust(options);
  return options;
}

struct SerialCase {
  const char* name;
  micrsim::ReaderOptions reader;
  std::string command;
  std::uint16_t wait;
  Strings written;
  Waits waits;
  std::string reply;
  std::string error;
};

TEST(SerialExchange, WritesResendsWaitsAndRepliesAsTheTableSays) {
  const std::string swb_reply = "SWB=00100010\r";
  // With wait 800 the reply is checked every 200 ms and the command is resent each time, so a
  // reader answering only the third transmission gets three sends. A silent reader gets 17 sends
  // and the reply "Nothing returned" with no error. A command ending in "rs", in either case and
  // even at the end of a PR value, is a reset: one send, a 1000 ms wait and no reply.
  const SerialCase cases[] = {
      {"answer at the first check", {}, kSwb, 800, {kSwb}, {200}, swb_reply, ""},
      {"wait 0 awaits no reply", {}, kSwb, 0, {kSwb}, {}, "", ""},
      {"answer only at the third transmission",
       Options([](auto& o) { o.answer_on = 3; }),
       kSwb,
       800,
       {kSwb, kSwb, kSwb},
       {200, 200, 200},
       swb_reply,
       ""},
      {"silent reader: 17 sends 200 ms apart", Options([](auto& o) { o.silent = true; }), kSwb, 800, Strings(17, kSwb),
       Waits(17, 200), "Nothing returned", ""},
      {"reset in lower case restarts and reopens",
       {},
       "\r\x1drs\r",
       800,
       {"\r\x1drs\r"},
       {1000},
       "Nothing returned",
       ""},
      {"a value ending in rs is a reset too",
       Options([](auto& o) { o.type = MicrType::PictavoRs232; }),
       "\r\x1dPR12=hers\r",
       800,
       {"\r\x1dPR12=hers\r"},
       {1000},
       "Nothing returned",
       ""},
  };
  for (const SerialCase& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f(c.reader);
    std::string error;
    OpenPort(f.app, error);
    ASSERT_EQ(error, "");
    // The stale text checks that every case overwrites the reply, even with an empty one.
    std::string reply = "stale";
    Exchange(f.app, c.command, reply, error, "\r", c.wait);
    EXPECT_EQ(f.Written(), c.written);
    EXPECT_EQ(f.Waits(), c.waits);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(f.app.PortOpen());
  }
}

TEST(SerialExchange, ResetClosesWaitsAndReopensThePort) {
  LinkFixture f;
  std::string error;
  OpenPort(f.app, error);
  std::string reply;
  Exchange(f.app, "\r\x1dRS\r", reply, error, "\r", 800);
  // Two opens show that the port was closed and reopened around the reset, which the model counts
  // as one restart.
  EXPECT_EQ(f.opener.opens, 2);
  EXPECT_TRUE(f.app.PortOpen());
  EXPECT_EQ(f.model.Restarts(), 1);
}

TEST(SerialExchange, ZeroBytesArriveAsOneAndAReplyIsCutAt4095Bytes) {
  struct Case {
    std::string arriving;
    std::string reply;
  };
  // Each NUL byte that arrives is stored as 0x01, and 10000 arriving bytes are cut to 4095.
  const Case cases[] = {
      {std::string("A\0B\0\r", 5),
       "A\x01"
       "B\x01\r"},
      {std::string(10000, 'x'), std::string(4095, 'x')},
  };
  for (const Case& c : cases) {
    LinkFixture f;
    std::string error;
    OpenPort(f.app, error);
    f.line.QueueAnswer(c.arriving);
    std::string reply;
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(error, "");
  }
}

TEST(SerialExchange, LineErrorsOfTheFirstQueryThatReportsAnyNameTheError) {
  struct Case {
    bool framing, parity, overrun;
    const char* error;
  };
  // Framing takes precedence over parity, and parity over overrun; the reply read alongside the
  // error is kept.
  const Case cases[] = {
      {true, true, false, "Frame error"},
      {false, true, true, "Parity error"},
      {false, false, true, "Com error detected"},
  };
  for (const Case& c : cases) {
    LinkFixture f;
    std::string error;
    OpenPort(f.app, error);
    f.line.InjectErrors(c.framing, c.parity, c.overrun);
    std::string reply;
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(reply, "SWB=00100010\r") << "the reply is kept";
    EXPECT_EQ(error, c.error);
  }
}

TEST(SerialExchange, TransportFailuresGiveTheirTexts) {
  {
    LinkFixture f;  // port never opened
    std::string reply, error;
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(error, "Can't PurgeComm");
  }
  {
    LinkFixture f;
    std::string reply, error;
    OpenPort(f.app, error);
    f.line.FailWrites(true);
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(error, "Can't WriteFile");
    EXPECT_EQ(reply, "");
  }
  {
    LinkFixture f;
    std::string reply, error;
    OpenPort(f.app, error);
    f.line.FailQueries(true);
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(error, "Can't ClearCommError");
    // The status query fails at the first 200 ms check, so only one wait is recorded.
    EXPECT_EQ(f.Waits(), Waits{200});
  }
  {
    LinkFixture f(Options([](auto& o) { o.silent = true; }));
    std::string reply, error;
    OpenPort(f.app, error);
    // The resend after the first sleep fails, and its error text also becomes the reply.
    f.clock.OnSleep([&](auto) { f.line.FailWrites(true); });  // the resend fails
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(reply, "Can't WriteFile");
    EXPECT_EQ(error, "Can't WriteFile");
  }
}

TEST(OpenPort, OpensTheChosenPortWithTheSettingsOrSaysWhyNot) {
  struct Case {
    const char* name;
    std::uint8_t port;
    bool busy;
    platform::ConfigureResult configure;
    std::string error;
  };
  // A number nothing was recorded for names the system's own COM7 where it has COM names.
  const std::string com7 = platform::SystemComPath(7).value_or("COM7");
  // In the fixture port 1 is /dev/sim0, and each configuration failure names its own step.
  const Case cases[] = {
      {"opens", 1, false, platform::ConfigureResult::kOk, ""},
      {"no port chosen", 0, false, platform::ConfigureResult::kOk, "No serial port established"},
      {"unknown COM number", 7, false, platform::ConfigureResult::kOk, "Can't open serial port " + com7},
      {"held by another program", 1, true, platform::ConfigureResult::kOk, "Can't open serial port /dev/sim0"},
      {"state unreadable", 1, false, platform::ConfigureResult::kGetStateFailed, "Can't GetCommState"},
      {"state refused", 1, false, platform::ConfigureResult::kSetStateFailed, "Can't SetCommState"},
      {"time-outs refused", 1, false, platform::ConfigureResult::kSetTimeoutsFailed, "Can't SetCommTimeouts"},
      {"queue sizes refused", 1, false, platform::ConfigureResult::kSetQueuesFailed, "Can't SetupComm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LinkFixture f;
    f.app.settings.serial_port = c.port;
    f.opener.held_by_another_program = c.busy;
    f.line.FailConfigure(c.configure);
    std::string error;
    OpenPort(f.app, error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(f.app.PortOpen(), c.error.empty());
    // A failed open must not leave the opener's handle open.
    EXPECT_FALSE(f.opener.open && !f.app.PortOpen()) << "a failed open leaves nothing open";
  }
}

TEST(OpenPort, SetsTheLineParametersOfTheSettingsAndNothingOutsideTheTables) {
  LinkFixture f;
  // Indexes into the settings tables: baud index 6 is 19200, parity index 2 is even and stop-bit
  // index 1 is two stop bits, while data bits are taken as given.
  f.app.settings.baud_index = 6;
  f.app.settings.data_bits = 7;
  f.app.settings.parity_index = 2;
  f.app.settings.stop_bits_index = 1;
  const auto line = LineSettingsOf(f.app.settings);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->baud_rate, 19200u);
  EXPECT_EQ(line->data_bits, 7);
  EXPECT_EQ(line->parity, platform::Parity::Even);
  EXPECT_EQ(line->stop_bits, 2);
  EXPECT_TRUE(line->rts_handshake);

  // Baud index 10 lies outside the table, so LineSettingsOf gives nothing and OpenPort fails at
  // the state step.
  f.app.settings.baud_index = 10;
  EXPECT_FALSE(LineSettingsOf(f.app.settings));
  std::string error;
  OpenPort(f.app, error);
  EXPECT_EQ(error, "Can't SetCommState");
  EXPECT_FALSE(f.app.PortOpen());
}

micrsim::ReaderOptions WedgeReader() {
  return Options([](auto& o) {
    o.type = MicrType::WedgeFullset;
    o.keyboard_line = true;
  });
}

TEST(WedgeExchange, WritesTheWholeCommandOnceAndCollectsTypedPasses) {
  // The whole command goes out in one keyboard write, with no resends.
  LinkFixture f(WedgeReader());
  f.app.settings.interface_type = kInterfaceWedge;
  std::string error;
  OpenPort(f.app, error);
  ASSERT_EQ(error, "");
  std::string reply;
  Exchange(f.app, kSwb, reply, error, "\r", 800);
  EXPECT_EQ(f.keyboard.writes, Strings{kSwb});
  EXPECT_EQ(reply, "SWB=00000010\r");
  // 800 ms, then one 150 ms pause after the pass that brought characters.
  EXPECT_EQ(f.Waits(), (Waits{800, 150}));
  EXPECT_EQ(error, "");
}

TEST(WedgeExchange, WithoutADeviceSaysSoAndLaterExchangesFindNoDriver) {
  LinkFixture f(WedgeReader());
  f.app.settings.interface_type = kInterfaceWedge;
  f.keyboard.present = false;
  std::string error;
  OpenPort(f.app, error);
  EXPECT_EQ(error, "Can't open keyboard port");
  EXPECT_EQ(f.prompter.Texts(), Strings{"Keyboard port not open"});
  std::string reply;
  error.clear();
  Exchange(f.app, kSwb, reply, error, "\r", 800);
  // The failed open leaves no driver, so the exchange fails and writes nothing.
  EXPECT_EQ(error, "No keyboard driver loaded");
  EXPECT_TRUE(f.keyboard.writes.empty());
}

TEST(CollectKeystrokes, TakesPassesUntilOneBringsNothingAndRemapsTelephoneDigits) {
  struct Case {
    std::uint8_t keypad_flag;
    std::deque<std::string> typing;
    std::string reply;
    Waits waits;
  };
  // With the flag set, 1, 2, 3 swap with 7, 8, 9, so the passes "123", "4560", "ab7", "89" become
  // 789, 4560, ab1, 23, joined in order. The first wait is the given 500 ms, then 150 ms after
  // each pass that brought characters, and an empty pass ends collection. Bytes 0x80 and NUL pass
  // unchanged.
  const Case cases[] = {
      {1, {"123", "4560", "ab7", "89"}, "7894560ab123", {500, 150, 150, 150, 150}},
      {0, {"123", "789"}, "123789", {500, 150, 150}},
      {1, {}, "", {500}},
      {1, {std::string("\x80\x00", 2)}, std::string("\x80\x00", 2), {500, 150}},
  };
  for (const Case& c : cases) {
    LinkFixture f;
    f.app.settings.telephone_keypad = c.keypad_flag;
    f.keyboard.typing = c.typing;
    std::string reply;
    CollectKeystrokes(f.app, reply, 500);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(f.Waits(), c.waits);
  }
}

TEST(RemapKeypadDigit, SwapsTheTopAndBottomRowsOnlyWhenTheFlagIsSet) {
  LinkFixture f;
  f.app.settings.telephone_keypad = 1;
  std::string remapped;
  for (const char c : std::string("0123456789aZ*")) remapped += RemapKeypadDigit(f.app, c);
  EXPECT_EQ(remapped, "0789456123aZ*");
  f.app.settings.telephone_keypad = 0;
  EXPECT_EQ(RemapKeypadDigit(f.app, '1'), '1');
}

TEST(Exchange, AnUnknownInterfaceTypeIsRefused) {
  LinkFixture f;
  // Interface type 5 is refused by Exchange.
  f.app.settings.interface_type = 5;
  std::string reply, error;
  Exchange(f.app, kSwb, reply, error, "\r", 800);
  EXPECT_EQ(error, "Bad Interface Type");
}

TEST(UsbKbExchange, WithoutTheLibraryFallsBackToTypedCharacters) {
  LinkFixture f;
  f.app.settings.interface_type = kInterfaceUsbKb;
  f.keyboard.typing = {"SWB=00100010\r"};
  std::string reply = "old", error;
  // The command is already in USB hex form; without the library the reply comes from typed
  // characters, and nothing is written to the serial line.
  Exchange(f.app, "075357420D", reply, error, "\r", 800);
  EXPECT_EQ(reply, "SWB=00100010\r");
  EXPECT_EQ(error, "");
  EXPECT_TRUE(f.line.Writes().empty());
}

}  // namespace
}  // namespace ovitra
