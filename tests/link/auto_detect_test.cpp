/*
 * Exercises the serial auto-detect search and the port enumeration against simulated readers, on a
 * LinkFixture with a fake clock. The search visits the given COM numbers from a start entry and
 * skips ports that do not open. On each port it goes through the baud rates from the top index
 * down, trying twelve line settings per rate and writing one probe per trial. It reports status
 * text, progress and the current port to a DetectView. The tests check where the reader is found,
 * how many probes were written and how long was slept. They also check that the application's
 * settings and the port are left as they were.
 */
#include "ovitra/link/auto_detect.h"

#include <gtest/gtest.h>

#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using testing::LinkFixture;

// Records what the search shows; asks to stop once `cancel_after` checks have passed.
struct RecordingView final : DetectView {
  void SetStatus(std::string_view text) override { statuses.emplace_back(text); }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void ShowPort(int port) override { ports.push_back(port); }
  // checks counts every CancelRequested call, and the call that takes it past cancel_after returns
  // true; with cancel_after 3, the fourth check cancels. The default of 1 << 30 is never reached
  // in these tests.
  bool CancelRequested() override { return ++checks > cancel_after; }

  std::vector<std::string> statuses;
  std::vector<int> progress;
  std::vector<int> ports;
  int checks = 0;
  int cancel_after = 1 << 30;
};

// Only the line settings are set; the other reader options keep their defaults.
micrsim::ReaderOptions ReaderAt(std::uint32_t baud, int data_bits, platform::Parity parity, int stop_bits) {
  micrsim::ReaderOptions options;
  options.line = {baud, data_bits, parity, stop_bits};
  return options;
}

TEST(AutoDetect, FindsAReaderAtEachLineSettingInTheSearchOrder) {
  struct Case {
    micrsim::ReaderOptions reader;
    DetectResult expected;
    std::size_t trials;  // probes sent up to the find
    std::string last_try;
  };
  // For 19200 E71, three bauds above it take 12 trials each, and E71 is the ninth setting at
  // 19200: 45 probes. 300 M72 is the last of 10 bauds times 12 settings, the 120th probe.
  const Case cases[] = {
      // 4 bauds above 9600 with 12 trials each, then 8N1 is the first at 9600.
      {ReaderAt(9600, 8, platform::Parity::None, 1),
       {true, false, 1, 5, 0, 8, 0},
       49,
       "Trying to detect COM1, 9600, N81..."},
      {ReaderAt(19200, 7, platform::Parity::Even, 1),
       {true, false, 1, 6, 2, 7, 0},
       3 * 12 + 9,
       "Trying to detect COM1, 19200, E71..."},
      {ReaderAt(300, 7, platform::Parity::Mark, 2),
       {true, false, 1, 0, 3, 7, 1},
       120,
       "Trying to detect COM1, 300, M72..."},
  };
  for (const Case& c : cases) {
    LinkFixture f(c.reader);
    RecordingView view;
    // Only COM1 is searched, starting at entry 0.
    const DetectResult result = AutoDetect(f.app, {1}, 0, view);
    EXPECT_EQ(result.found, c.expected.found);
    EXPECT_EQ(result.port_number, c.expected.port_number);
    EXPECT_EQ(result.baud_index, c.expected.baud_index);
    EXPECT_EQ(result.parity_index, c.expected.parity_index);
    EXPECT_EQ(result.data_bits, c.expected.data_bits);
    EXPECT_EQ(result.stop_bits_index, c.expected.stop_bits_index);
    EXPECT_EQ(f.line.Writes().size(), c.trials);
    ASSERT_GE(view.statuses.size(), 2u);
    EXPECT_EQ(view.statuses.front(), "Searching for MICR.  Please wait...");
    // The second-to-last status names the last line setting tried; the final status reports the
    // find.
    EXPECT_EQ(view.statuses[view.statuses.size() - 2], c.last_try);
    EXPECT_EQ(view.statuses.back(), "MICR detected");
    // A LinkFixture built afresh from the same reader supplies the settings to compare against.
    EXPECT_EQ(f.app.settings, LinkFixture(c.reader).app.settings) << "the application is not changed";
    EXPECT_FALSE(f.opener.open) << "the port is closed again";
  }
}

TEST(AutoDetect, ASilentPortCostsTwelveFirstWaitsPerBaudRate) {
  micrsim::ReaderOptions silent;
  silent.silent = true;
  LinkFixture f(silent);
  RecordingView view;
  const DetectResult result = AutoDetect(f.app, {1}, 0, view);
  EXPECT_FALSE(result.found);
  // A silent reader is never found, so all 10 bauds times 12 settings are tried: 120 probes.
  EXPECT_EQ(f.line.Writes().size(), 120u);
  // Each trial sleeps its baud's first wait. The ten waits sum to 1500 ms and each is taken 12
  // times, giving 18000 ms.
  EXPECT_EQ(f.clock.TotalSlept(), std::chrono::milliseconds(12 * (600 + 300 + 200 + 100 + 6 * 50)));
  EXPECT_EQ(view.statuses.back(), "Can't detect MICR");
  // One more value than the 160 steps. Each value is computed with integer division, so step 1
  // gives 0 and the last gives 100.
  EXPECT_EQ(view.progress.size(), 161u);
  EXPECT_EQ(view.progress[1], 0);  // 1 * 100 / 160
  EXPECT_EQ(view.progress.back(), 100);
}

TEST(AutoDetect, AnEchoingLineIsAbandonedAfterItsFirstTrialAndTheNextPortIsSearched) {
  micrsim::ReaderOptions echo;
  echo.echo = true;
  LinkFixture f(echo);
  micrsim::ReaderModel reader(ReaderAt(57600, 8, platform::Parity::Odd, 2));
  micrsim::SimulatedSerialLine second(reader, f.clock, "/dev/sim1");
  f.opener.Add(second);
  f.app.port_numbers.NumberFor("/dev/sim1");  // COM2
  RecordingView view;
  const DetectResult result = AutoDetect(f.app, {1, 2}, 0, view);
  // The echoing COM1 costs one probe before it is abandoned.
  EXPECT_EQ(f.line.Writes().size(), 1u);
  EXPECT_EQ(view.ports, (std::vector<int>{1, 2}));
  EXPECT_TRUE(result.found);
  EXPECT_EQ(result.port_number, 2);
  // Index 8 is 57600 baud; parity index 1 and stop bits index 1 match the reader's Odd parity and
  // 2 stop bits.
  EXPECT_EQ(result.baud_index, 8);
  EXPECT_EQ(result.parity_index, 1);
  EXPECT_EQ(result.stop_bits_index, 1);
}

TEST(AutoDetect, StartsAtTheSelectedEntryWrapsAroundAndSkipsPortsThatDoNotOpen) {
  micrsim::ReaderOptions silent;
  silent.silent = true;
  LinkFixture f(silent);
  f.opener.held_by_another_program = true;
  f.app.port_numbers.NumberFor("/dev/gone");  // COM2: recorded, no device
  RecordingView view;
  // Starting at entry 1 of {1, 2, 3} visits 2 and 3, then wraps around to 1.
  const DetectResult result = AutoDetect(f.app, {1, 2, 3}, 1, view);
  EXPECT_EQ(view.ports, (std::vector<int>{2, 3, 1}));
  EXPECT_FALSE(result.found);
  // No port opens here, so no probe is written and no "Trying" status appears.
  EXPECT_TRUE(f.line.Writes().empty());
  EXPECT_EQ(view.statuses, (std::vector<std::string>{"Searching for MICR.  Please wait...", "Can't detect MICR"}));
}

TEST(AutoDetect, CancelStopsBetweenTrials) {
  micrsim::ReaderOptions silent;
  silent.silent = true;
  LinkFixture f(silent);
  RecordingView view;
  view.cancel_after = 3;
  // The first three checks pass and the fourth cancels, after three probes.
  const DetectResult result = AutoDetect(f.app, {1}, 0, view);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.found);
  EXPECT_EQ(f.line.Writes().size(), 3u);
  EXPECT_EQ(view.statuses.back(), "Auto detect canceled");
}

TEST(AutoDetect, NoPortsEndsAtOnce) {
  LinkFixture f;
  RecordingView view;
  EXPECT_FALSE(AutoDetect(f.app, {}, 0, view).found);
  EXPECT_EQ(view.statuses.back(), "Can't detect MICR");
}

TEST(AutoDetect, ReadsAtMost511BytesOfAFloodAndIgnoresTrialsWithLineErrors) {
  micrsim::ReaderOptions flood = ReaderAt(115200, 8, platform::Parity::None, 1);
  flood.noise = 10000;
  LinkFixture f(flood);
  RecordingView view;
  view.cancel_after = 1;
  AutoDetect(f.app, {1}, 0, view);
  // The single trial reads at most 511 of the 10000 noise bytes, leaving 9489 pending.
  EXPECT_EQ(f.line.Pending().size(), 10000u - 511u);

  LinkFixture noisy(ReaderAt(115200, 8, platform::Parity::None, 1));
  // Every sleep injects a parity error, so the one trial before cancelling sees an error and finds
  // nothing.
  noisy.clock.OnSleep([&](auto) { noisy.line.InjectErrors(false, true, false); });
  RecordingView first_only;
  first_only.cancel_after = 1;
  EXPECT_FALSE(AutoDetect(noisy.app, {1}, 0, first_only).found) << "a parity error spoils the trial";
}

TEST(EnumerateSerialPorts, NumbersListedPortsAndMarksThoseThatOpen) {
  LinkFixture f;  // /dev/sim0 is COM1
  micrsim::ReaderModel reader({});
  micrsim::SimulatedSerialLine other(reader, f.clock, "/dev/sim9");
  f.opener.Add(other);
  f.app.settings.serial_port = 0;
  // Paths without a number take the next numbers in list order: sim9 becomes 2 and missing becomes
  // 3, while sim0 keeps 1. Only paths that open are marked available, and lowest is the smallest
  // available number.
  const SerialPortList list = EnumerateSerialPorts(f.app, {"/dev/sim9", "/dev/missing", "/dev/sim0"});
  EXPECT_EQ(f.app.port_numbers.PathFor(2), "/dev/sim9");
  EXPECT_EQ(f.app.port_numbers.PathFor(3), "/dev/missing");
  EXPECT_TRUE(list.available[1]);
  EXPECT_TRUE(list.available[2]);
  EXPECT_FALSE(list.available[3]);
  EXPECT_EQ(list.lowest, 1);
  EXPECT_FALSE(f.opener.open) << "each port is closed again";
}

TEST(EnumerateSerialPorts, APortInUseIsUnavailableAndTheListSortsByText) {
  LinkFixture f;
  f.opener.held_by_another_program = true;
  // With the ports held, none is available and lowest is 0.
  EXPECT_EQ(EnumerateSerialPorts(f.app, {}).lowest, 0);
  SerialPortList list;
  list.available[2] = list.available[10] = list.available[1] = true;
  // InListOrder sorts by COM text, so COM10 comes before COM2.
  EXPECT_EQ(list.InListOrder(), (std::vector<int>{1, 10, 2}));
}

}  // namespace
}  // namespace ovitra
