/*
 * Tests SerialLine against a pseudo-terminal pair. The fixture opens the slave side as the line,
 * and the test plays the device on the master side. Configure, Write, Read, Query, Cancel and
 * PurgeInput are judged by what the master sees or sends. Each TEST_F gets a fresh pair and line.
 * OpenSerialLine's error kinds are checked on a missing path, a non-terminal and an already-open
 * slave.
 */
#include "platform/serial_line.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/termios_settings.h"
#include "tests/support/pty_pair.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using ovitra::testing::PtyPair;

// Views the string's bytes as the span Write takes, with no copy, so the span is valid only while
// the string lives.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class SerialLineOverPty : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = OpenSerialLine(pty.SlavePath());
    // On failure the line is null, and its detail text is printed.
    ASSERT_TRUE(opened.line) << opened.detail;
    line = std::move(opened.line);
  }

  std::string ReadAll(std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> buffer(4096);
    // One Read into a 4096-byte buffer, keeping only the count bytes it delivered within the
    // timeout.
    const IoResult result = line->Read(buffer, timeout);
    return {reinterpret_cast<const char*>(buffer.data()), result.count};
  }

  PtyPair pty;
  std::unique_ptr<SerialLine> line;
};

TEST_F(SerialLineOverPty, ConfigureSetsTheLineParametersTheOtherSideSees) {
  const LineSettings cases[] = {
      {19200, 7, Parity::Even, 1}, {9600, 8, Parity::None, 1},  {115200, 8, Parity::Odd, 2},
      {300, 7, Parity::Mark, 2},   {2400, 7, Parity::Space, 1},
  };
  for (const LineSettings& wanted : cases) {
    ASSERT_EQ(line->Configure(wanted), ConfigureResult::kOk);
    // Again, when a pseudo-terminal keeps nothing new of it.
    ASSERT_EQ(line->Configure(wanted), ConfigureResult::kOk);
    termios seen{};
    ASSERT_EQ(tcgetattr(pty.Master(), &seen), 0);  // a master reports its slave's settings
    // Configure must also turn off canonical mode and echo, or bytes would be held for whole lines
    // or sent back.
    EXPECT_EQ(seen.c_lflag & (ICANON | ECHO), 0u) << "raw transfer expected";
    const auto decoded = DecodeLineSettings(seen);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->baud_rate, wanted.baud_rate);
    EXPECT_EQ(decoded->data_bits, wanted.data_bits) << wanted.baud_rate;
    EXPECT_EQ(decoded->parity, wanted.parity) << wanted.baud_rate;
    EXPECT_EQ(decoded->stop_bits, wanted.stop_bits) << wanted.baud_rate;
  }
}

TEST_F(SerialLineOverPty, ConfigureRefusesParametersTheLineCannotTake) {
  // 12345 is not a supported rate, and 9 data bits and 3 stop bits cannot be expressed, so each
  // fails when the state is set.
  EXPECT_EQ(line->Configure({12345, 8, Parity::None, 1}), ConfigureResult::kSetStateFailed);
  EXPECT_EQ(line->Configure({9600, 9, Parity::None, 1}), ConfigureResult::kSetStateFailed);
  EXPECT_EQ(line->Configure({9600, 8, Parity::None, 3}), ConfigureResult::kSetStateFailed);
  EXPECT_FALSE(IsSupportedBaudRate(12345));
  EXPECT_TRUE(IsSupportedBaudRate(115200));
}

TEST_F(SerialLineOverPty, BytesTravelBothWaysAndQueryCountsWaitingInput) {
  ASSERT_EQ(line->Configure({9600, 8, Parity::None, 1}), ConfigureResult::kOk);
  const std::string command = "\r\x1dSWB\r";
  EXPECT_EQ(line->Write(Bytes(command), 500ms).status, IoStatus::kOk);
  EXPECT_EQ(pty.ReadMaster(command.size(), 1000), command);

  // The explicit length 14 keeps the embedded NUL byte and the bytes after it.
  pty.WriteMaster(
      std::string("SWB=0010\0"
                  "0010\r",
                  14));
  // The pause lets the bytes cross the pty before Query counts them.
  std::this_thread::sleep_for(50ms);
  LineStatus status;
  ASSERT_TRUE(line->Query(status));
  EXPECT_EQ(status.queued_input, 14u);
  EXPECT_FALSE(status.errors_counted) << "a pseudo-terminal keeps no error counters";
  EXPECT_FALSE(status.AnyError());

  std::vector<std::uint8_t> small(5);
  // The 5 bytes "SWB=0" are taken, leaving 9 bytes that the next read returns.
  EXPECT_EQ(line->Read(small, 0ms).count, 5u) << "a read never goes past its buffer";
  EXPECT_EQ(ReadAll(0ms), std::string("010\0"
                                      "0010\r",
                                      9));
}

TEST_F(SerialLineOverPty, ReadWaitsForItsTimeoutOrTheFirstBytes) {
  ASSERT_EQ(line->Configure({9600, 8, Parity::None, 1}), ConfigureResult::kOk);
  std::vector<std::uint8_t> buffer(16);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line->Read(buffer, 0ms).status, IoStatus::kTimedOut);
  EXPECT_EQ(line->Read(buffer, 100ms).status, IoStatus::kTimedOut);
  // The elapsed time covers both reads, so the 100 ms wait must really have been spent.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

  std::thread writer([&] {
    std::this_thread::sleep_for(50ms);
    pty.WriteMaster("K");
  });
  // Read returns once the first byte arrives about 50 ms in, without filling the 16-byte buffer or
  // waiting out the 5 s.
  const IoResult result = line->Read(buffer, 5000ms);
  writer.join();
  EXPECT_EQ(result.status, IoStatus::kOk);
  EXPECT_EQ(result.count, 1u);
}

TEST_F(SerialLineOverPty, CancelWakesABlockedReadFromAnotherThreadUntilReset) {
  ASSERT_EQ(line->Configure({9600, 8, Parity::None, 1}), ConfigureResult::kOk);
  std::vector<std::uint8_t> buffer(16);
  IoResult result;
  // The reader blocks with a 20 s timeout, and Cancel must wake it well before that.
  std::thread reader([&] { result = line->Read(buffer, 20000ms); });
  std::this_thread::sleep_for(50ms);
  const auto start = std::chrono::steady_clock::now();
  line->Cancel();
  reader.join();
  EXPECT_EQ(result.status, IoStatus::kCancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);
  // The cancelled state persists, so later reads and writes return kCancelled until ResetCancel.
  EXPECT_EQ(line->Read(buffer, 1000ms).status, IoStatus::kCancelled) << "cancel holds until reset";
  EXPECT_EQ(line->Write(Bytes("x"), 100ms).status, IoStatus::kCancelled);

  line->ResetCancel();
  pty.WriteMaster("ab");
  // After ResetCancel the line reads normally again.
  EXPECT_EQ(ReadAll(1000ms), "ab");
}

TEST_F(SerialLineOverPty, PurgeInputDropsWhatArrivedBefore) {
  ASSERT_EQ(line->Configure({9600, 8, Parity::None, 1}), ConfigureResult::kOk);
  pty.WriteMaster("stale");
  // The pause lets the stale bytes arrive so that the purge has something to drop.
  std::this_thread::sleep_for(50ms);
  EXPECT_TRUE(line->PurgeInput());
  pty.WriteMaster("fresh");
  EXPECT_EQ(ReadAll(1000ms), "fresh");
}

TEST_F(SerialLineOverPty, ASecondOpenIsBusyUntilTheFirstIsClosed) {
  // The fixture still holds the slave open, so a second open is kBusy, and once reset closes the
  // first line it succeeds.
  const auto second = OpenSerialLine(pty.SlavePath());
  EXPECT_FALSE(second.line);
  EXPECT_EQ(second.error, OpenError::kBusy);
  line.reset();
  EXPECT_TRUE(OpenSerialLine(pty.SlavePath()).line);
}

TEST(OpenSerialLine, NamesWhyAPathCannotBeOpened) {
  const auto missing = OpenSerialLine("/dev/no-such-serial-port");
  EXPECT_FALSE(missing.line);
  EXPECT_EQ(missing.error, OpenError::kNotFound);
  EXPECT_FALSE(missing.detail.empty());
  // /dev/null exists but is not a terminal, so it is reported as kNotSerial.
  const auto not_a_tty = OpenSerialLine("/dev/null");
  EXPECT_FALSE(not_a_tty.line);
  EXPECT_EQ(not_a_tty.error, OpenError::kNotSerial);
}

}  // namespace
}  // namespace platform
