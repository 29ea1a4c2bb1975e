/*
 * Opens a character device for non-blocking reading and writing, putting a terminal into raw mode,
 * and moves bytes through the descriptor without ever waiting without limit.
 */
#include "platform/character_device.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

const char* const kDefaultKeyboardDevice = "";

CharacterDevice::OpenResult CharacterDevice::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {nullptr, std::strerror(errno)};
  // A terminal is set raw so bytes pass unchanged, and input queued before the open is dropped.
  if (isatty(fd)) {
    termios tio{};
    if (tcgetattr(fd, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(fd, TCSANOW, &tio);
    }
    tcflush(fd, TCIFLUSH);
  }
  return {std::unique_ptr<CharacterDevice>(new CharacterDevice(fd)), {}};
}

CharacterDevice::~CharacterDevice() {
  close(fd_);
}

bool CharacterDevice::WriteAll(std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The descriptor does not block; a full device is waited for here instead.
      pollfd ready{fd_, POLLOUT, 0};
      // Each wait for room lasts at most one second; a timeout or a poll error gives up, and part
      // of the bytes may already be written.
      if (poll(&ready, 1, 1000) <= 0) return false;
    } else if (n < 0 && errno != EINTR) {
      return false;
    }
  }
  return true;
}

std::string CharacterDevice::ReadAvailable() {
  std::string read_bytes;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      read_bytes.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // Ends on zero bytes or on an error such as EAGAIN, which the non-blocking descriptor
      // reports when nothing is waiting.
      break;
    }
  }
  return read_bytes;
}

}  // namespace platform
