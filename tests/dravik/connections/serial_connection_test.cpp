/*
 * Drives SerialConnection end to end against a pseudo-terminal: PtyReader plays the reader on the
 * master side while the connection opens the slave, reached through a resolver that maps COM7 to
 * the slave path. Tests write commands and check the framed bytes that come out, feed framed
 * answers and check what Read returns, and collect unsolicited reports through the data callback
 * into Reports, which guards its list with a mutex because the callback and WaitFor may run on
 * different threads. Cases cover SLIP and TOLMAR framing, port speed, early and missing responses,
 * unusable texts, and closing while data keeps arriving.
 */
#include "dravik/connections/serial_connection.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// The reader's end of a pseudo-terminal pair; the connection opens the other end.
class PtyReader {
public:
  // If any step fails, slave_ stays empty and SetUp fails the test; O_NOCTTY keeps the master from
  // becoming the process's controlling terminal.
  PtyReader() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
      // ptsname returns a pointer into storage the next call may reuse, so the name is copied at
      // once.
      if (const char* name = ptsname(master_)) slave_ = name;
      // Writes must never block a test, whether or not the connection has its end open.
      fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
  }
  ~PtyReader() {
    if (master_ >= 0) close(master_);
  }

  const std::string& SlavePath() const { return slave_; }

  // ASSERT_EQ in a void helper returns only from this helper, so a short write fails the test but
  // the caller carries on.
  void Send(const Bytes& bytes) const { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
  void Send(const std::string& text) const { Send(Bytes(text.begin(), text.end())); }
  // For a feeding thread: what does not fit now is dropped.
  void Offer(const Bytes& bytes) const { [[maybe_unused]] const auto ignored = write(master_, bytes.data(), bytes.size()); }

  // Everything the connection wrote within the time given.
  Bytes Receive(std::size_t expected, std::chrono::milliseconds within = 2s) const {
    Bytes received;
    const auto deadline = std::chrono::steady_clock::now() + within;
    // Polls in 20 ms steps so the deadline is checked between reads; one read may bring more than
    // expected, so the result can exceed it.
    while (received.size() < expected && std::chrono::steady_clock::now() < deadline) {
      pollfd descriptor{master_, POLLIN, 0};
      if (poll(&descriptor, 1, 20) <= 0) continue;
      std::uint8_t buffer[256];
      const ssize_t count = read(master_, buffer, sizeof buffer);
      if (count > 0) received.insert(received.end(), buffer, buffer + count);
    }
    return received;
  }

  speed_t Speed() const {
    termios settings{};
    tcgetattr(master_, &settings);
    return cfgetospeed(&settings);
  }

private:
  int master_ = -1;
  std::string slave_;
};

struct Reports {
  std::mutex mutex;
  std::vector<Bytes> received;

  // Copies each report under the lock because WaitFor reads the same list from the test thread.
  static void OnData(iConnection*, const std::uint8_t* report, std::size_t length, void* context) {
    auto* self = static_cast<Reports*>(context);
    const std::lock_guard lock(self->mutex);
    self->received.emplace_back(report, report + length);
  }

  // Checks every 5 ms for 400 rounds, about two seconds, and returns whatever arrived even if
  // fewer than n, so callers must check the size.
  std::vector<Bytes> WaitFor(std::size_t n) {
    for (int i = 0; i < 400; ++i) {
      {
        const std::lock_guard lock(mutex);
        if (received.size() >= n) return received;
      }
      std::this_thread::sleep_for(5ms);
    }
    const std::lock_guard lock(mutex);
    return received;
  }
};

// Read takes the buffer capacity in length and sets it to the bytes delivered; any nonzero result
// gives an empty vector, which never equals an expected response.
Bytes Response(iConnection& connection) {
  Bytes buffer(256, 0);
  std::size_t length = buffer.size();
  if (connection.Read(buffer.data(), length) != 0) return {};
  buffer.resize(length);
  return buffer;
}

class SerialConnectionTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(pty_.SlavePath().empty()); }

  // Only COM7 resolves, to the pty slave; options are appended straight after the port, so they
  // must begin with a comma.
  std::unique_ptr<SerialConnection> Open(const std::string& options, std::chrono::milliseconds timeout = 2s) {
    const ComPortResolver resolve = [this](int number) -> std::optional<std::string> {
      if (number == 7) return pty_.SlavePath();
      return std::nullopt;
    };
    return SerialConnection::ForText("Serial://PORT=COM7" + options, resolve, timeout);
  }

  PtyReader pty_;
};

TEST_F(SerialConnectionTest, SlipFramingCarriesCommandsResponsesNotificationsAndCardData) {
  auto connection = Open("");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->Path(), "Serial://PORT=COM7");
  EXPECT_EQ(connection->FormatName(), "SLIP");
  EXPECT_EQ(pty_.Speed(), B115200);
  Reports reports;
  connection->SetDataCallback(&Reports::OnData, &reports);

  const Bytes command{0x00, 0x00, 0x03};  // report ID, then command 00 03
  ASSERT_EQ(connection->Write(command.data(), command.size(), 1), 0);
  // The leading report ID is not sent; the frame is wrapped in C0 delimiters with the two command
  // bytes last.
  EXPECT_EQ(pty_.Receive(7), (Bytes{0xC0, 0x05, 0x00, 0x02, 0x00, 0x03, 0xC0}));

  // A malformed frame and line noise first: refused, and the response behind them still counts.
  pty_.Send(Bytes{0xC0, 0x04, 0xDB, 0x01, 0xC0, 0x55, 0x66});
  // In SLIP, DB must be followed by DC or DD, so the DB 01 frame before this one is invalid and
  // must not become the answer; Read returns this frame's last three bytes after a 0x73.
  pty_.Send(Bytes{0xC0, 0x04, 0x00, 0x03, 0x00, 0x01, 0x02, 0xC0});
  EXPECT_EQ(Response(*connection), (Bytes{0x73, 0x00, 0x01, 0x02}));

  // Callback reports keep the byte after the opening C0 and drop the next two, as the expected 02
  // AA C0 and 00 42 show.
  pty_.Send(Bytes{0xC0, 0x02, 0x00, 0x02, 0xAA, 0xDB, 0xDC, 0xC0});  // notification AA C0
  pty_.Send(Bytes{0xC0, 0x00, 0x00, 0x01, 0x42, 0xC0});              // card data 42
  const auto received = reports.WaitFor(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], (Bytes{0x02, 0xAA, 0xC0}));
  EXPECT_EQ(received[1], (Bytes{0x00, 0x42}));
}

TEST_F(SerialConnectionTest, TolmarFramingAtTheGivenSpeed) {
  auto connection = Open(",FORMAT=TOLMAR,BAUDRATE=9600,PARITY=EVEN");
  ASSERT_NE(connection, nullptr);
  EXPECT_EQ(connection->FormatName(), "TOLMAR");
  EXPECT_EQ(pty_.Speed(), B9600);
  Reports reports;
  connection->SetDataCallback(&Reports::OnData, &reports);

  const Bytes command{0x00, 0x00, 0x03};
  ASSERT_EQ(connection->Write(command.data(), command.size(), 1), 0);
  // TOLMAR sends the command bytes raw, without the report ID, ending with 0D.
  EXPECT_EQ(pty_.Receive(3), (Bytes{0x00, 0x03, 0x0D}));
  // Neither the non-hex line nor the bare X04 may be what Read returns; only the later complete
  // answer counts.
  pty_.Send("Xgarbage!\rX04\r");
  pty_.Send("X0402AABB\r");
  EXPECT_EQ(Response(*connection), (Bytes{0x73, 0x02, 0xAA, 0xBB}));

  // The callback report carries an extra 02 in front of the three decoded bytes 02 01 FF.
  pty_.Send("X0201FF\r");
  const auto received = reports.WaitFor(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (Bytes{0x02, 0x02, 0x01, 0xFF}));
}

TEST_F(SerialConnectionTest, KeepsAResponseThatArrivesBeforeTheRead) {
  auto connection = Open("");
  ASSERT_NE(connection, nullptr);
  const Bytes command{0x00, 0x01};
  ASSERT_EQ(connection->Write(command.data(), command.size(), 1), 0);
  pty_.Send(Bytes{0xC0, 0x04, 0x00, 0x01, 0x00, 0xC0});
  // The pause lets the answer be taken in before Read is called, so Read must hand back the stored
  // answer instead of waiting for a new one.
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(Response(*connection), (Bytes{0x73, 0x00}));
}

TEST_F(SerialConnectionTest, ReadWithoutAnAnswerTimesOutWithNothing) {
  auto connection = Open(",FORMAT=LEGACY", 150ms);
  ASSERT_NE(connection, nullptr);
  Bytes buffer(64, 0xEE);
  std::size_t length = buffer.size();
  EXPECT_EQ(connection->Read(buffer.data(), length), 1);
  EXPECT_EQ(length, 0u);
  // An answer to nobody is dropped: the next read waits for its own.
  pty_.Send("X01\r");
  // This late answer arrived with no Read pending; the next Read must time out again rather than
  // return it.
  std::this_thread::sleep_for(100ms);
  length = buffer.size();
  EXPECT_EQ(connection->Read(buffer.data(), length), 1);
}

TEST_F(SerialConnectionTest, UnusableTextsAndPortsGiveNoConnection) {
  const ComPortResolver none = [](int) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(SerialConnection::ForText("Serial://PORT=COM5", none), nullptr);                       // no such port
  EXPECT_EQ(SerialConnection::ForText("Serial://PORT=/dev/no-such-tty", none), nullptr);
  // The slave path is valid here, so these two fail only on PARITY=Q and on the unsupported
  // BAUDRATE=12345.
  EXPECT_EQ(SerialConnection::ForText("Serial://PORT=" + pty_.SlavePath() + ",PARITY=Q", none), nullptr);
  EXPECT_EQ(SerialConnection::ForText("Serial://PORT=" + pty_.SlavePath() + ",BAUDRATE=12345", none), nullptr);
  // A device path does not go through the resolver, so one that resolves nothing still opens the
  // pty.
  auto by_path = SerialConnection::ForText("Serial://PORT=" + pty_.SlavePath(), none);
  EXPECT_NE(by_path, nullptr);
}

TEST_F(SerialConnectionTest, ClosingWhileNotificationsArriveNeitherCrashesNorHangs) {
  std::atomic<bool> sending = true;
  // Offer drops whatever does not fit, so the sender never blocks even while no connection has the
  // slave open.
  std::thread sender([&] {
    while (sending) {
      pty_.Offer(Bytes{0xC0, 0x02, 0x00, 0x01, 0x11, 0xC0});
      std::this_thread::sleep_for(200us);
    }
  });
  // Declared before the loop so it outlives every connection that was given a pointer to it.
  Reports reports;
  // Each connection is destroyed at the end of its cycle while frames keep arriving; every fourth
  // cycle pauses so some callbacks land before the close.
  for (int cycle = 0; cycle < 200; ++cycle) {
    auto connection = Open("");
    ASSERT_NE(connection, nullptr) << cycle;
    connection->SetDataCallback(&Reports::OnData, &reports);
    if (cycle % 4 == 0) std::this_thread::sleep_for(1ms);
  }
  sending = false;
  sender.join();
  // At least one notification must have reached the callback across all cycles, so delivery worked
  // while closing neither crashed nor hung.
  EXPECT_FALSE(reports.WaitFor(1).empty());
}

}  // namespace
}  // namespace dravik
