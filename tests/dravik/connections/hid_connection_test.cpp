/*
 * Tests HIDConnection against a simulated HID bus. It covers finding a reader by serial number or
 * interface path, padded feature-report writes and retried feature reads. It also covers two
 * background threads, one delivering input reports and one checking presence, each of which may
 * report an unplug through the disconnection callback. QuietPresence pushes the presence check out
 * to a minute so only the reader thread acts, and QuickPresence brings it to 20 ms. Recorder
 * gathers callback calls under a mutex and wakes waiters through a condition variable, so tests
 * wait up to five seconds for a count instead of guessing a sleep.
 */
#include "dravik/connections/hid_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik {
namespace {

using namespace std::chrono_literals;
using cardsim::Bytes;

// Timing that keeps the presence thread out of the way unless a test wants it.
HidConnectionTiming QuietPresence() {
  // The short read poll and retry pause keep waits in the tests brief.
  HidConnectionTiming timing;
  timing.presence_interval = 60s;
  timing.read_poll = 20ms;
  timing.feature_retry_pause = 1ms;
  return timing;
}

HidConnectionTiming QuickPresence() {
  HidConnectionTiming timing = QuietPresence();
  timing.presence_interval = 20ms;
  return timing;
}

// Collects what a connection reports through its callbacks, on whichever thread.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Bytes> reports;
  std::vector<std::string> raw_during_callback;
  std::vector<std::thread::id> loss_threads;
  std::vector<std::string> loss_paths;

  // Joined is called before the lock is taken, while the connection is still inside its callback;
  // the test later checks it holds this report in hex.
  static void OnData(iConnection* connection, const std::uint8_t* report, std::size_t length, void* context) {
    auto* self = static_cast<Recorder*>(context);
    const std::string raw = connection->Joined('\n');
    const std::lock_guard lock(self->mutex);
    self->reports.emplace_back(report, report + length);
    self->raw_during_callback.push_back(raw);
    self->changed.notify_all();
  }

  // Records which thread reported the loss, so tests can tell the reader thread from the presence
  // thread. Every call must carry flag 1.
  static void OnLoss(const char* path, int flag, void* context) {
    auto* self = static_cast<Recorder*>(context);
    const std::lock_guard lock(self->mutex);
    EXPECT_EQ(flag, 1);
    self->loss_threads.push_back(std::this_thread::get_id());
    self->loss_paths.emplace_back(path);
    self->changed.notify_all();
  }

  // Both callbacks get this Recorder as context, so it must outlive the connection.
  void Attach(iConnection& connection) {
    connection.SetDataCallback(&OnData, this);
    connection.SetDisconnectionCallback(&OnLoss, this);
  }

  // wait_for with a predicate returns false if the count is not reached within five seconds, and
  // the tests assert on that result.
  bool WaitForReports(std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return reports.size() >= n; });
  }

  bool WaitForLosses(std::size_t n) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 5s, [&] { return loss_threads.size() >= n; });
  }

  std::size_t Losses() {
    const std::lock_guard lock(mutex);
    return loss_threads.size();
  }
};

// A nullopt for lengths stands for a device that reports none, and a nullopt product for one
// without a description.
std::shared_ptr<cardsim::SimpleFrameReader> Reader(std::string path, std::string serial,
                                                   std::optional<HidReportLengths> lengths = HidReportLengths{65, 1024},
                                                   std::optional<std::string> product = "Wardel V4/V5 Swipe") {
  HidDeviceInfo info;
  info.path = std::move(path);
  info.vendor_id = 0x3E7A;
  info.product_id = 0x11;
  info.serial_number = std::move(serial);
  info.product_name = std::move(product);
  return std::make_shared<cardsim::SimpleFrameReader>(info, lengths, 0);
}

class HidConnectionTest : public ::testing::Test {
protected:
  void SetUp() override {
    reader_ = Reader("/sim/hidraw0", "B12345");
    bus_.Plug(reader_);
  }

  // Opens the fixture reader by its interface path.
  std::unique_ptr<HIDConnection> OpenReader(HidConnectionTiming timing = QuietPresence()) {
    return HIDConnection::OpenByText(bus_, "HID:///sim/hidraw0", timing);
  }

  cardsim::SimulatedHidBus bus_;
  std::shared_ptr<cardsim::SimpleFrameReader> reader_;
};

// Every interface is listed, but a description is passed only where a product name exists.
// Returning true from the callback stops the enumeration.
TEST_F(HidConnectionTest, EnumerationListsEveryInterfaceAndDescribesThoseWithAProductName) {
  bus_.Plug(Reader("\\\\?\\hid#vid_3e7a&pid_0011\\kbd", "K1"));
  bus_.Plug(Reader("/sim/hidraw2", "", std::nullopt, std::nullopt));
  std::vector<std::string> entries;
  std::vector<bool> described;
  HIDConnection::Enumerate(bus_, [&](const std::string& entry, const DeviceDescription* description) {
    entries.push_back(entry);
    described.push_back(description != nullptr);
    if (description != nullptr) {
      EXPECT_EQ(description->kind, kKindUsbHid);
      EXPECT_EQ(description->scheme, "HID://");
      EXPECT_EQ(description->vendor_id, 0x3E7A);
      EXPECT_EQ(description->product_id, 0x11);
    }
    return false;
  });
  // The backslash path comes back without its trailing \kbd part.
  EXPECT_EQ(entries, (std::vector<std::string>{"HID:///sim/hidraw0", "HID://\\\\?\\hid#vid_3e7a&pid_0011",
                                               "HID:///sim/hidraw2"}));
  EXPECT_EQ(described, (std::vector<bool>{true, true, false}));

  int calls = 0;
  // The callback returns true on its second call, and the enumeration stops there.
  HIDConnection::Enumerate(bus_, [&](const std::string&, const DeviceDescription*) { return ++calls == 2; });
  EXPECT_EQ(calls, 2);
}

TEST_F(HidConnectionTest, OpensByTextOnlyWhatIsPresent) {
  bus_.Plug(Reader("/sim/hidraw1", "C777"));
  struct Case {
    const char* text;
    bool opens;
    const char* path;
  };
  const std::vector<Case> cases{
      {"HID://B12345", true, "/sim/hidraw0"},        // serial number: the path found becomes the path
      {"hid://b12345", true, "/sim/hidraw0"},        // scheme and serial number ignore case
      {"HID://C777", true, "/sim/hidraw1"},
      {"HID://X999", false, ""},                     // no present device has it, even after a found one
      {"HID:///sim/hidraw1", true, "HID:///sim/hidraw1"},  // interface path: the whole text is the path
      {"HID:///sim/absent", false, ""},
      {"HID://", false, ""},
      {"", false, ""},
      {"Serial://PORT=COM3", false, ""},
      {"HIDB12345", false, ""},
  };
  for (const auto& c : cases) {
    const auto connection = HIDConnection::OpenByText(bus_, c.text, QuietPresence());
    EXPECT_EQ(connection != nullptr, c.opens) << c.text;
    if (connection) {
      EXPECT_EQ(connection->Path(), c.path) << c.text;
      // hidraw0 is checked with upper-cased text, so IsPath must compare without case.
      EXPECT_TRUE(connection->IsPath(std::string(c.path) == "/sim/hidraw0" ? "/SIM/HIDRAW0" : c.path)) << c.text;
    }
  }
}

// With no lengths from the device, the connection falls back to a 65-byte feature report and a
// 128-byte input report.
TEST_F(HidConnectionTest, UsesDefaultReportLengthsWhenTheDeviceGivesNone) {
  bus_.Plug(Reader("/sim/nocaps", "N1", std::nullopt));
  const auto connection = HIDConnection::OpenByText(bus_, "HID://N1", QuietPresence());
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->FeatureReportLength(), 65u);
  EXPECT_EQ(connection->InputReportLength(), 128u);
}

// Modes other than 1 return 255 and write nothing. Mode 1 pads the command with zeros to the
// 65-byte feature length.
TEST_F(HidConnectionTest, WritesAWholeZeroPaddedFeatureReportInModeOneOnly) {
  const auto connection = OpenReader();
  const std::uint8_t command[] = {0x00, 0x00, 0x01, 0x03};
  EXPECT_EQ(connection->Write(command, sizeof command, 2), 255);
  EXPECT_TRUE(reader_->Written().empty());

  EXPECT_EQ(connection->Write(command, sizeof command, 1), 0);
  const auto written = reader_->Written();
  ASSERT_EQ(written.size(), 1u);
  Bytes expected(65, 0);
  std::copy(std::begin(command), std::end(command), expected.begin());
  EXPECT_EQ(written[0], expected);

  // Longer than a feature report: refused rather than cut.
  const std::vector<std::uint8_t> oversized(66, 0x11);
  EXPECT_EQ(connection->Write(oversized.data(), oversized.size(), 1), 255);
}

// The serial-number command is written once, then read back while the simulated reader fails a set
// number of feature reads.
TEST_F(HidConnectionTest, FeatureReadIsRetriedUpToFiveTimes) {
  const auto connection = OpenReader();
  const std::uint8_t command[] = {0x00, 0x00, 0x01, 0x03};
  ASSERT_EQ(connection->Write(command, sizeof command, 1), 0);

  struct Case {
    int failures;
    int result;
    int attempts;
  };
  // {4, 0, 5}: four failures, then success on the fifth attempt. {9, 255, 5}: the read gives up
  // after five attempts, and the reset after the loop clears the failures left over.
  for (const Case c : {Case{0, 0, 1}, Case{4, 0, 5}, Case{5, 255, 5}, Case{9, 255, 5}}) {
    reader_->FailFeatureReads(c.failures);
    const int before = reader_->FeatureReadCount();
    // The 0xEE fill shows where the read stopped: the byte just past the 65-byte report must stay
    // untouched.
    std::vector<std::uint8_t> buffer(256, 0xEE);
    buffer[0] = 0;
    std::size_t length = buffer.size();
    EXPECT_EQ(connection->Read(buffer.data(), length), c.result) << c.failures;
    EXPECT_EQ(reader_->FeatureReadCount() - before, c.attempts) << c.failures;
    if (c.result == 0) {
      // The whole feature report: report ID, status, length, the serial number, zero padding.
      EXPECT_EQ(length, 65u);
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 9), (Bytes{0x00, 0x00, 0x06, 'B', '1', '2', '3', '4', '5'}));
      EXPECT_EQ(buffer[64], 0);
      EXPECT_EQ(buffer[65], 0xEE);
    }
  }
  reader_->FailFeatureReads(0);
}

TEST_F(HidConnectionTest, ReaderThreadDeliversInputReportsWithTheRawDataStoreFilledDuringTheCallback) {
  const auto connection = OpenReader();
  Recorder recorder;
  recorder.Attach(*connection);
  // Each swipe arrives as one report, with report ID 0 in front of the swiped bytes.
  reader_->Swipe({0xAA, 0xBB});
  reader_->Swipe({0x01});
  ASSERT_TRUE(recorder.WaitForReports(2));
  EXPECT_EQ(recorder.reports[0], (Bytes{0x00, 0xAA, 0xBB}));
  EXPECT_EQ(recorder.reports[1], (Bytes{0x00, 0x01}));
  // Joined inside the callback shows the same bytes as lowercase hex.
  EXPECT_EQ(recorder.raw_during_callback[0], "00aabb");
  EXPECT_EQ(recorder.raw_during_callback[1], "0001");
  connection->Close();
  // After Close the raw data store is empty.
  EXPECT_EQ(connection->Joined('\n'), "");
}

// An unplug makes the reader thread report one loss, on a thread other than the test's, naming the
// HID text.
TEST_F(HidConnectionTest, UnplugIsNoticedByTheReaderThreadOnce) {
  auto connection = OpenReader();
  Recorder recorder;
  recorder.Attach(*connection);
  reader_->Unplug();
  ASSERT_TRUE(recorder.WaitForLosses(1));
  // The extra wait gives any second report time to arrive before the count is checked.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(recorder.Losses(), 1u);
  EXPECT_NE(recorder.loss_threads[0], std::this_thread::get_id());
  EXPECT_EQ(recorder.loss_paths[0], "HID:///sim/hidraw0");
  // The presence thread still waits out its long interval: close must not.
  const auto start = std::chrono::steady_clock::now();
  connection.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HidConnectionTest, UnplugIsNoticedByThePresenceThreadWhenTheReaderHasStopped) {
  auto connection = OpenReader(QuickPresence());
  Recorder recorder;
  recorder.Attach(*connection);
  // Another input failure ends the reader thread without telling anyone.
  reader_->BreakInput();
  // No loss yet, because the broken input stopped the reader thread silently.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(recorder.Losses(), 0u);
  // The presence thread, now checking every 20 ms, is the one left to find the unplug.
  reader_->Unplug();
  ASSERT_TRUE(recorder.WaitForLosses(1));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(recorder.Losses(), 1u);
}

// With quick presence both threads see the unplug. That gives two losses from different threads,
// and no more arrive afterwards.
TEST_F(HidConnectionTest, EachThreadThatNoticesTheLossReportsItOnce) {
  auto connection = OpenReader(QuickPresence());
  Recorder recorder;
  recorder.Attach(*connection);
  reader_->Unplug();
  ASSERT_TRUE(recorder.WaitForLosses(2));
  std::this_thread::sleep_for(200ms);  // ten presence intervals
  ASSERT_EQ(recorder.Losses(), 2u);
  EXPECT_NE(recorder.loss_threads[0], recorder.loss_threads[1]);
}

// After Close, neither thread may report the later unplug.
TEST_F(HidConnectionTest, CloseStopsBothThreadsWithoutReportingALoss) {
  auto connection = OpenReader(QuickPresence());
  Recorder recorder;
  recorder.Attach(*connection);
  connection->Close();
  reader_->Unplug();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(recorder.Losses(), 0u);
  connection->Close();  // a second close does nothing
}

TEST_F(HidConnectionTest, CloseWakesAReaderThreadInTheMiddleOfAnHourLongRead) {
  // Were the reader left to finish its read, this close (and the test) would wait an hour.
  HidConnectionTiming timing = QuietPresence();
  timing.read_poll = 1h;
  timing.presence_interval = 1h;
  // Twenty cycles alternate between closing after a short sleep and closing at once.
  for (int cycle = 0; cycle < 20; ++cycle) {
    auto connection = OpenReader(timing);
    ASSERT_NE(connection, nullptr);
    if (cycle % 2 == 0) std::this_thread::sleep_for(1ms);  // the reader already waiting, or not yet
    connection->Close();
  }
}

// A pump thread swipes every 50 µs while 300 connections are opened and destroyed, a third of them
// after 1 ms. Reports must still be delivered, and no loss may be reported.
TEST_F(HidConnectionTest, ClosingWhileReportsArriveNeitherCrashesNorHangs) {
  std::atomic<bool> pumping = true;
  std::thread pump([&] {
    while (pumping) {
      reader_->Swipe({0x42, 0x43});
      std::this_thread::sleep_for(50us);
    }
  });
  Recorder recorder;
  std::size_t delivered = 0;
  for (int cycle = 0; cycle < 300; ++cycle) {
    auto connection = OpenReader(QuickPresence());
    ASSERT_NE(connection, nullptr);
    // The one Recorder outlives every connection, so callbacks from any cycle land in it.
    recorder.Attach(*connection);
    if (cycle % 3 == 0) std::this_thread::sleep_for(1ms);
    connection.reset();
  }
  pumping = false;
  pump.join();
  {
    // reports is read under the same mutex the callbacks use.
    const std::lock_guard lock(recorder.mutex);
    delivered = recorder.reports.size();
  }
  EXPECT_GT(delivered, 0u);
  EXPECT_EQ(recorder.Losses(), 0u);
}

// Configure accepts the settings, but both usage-value queries return false and the array query
// sets length to 0. QueryInputBuffers answers 6 for a serial port and 255 for USB HID (setting
// reserved to 32), and 5 once the connection is closed.
TEST_F(HidConnectionTest, AnswersQueriesItCannotServeAsNotSupported) {
  auto connection = OpenReader();
  unsigned long value = 7;
  std::uint8_t buffer[16];
  std::size_t length = 16;
  const std::uint8_t report[4] = {};
  EXPECT_TRUE(connection->Configure({{0, 0xFF00}, {1, 0}, {2, 0}}));
  EXPECT_FALSE(connection->ReadUsageValue(1, value, report, sizeof report));
  EXPECT_FALSE(connection->ReadUsageValueArray(1, buffer, length, report, sizeof report));
  EXPECT_EQ(length, 0u);

  DeviceDescription description;
  description.kind = kKindSerialPort;
  EXPECT_EQ(connection->QueryInputBuffers(description), 6);
  description.kind = kKindUsbHid;
  EXPECT_EQ(connection->QueryInputBuffers(description), 255);
  EXPECT_EQ(description.reserved, 32);
  connection->Close();
  EXPECT_EQ(connection->QueryInputBuffers(description), 5);
}

TEST(ConnectionDefaults, DefaultTimeOutComesFromTheEnvironment) {
  struct Case {
    const char* value;
    int timeout;
  };
  // Only the leading digits count: "42ms" gives 42, while unset, empty or non-numeric values give
  // 0.
  for (const Case c : {Case{nullptr, 0}, Case{"", 0}, Case{"2500", 2500}, Case{"abc", 0}, Case{"42ms", 42}}) {
    if (c.value == nullptr) {
      unsetenv("Dravox_DefaultTimeOut");
    } else {
      setenv("Dravox_DefaultTimeOut", c.value, 1);
    }
    EXPECT_EQ(iConnection::DefaultTimeOut(), c.timeout) << (c.value ? c.value : "(unset)");
  }
  // Unset again so later tests see no default time-out.
  unsetenv("Dravox_DefaultTimeOut");

  // A plain iConnection answers with fixed values: path "dummy", 0 for write and read, and 7 for
  // the buffer query.
  iConnection base;
  EXPECT_EQ(base.Path(), "dummy");
  std::size_t length = 4;
  std::uint8_t buffer[4] = {};
  EXPECT_EQ(base.Write(buffer, 4, 1), 0);
  EXPECT_EQ(base.Read(buffer, length), 0);
  DeviceDescription description;
  EXPECT_EQ(base.QueryInputBuffers(description), 7);
}

}  // namespace
}  // namespace dravik
