// Fast exchange on the virtual clock: replies end when complete, the Part's waits stay as
// resend timers and upper bounds, and a reset is followed by version probes.
#include <gtest/gtest.h>

#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/reader_link.h"
#include "ovitra/link/reply_rules.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using std::chrono::milliseconds;
using testing::LinkFixture;
using Strings = std::vector<std::string>;

const std::string kSwb = "\r\x1dSWB\r";
const std::string kVersionProbe = "\r\x1dVR\r";

micrsim::ReaderOptions Options(auto&& adjust) {
  micrsim::ReaderOptions options;
  adjust(options);
  return options;
}

// A serial reader whose answers take 1 ms a byte (about 9600 baud) on the virtual clock.
struct PacedFixture : LinkFixture {
  explicit PacedFixture(micrsim::ReaderOptions options, bool fast, milliseconds think = {})
      : LinkFixture(std::move(options)) {
    app.settings.fast_exchange = fast ? 1 : 0;
    line.Pace(milliseconds(1), think);
    std::string error;
    OpenPort(app, error);
    EXPECT_EQ(error, "");
  }
};

TEST(ReplyComplete, EndsAtTheTerminatorAfterContentAndNeverWithoutOne) {
  const std::tuple<std::string, bool, bool> cases[] = {
      // reply, complete with "\r", complete without a terminator
      {"SWB=00100010\r", true, false},
      {"SWB=0010", false, false},
      {"\r", false, false},
      {"\r\rOK\r", true, false},
      {"?\r", true, false},
      {"", false, false},
  };
  for (const auto& [reply, with_cr, without] : cases) {
    EXPECT_EQ(ReplyComplete(reply, "\r"), with_cr) << reply;
    EXPECT_EQ(ReplyComplete(reply, std::nullopt), without) << reply;
  }
}

TEST(EndOfReply, IsJustAfterTheTerminatorThatCompletesIt) {
  EXPECT_EQ(EndOfReply("PR8=\rPR8=\r", "\r"), 5u);
  EXPECT_EQ(EndOfReply("\rOK\r", "\r"), 4u);
  EXPECT_EQ(EndOfReply("SWB=0", "\r"), 5u);
}

TEST(FastSerialExchange, AnAnswerGivenTwiceAfterAResendIsTakenOnce) {
  // The reader was slow: the command went out twice, and both answers come back.
  PacedFixture f(Options([](auto& o) { o.silent = true; }), true);
  f.line.QueueAnswer("");
  f.line.QueueAnswer("PR8=\rPR8=\r");
  f.line.QueueAnswer("PR9=1\r");
  std::string reply, error;
  Exchange(f.app, "\r\x1dPR8\r", reply, error, "\r", 800);
  EXPECT_EQ(reply, "PR8=\r");
  Exchange(f.app, "\r\x1dPR9\r", reply, error, "\r", 800);
  EXPECT_EQ(reply, "PR9=1\r");
}

TEST(DropLateAcknowledgement, RemovesALeadingOkOfAnEarlierWriteOnly) {
  const std::tuple<std::string, std::string> cases[] = {
      {"OK\rSWB=00100010\r", "SWB=00100010\r"},
      {"K\r!7 7 \r", "!7 7 \r"},
      {"OK\r", ""},
      {"?\r", "?\r"},
      {"SWB=OK\r", "SWB=OK\r"},
  };
  for (auto [reply, left] : cases) {
    DropLateAcknowledgement(reply);
    EXPECT_EQ(reply, left);
  }
}

struct SerialCase {
  const char* name;
  micrsim::ReaderOptions reader;
  std::string command;
  std::uint16_t wait;
  Strings written;
  long default_ends_at;  // ms on the virtual clock
  long fast_ends_at;
  std::string reply;
};

// The exchange table of the default timing, in both modes with answers that take their time.
TEST(FastSerialExchange, EndsRepliesWhenCompleteAndKeepsTheResendTimer) {
  const std::string swb_reply = "SWB=00100010\r";
  const SerialCase cases[] = {
      // 13 bytes at 1 ms: the last one is there 12 ms after the first.
      {"answer at the first check", {}, kSwb, 800, {kSwb}, 200, 12, swb_reply},
      {"wait 0 awaits no reply", {}, kSwb, 0, {kSwb}, 0, 0, ""},
      {"answer only at the third transmission",
       Options([](auto& o) { o.answer_on = 3; }),
       kSwb,
       800,
       {kSwb, kSwb, kSwb},
       600,
       612,  // answered at 412, then a quiet check interval for late answers to the resends
       swb_reply},
      {"silent reader: 17 sends 200 ms apart",
       Options([](auto& o) { o.silent = true; }),
       kSwb,
       800,
       Strings(17, kSwb),
       3400,
       3400,
       "Nothing returned"},
  };
  for (const SerialCase& c : cases) {
    for (const bool fast : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fast ? ", fast" : ", default"));
      PacedFixture f(c.reader, fast);
      std::string reply = "stale", error;
      Exchange(f.app, c.command, reply, error, "\r", c.wait);
      EXPECT_EQ(f.Written(), c.written);
      EXPECT_EQ(f.clock.Now().count(), fast ? c.fast_ends_at : c.default_ends_at);
      EXPECT_EQ(reply, c.reply);
      EXPECT_EQ(error, "");
    }
  }
}

TEST(FastSerialExchange, AReaderThatThinksBeforeAnsweringIsWaitedForNotResent) {
  PacedFixture f({}, true, milliseconds(150));
  std::string reply, error;
  Exchange(f.app, kSwb, reply, error, "\r", 800);
  EXPECT_EQ(f.Written(), Strings{kSwb});
  EXPECT_EQ(reply, "SWB=00100010\r");
  EXPECT_EQ(f.clock.Now().count(), 150 + 12);
}

TEST(FastSerialExchange, AfterAResetAsksForTheVersionUntilTheReaderAnswers) {
  // Default: the fixed 1000 ms pause. Fast: the reader is back when it tells its version.
  for (const bool fast : {false, true}) {
    PacedFixture f({}, fast);
    std::string reply, error;
    Exchange(f.app, "\r\x1dRS\r", reply, error, "\r", 0);
    EXPECT_EQ(reply, "Nothing returned");
    EXPECT_EQ(f.model.Restarts(), 1);
    EXPECT_TRUE(f.app.PortOpen());
    if (fast) {
      EXPECT_EQ(f.Written(), (Strings{"\r\x1dRS\r", kVersionProbe}));
      EXPECT_EQ(f.clock.Now().count(), 15) << "VERSION NR 4.21 and CR: 16 bytes";
    } else {
      EXPECT_EQ(f.Written(), Strings{"\r\x1dRS\r"});
      EXPECT_EQ(f.clock.Now().count(), 1000);
    }
  }
}

TEST(FastSerialExchange, ResetProbesGoOnForAtMostTheResetPause) {
  PacedFixture f(Options([](auto& o) { o.silent = true; }), true);
  std::string reply, error;
  Exchange(f.app, "\r\x1dRS\r", reply, error, "\r", 0);
  EXPECT_EQ(f.clock.Now().count(), 1000);
  EXPECT_EQ(f.Written(), (Strings{"\r\x1dRS\r", kVersionProbe, kVersionProbe, kVersionProbe, kVersionProbe,
                                  kVersionProbe}));
}

TEST(FastSerialExchange, TheLateOkOfAWriteWithoutWaitDoesNotEnterTheNextReply) {
  for (const bool fast : {false, true}) {
    PacedFixture f(Options([](auto& o) { o.silent = true; }), fast);
    f.line.QueueAnswer("OK\r");  // to the write, which awaits nothing
    f.line.QueueAnswer("!7 7 \r");
    std::string reply, error;
    Exchange(f.app, "\r\x1d" "FL007007\r", reply, error, "\r", 0);
    Exchange(f.app, "\r\x1d" "FL\r", reply, error, "\r", 800);
    // The input discarded before the read took the "O"; the rest came with the reply.
    EXPECT_EQ(reply, fast ? "!7 7 \r" : "K\r!7 7 \r");
  }
}

TEST(FastSerialExchange, CommandSetReadsWorkTheSameInBothModes) {
  for (const bool fast : {false, true}) {
    PacedFixture f(Options([](auto& o) { o.type = MicrType::PictavoRs232; }), fast);
    const ReaderReply swb = ReadSwitch(f.app, "SWB");
    EXPECT_TRUE(swb.ok());
    const ReaderReply setting = ReadExtendedSetting(f.app, 34);
    EXPECT_EQ(setting.value, "15");
    EXPECT_TRUE(WriteSwitchVerified(f.app, "SWC", "01000000", true).ok());
    std::string code;
    EXPECT_TRUE(ReadFormatCode(f.app, code));
    EXPECT_TRUE(ReadSwitch(f.app, "SWX").rejected());
  }
}

TEST(FastWedgeExchange, LooksInShortStepsAndStopsShortlyAfterTheCarriageReturn) {
  struct Case {
    std::deque<std::string> typing;
    std::string reply;
    long ends_at;
  };
  const Case cases[] = {
      // A pass every 5 ms: the reply is complete at its CR, then one more look.
      {{"", "", "SWB=00", "000010\r"}, "SWB=00000010\r", 20},
      // Without a CR the reply ends after a pass length without a character.
      {{"K"}, "K", 150},
      // Nothing typed: at most the wait.
      {{}, "", 800},
  };
  for (const Case& c : cases) {
    micrsim::ReaderOptions options;
    options.type = MicrType::WedgeFullset;
    options.silent = true;
    LinkFixture f(options);
    f.app.settings.interface_type = kInterfaceWedge;
    f.app.settings.fast_exchange = 1;
    std::string error;
    OpenPort(f.app, error);
    f.keyboard.typing = c.typing;
    std::string reply;
    Exchange(f.app, kSwb, reply, error, "\r", 800);
    EXPECT_EQ(reply, c.reply);
    EXPECT_EQ(f.clock.Now().count(), c.ends_at);
  }
}

// Records the traffic a link reports.
struct TrafficLog final : TrafficObserver {
  void OnTraffic(TrafficDirection direction, std::string_view bytes, milliseconds at) override {
    entries.push_back((direction == TrafficDirection::kSent ? "> " : "< ") + std::string(bytes) + " @" +
                      std::to_string(at.count()));
  }
  Strings entries;
};

TEST(ReaderLink, TellsTheObserverEveryChunkSentAndReceivedOnItsClock) {
  PacedFixture f(Options([](auto& o) { o.answer_on = 2; }), false);
  TrafficLog log;
  f.app.Link().SetObserver(&log);
  std::string reply, error;
  Exchange(f.app, kSwb, reply, error, "\r", 800);
  EXPECT_EQ(log.entries, (Strings{"> " + kSwb + " @0", "> " + kSwb + " @200", "< SWB=00100010\r @400"}));
}

TEST(ReaderLink, OnceCancelledSendsOnlyTheCommandsOfASafeEnding) {
  LinkFixture f;
  CancelToken token;
  f.app.Link().SetCancelToken(&token);
  std::string error;
  OpenPort(f.app, error);
  EXPECT_TRUE(ReadSwitch(f.app, "SWA").ok());
  token.Request();
  const ReaderReply refused = ReadSwitch(f.app, "SWB");
  EXPECT_EQ(refused.status, ReplyStatus::kTransportFailure);
  EXPECT_EQ(refused.message, kInterruptedMessage);
  EXPECT_TRUE(f.app.Link().Interrupted());
  EXPECT_TRUE(WriteSwitch(f.app, "RS", "", 0).ok()) << "the reset still goes out";
  EXPECT_EQ(f.model.Commands(), (Strings{"SWA", "RS"}));
}

}  // namespace
}  // namespace ovitra
