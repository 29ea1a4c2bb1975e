// SerialLine on POSIX termios: one implementation for real ports, USB adapters
// and pseudo-terminals.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/serial.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/posix/termios_settings.h"
#include "platform/serial_line.h"

namespace platform {
namespace {

// Milliseconds left until deadline, rounded up so that a wait never ends early; never negative.
int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

struct ErrorCounts {
  long frame = 0;
  long parity = 0;
  long overrun = 0;
};

class PosixSerialLine final : public SerialLine {
 public:
  PosixSerialLine(std::string path, int fd, int wake_read, int wake_write)
      : path_(std::move(path)), fd_(fd), wake_read_(wake_read), wake_write_(wake_write) {
    counters_known_ = ReadCounters(last_counts_);
  }

  ~PosixSerialLine() override {
    // The exclusive flag outlives our descriptor when another process keeps the
    // device open (a simulator holding a pseudo-terminal), so it is cleared first.
    ioctl(fd_, TIOCNXCL);
    close(fd_);
    close(wake_read_);
    close(wake_write_);
  }

  ConfigureResult Configure(const LineSettings& settings) override {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) return ConfigureResult::kGetStateFailed;
    if (!EncodeLineSettings(settings, tio)) return ConfigureResult::kSetStateFailed;
    // The C library reports EINVAL when the driver kept none of the changes, as a
    // pseudo-terminal does with data bits and parity it cannot carry; what counts is
    // what was applied, so the state is read back.
    if (tcsetattr(fd_, TCSANOW, &tio) != 0 && errno != EINVAL) return ConfigureResult::kSetStateFailed;
    termios applied{};
    if (tcgetattr(fd_, &applied) != 0) return ConfigureResult::kGetStateFailed;
    const tcflag_t input_flags = ISTRIP | INPCK | IXON | IXOFF;
    if (cfgetospeed(&applied) != cfgetospeed(&tio) || (applied.c_cflag & CSTOPB) != (tio.c_cflag & CSTOPB) ||
        (applied.c_iflag & input_flags) != (tio.c_iflag & input_flags) || (applied.c_lflag & (ICANON | ECHO)) != 0) {
      return ConfigureResult::kSetStateFailed;
    }
    // Modem lines do not exist on pseudo-terminals; failures here are not errors.
    int lines = TIOCM_DTR;
    if (settings.rts_handshake) lines |= TIOCM_RTS;
    ioctl(fd_, TIOCMBIS, &lines);
    return ConfigureResult::kOk;
  }

  IoResult Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    if (cancelled_.load()) return {IoStatus::kCancelled, 0};
    if (buffer.empty()) return {IoStatus::kOk, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const ssize_t n = read(fd_, buffer.data(), buffer.size());
      if (n > 0) return {IoStatus::kOk, static_cast<std::size_t>(n)};
      if (n == 0) {
        // Nothing queued (VMIN 0), or the other side of a pseudo-terminal has gone.
      } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        return {IoStatus::kFailed, 0};
      }
      const int wait = RemainingMs(deadline);
      if (wait == 0) return {IoStatus::kTimedOut, 0};
      const IoStatus woke = WaitFor(POLLIN, wait);
      if (woke != IoStatus::kOk) return {woke, 0};
    }
  }

  IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    if (cancelled_.load()) return {IoStatus::kCancelled, 0};
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return {IoStatus::kFailed, done};
      const int wait = RemainingMs(deadline);
      if (wait == 0) return {IoStatus::kTimedOut, done};
      const IoStatus woke = WaitFor(POLLOUT, wait);
      if (woke != IoStatus::kOk) return {woke, done};
    }
    return {IoStatus::kOk, done};
  }

  bool PurgeInput() override { return tcflush(fd_, TCIFLUSH) == 0; }
  bool PurgeOutput() override { return tcflush(fd_, TCOFLUSH) == 0; }

  bool Query(LineStatus& status) override {
    int queued = 0;
    if (ioctl(fd_, FIONREAD, &queued) != 0) return false;
    status = LineStatus{};
    status.queued_input = queued > 0 ? static_cast<std::size_t>(queued) : 0;
    ErrorCounts now;
    if (counters_known_ && ReadCounters(now)) {
      status.errors_counted = true;
      status.framing_error = now.frame != last_counts_.frame;
      status.parity_error = now.parity != last_counts_.parity;
      status.overrun_error = now.overrun != last_counts_.overrun;
      last_counts_ = now;
    }
    return true;
  }

  void Cancel() override {
    cancelled_.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(wake_write_, &byte, 1);  // a full pipe already wakes
  }

  void ResetCancel() override {
    char drain[64];
    while (read(wake_read_, drain, sizeof drain) > 0) {
    }
    cancelled_.store(false);
  }

  const std::string& Path() const override { return path_; }

 private:
  // Waits until the device is ready for events, the wait ends, or Cancel wakes us.
  IoStatus WaitFor(short events, int timeout_ms) {
    pollfd fds[2] = {{fd_, events, 0}, {wake_read_, POLLIN, 0}};
    const int ready = poll(fds, 2, timeout_ms);
    if (ready < 0) return errno == EINTR ? IoStatus::kOk : IoStatus::kFailed;
    if (cancelled_.load() || (fds[1].revents & POLLIN) != 0) return IoStatus::kCancelled;
    if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return IoStatus::kFailed;
    if ((fds[0].revents & POLLHUP) != 0 && (fds[0].revents & events) == 0) return IoStatus::kFailed;
    return ready == 0 ? IoStatus::kTimedOut : IoStatus::kOk;
  }

  // The driver's cumulative line error counters; false where it keeps none.
  bool ReadCounters(ErrorCounts& counts) const {
#if defined(__linux__) && defined(TIOCGICOUNT)
    serial_icounter_struct icount{};
    if (ioctl(fd_, TIOCGICOUNT, &icount) != 0) return false;
    counts.frame = icount.frame;
    counts.parity = icount.parity;
    counts.overrun = icount.overrun + icount.buf_overrun;
    return true;
#else
    (void)counts;
    return false;
#endif
  }

  std::string path_;
  int fd_;
  int wake_read_;
  int wake_write_;
  std::atomic<bool> cancelled_{false};
  bool counters_known_ = false;
  ErrorCounts last_counts_;
};

OpenError ErrorFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return OpenError::kNotFound;
    case EBUSY:
    case EWOULDBLOCK:
      return OpenError::kBusy;
    case EACCES:
    case EPERM:
      return OpenError::kAccessDenied;
    case ENOTTY:
      return OpenError::kNotSerial;
    default:
      return OpenError::kOther;
  }
}

OpenResult Failure(int fd, int error) {
  if (fd >= 0) close(fd);
  return {nullptr, ErrorFromErrno(error), std::strerror(error)};
}

}  // namespace

OpenResult OpenSerialLine(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failure(-1, errno);
  if (!isatty(fd)) return Failure(fd, ENOTTY);
  // An advisory lock keeps our own programs apart even when run as root, for whom
  // the exclusive flag below is not enforced.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) return Failure(fd, errno == EWOULDBLOCK ? EBUSY : errno);
  if (ioctl(fd, TIOCEXCL) != 0) return Failure(fd, errno);
  int wake[2];
  if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    const int error = errno;
    ioctl(fd, TIOCNXCL);
    return Failure(fd, error);
  }
  return {std::make_unique<PosixSerialLine>(path, fd, wake[0], wake[1]), OpenError::kNone, {}};
}

}  // namespace platform
