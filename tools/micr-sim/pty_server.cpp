#include "tools/micr-sim/pty_server.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <algorithm>

#include "platform/posix/termios_settings.h"
#include "ovitra/link/shown_bytes.h"
#include "tools/micr-sim/simulated_serial_line.h"

namespace micrsim {
namespace {

using Instant = std::chrono::steady_clock::time_point;

bool WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return false;
    } else {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, 1000) <= 0) return false;  // nobody reads: the rest is lost, as on a real line
    }
  }
  return true;
}

// Writes one character at a time, each when the one before has left the line (the last
// one is not waited for: the reader listens again while it goes out).
void WritePaced(int fd, const std::string& bytes, std::chrono::microseconds character) {
  const Instant start = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::this_thread::sleep_until(start + character * static_cast<long>(i));
    if (!WriteAll(fd, std::string_view(bytes).substr(i, 1))) return;
  }
}

}  // namespace

std::chrono::microseconds CharacterTime(const platform::LineSettings& line) {
  const int bits = 1 + line.data_bits + (line.parity == platform::Parity::None ? 0 : 1) + line.stop_bits;
  return std::chrono::microseconds(1'000'000LL * bits / std::max<std::uint32_t>(line.baud_rate, 1));
}

int ServeOnPty(ReaderModel& model, const std::atomic<bool>& stop, std::ostream& out, std::ostream& err,
               const ServeOptions& serve) {
  const bool log = serve.log;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    err << "micr-sim: cannot create a pseudo-terminal: " << std::strerror(errno) << "\n";
    return 1;
  }
  const std::string path = ptsname(master);
  // Holding the program's side open keeps the line alive between the program's
  // opens, so its settings and our reads survive a close and reopen.
  const int keep = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keep < 0) {
    err << "micr-sim: cannot open " << path << ": " << std::strerror(errno) << "\n";
    close(master);
    return 1;
  }
  termios raw{};
  tcgetattr(keep, &raw);
  cfmakeraw(&raw);
  cfsetispeed(&raw, B0);
  cfsetospeed(&raw, B0);  // no reader speed: nothing matches until a program sets the line
  tcsetattr(keep, TCSANOW, &raw);

  out << path << std::endl;
  const auto& options = model.Options();
  Instant arriving_until{};  // paced: when the bytes read so far have all come in over the line
  while (!stop.load()) {
    pollfd ready{master, POLLIN, 0};
    const int n = poll(&ready, 1, 100);
    if (n <= 0 || (ready.revents & POLLIN) == 0) continue;
    char buffer[512];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) continue;
    const std::string bytes(buffer, static_cast<std::size_t>(got));
    termios state{};
    bool match = options.echo || options.keyboard_line;
    if (!match && tcgetattr(master, &state) == 0) {
      const auto program = platform::DecodeLineSettings(state);
      match = program && SameLineSettings(*program, model.Line());
    }
    const std::chrono::microseconds character = CharacterTime(model.Line());
    if (serve.paced) {
      // What the program wrote reaches the reader no faster than the line carries it.
      arriving_until = std::max(arriving_until, std::chrono::steady_clock::now()) +
                       character * static_cast<long>(bytes.size());
      std::this_thread::sleep_until(arriving_until);
    }
    if (log) err << "micr-sim: " << (match ? "got " : "noise ") << ovitra::ShowBytes(bytes) << std::endl;
    if (!match) continue;
    const std::string answer = model.Receive(bytes);
    if (answer.empty()) continue;
    if (serve.think_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(serve.think_ms));
    if (log) err << "micr-sim: sent " << ovitra::ShowBytes(answer) << std::endl;
    if (serve.paced) {
      WritePaced(master, answer, character);
    } else {
      WriteAll(master, answer);
    }
  }
  close(keep);
  close(master);
  return 0;
}

}  // namespace micrsim
