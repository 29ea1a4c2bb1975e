/*
 * Creates a pseudo-terminal pair in raw mode, with the test acting as the device on the
 * non-blocking master side. The constructor also holds the slave open, so the master side never
 * sees a hang-up between the code's opens and closes. ReadMaster collects bytes until a byte count
 * or a deadline is reached, and WriteMaster retries until every byte has gone out.
 */
#include "tests/support/pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace ovitra::testing {

PtyPair::PtyPair() {
  // O_NONBLOCK lets WriteMaster see a full buffer as a failed write instead of blocking; O_NOCTTY
  // keeps the terminal from becoming the test's controlling terminal.
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
  slave_path_ = ptsname(master_);
  slave_keep_ = open(slave_path_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_keep_ < 0) throw std::runtime_error("cannot open the pseudo-terminal's slave");
  termios tio{};
  tcgetattr(slave_keep_, &tio);
  // cfmakeraw turns off echo, line editing and newline translation, so the bytes pass through
  // unchanged in both directions.
  cfmakeraw(&tio);
  tcsetattr(slave_keep_, TCSANOW, &tio);
}

PtyPair::~PtyPair() {
  if (slave_keep_ >= 0) close(slave_keep_);
  if (master_ >= 0) close(master_);
}

std::string PtyPair::ReadMaster(std::size_t want, int timeout_ms) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The deadline covers the whole call, not each read; a read takes up to 256 bytes, so with want
  // = 4 the result can hold more than 4 bytes.
  while (got.size() < want) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

void PtyPair::WriteMaster(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else {
      // When the buffer is full, the write fails; the loop waits up to 100 ms for room and tries
      // again, with no overall limit.
      pollfd fd{master_, POLLOUT, 0};
      poll(&fd, 1, 100);
    }
  }
}

}  // namespace ovitra::testing
