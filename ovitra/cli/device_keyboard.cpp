/*
 * Gives the keyboard-wedge link a character device. Open opens the configured path once, puts a
 * terminal device into raw mode, and returns an OpenDeviceKeyboard that writes through the owner's
 * descriptor and closes it when destroyed. TakeTyped drains whatever the device holds without
 * waiting, because the descriptor is non-blocking.
 */
#include "ovitra/cli/device_keyboard.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace ovitra::cli {

class OpenDeviceKeyboard final : public KeyboardDevice {
 public:
  explicit OpenDeviceKeyboard(DeviceKeyboard& owner) : owner_(owner) {}
  // Resetting fd_ lets the owner be opened again and keeps its destructor from closing the
  // descriptor a second time.
  ~OpenDeviceKeyboard() override {
    close(owner_.fd_);
    owner_.fd_ = -1;
  }
  bool Write(std::string_view bytes) override {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = write(owner_.fd_, bytes.data() + done, bytes.size() - done);
      // A zero-byte write simply loops again, and only EINTR is retried. On this non-blocking
      // descriptor an EAGAIN ends the write with false.
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        return false;
      }
    }
    return true;
  }

 private:
  DeviceKeyboard& owner_;
};

DeviceKeyboard::~DeviceKeyboard() {
  if (fd_ >= 0) close(fd_);
}

std::unique_ptr<KeyboardDevice> DeviceKeyboard::Open() {
  // Returns null when no path is set or the device is already open, so only one handle exists at a
  // time.
  if (path_.empty() || fd_ >= 0) return nullptr;
  fd_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return nullptr;
  if (isatty(fd_)) {
    // Raw, so that typed characters arrive one by one and nothing is echoed back.
    termios tio{};
    if (tcgetattr(fd_, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(fd_, TCSANOW, &tio);
    }
    // Input already waiting is discarded, so TakeTyped sees only what arrives from now on.
    tcflush(fd_, TCIFLUSH);
  }
  return std::make_unique<OpenDeviceKeyboard>(*this);
}

std::string DeviceKeyboard::TakeTyped() {
  std::string typed;
  if (fd_ < 0) return typed;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    // Stops at end of data, at EAGAIN when nothing more is waiting, or on any error.
    if (n <= 0) break;
    typed.append(buffer, static_cast<std::size_t>(n));
  }
  return typed;
}

}  // namespace ovitra::cli
