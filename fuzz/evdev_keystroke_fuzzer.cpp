// Feeds arbitrary bytes, read as input_event records, to the evdev keystroke decoder: it
// types only characters some key of the US layout types, and the records of a text typed
// back decode to that text.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/evdev_keyboard.h"

namespace {

// The characters a file of records types, read through a memory file as from a device.
std::string Typed(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("evdev-records", MFD_CLOEXEC);
  if (fd < 0) return {};
  std::size_t written = 0;
  while (written < size) {
    const ssize_t n = write(fd, data + written, size - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  platform::EvdevKeyboard keyboard;
  std::string typed;
  if (!keyboard.Open("/proc/self/fd/" + std::to_string(fd))) typed = keyboard.TakeTyped();
  close(fd);
  return typed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed = Typed(data, size);
  std::string typeable;
  for (const char c : typed) {
    if (!platform::KeyOfCharacter(c)) continue;
    typeable += c;
  }
  const std::vector<std::uint8_t> records = platform::KeystrokeRecords(typeable);
  if (Typed(records.data(), records.size()) != typeable) __builtin_trap();
  return 0;
}
