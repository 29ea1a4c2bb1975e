/*
 * Lists the serial ports that can be opened right now and searches ports for a reader. The search
 * sends the serial-framed SWB command at each line setting and accepts an answer containing eight
 * binary digits. EnumerateSerialPorts only opens each candidate briefly. AutoDetect keeps one line
 * open per port and runs RunTrial for each combination of baud, data bits, parity and stop bits,
 * reporting progress and status through DetectView between trials. Both functions use the
 * application's port-number map, serial service and clock. Neither one changes the application's
 * settings.
 */
#include "ovitra/link/auto_detect.h"

#include <algorithm>
#include <chrono>
#include <memory>

#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"

namespace ovitra {
namespace {

using std::chrono::milliseconds;

// 10 baud indexes × 2 data-bit sizes × 4 parities × 2 stop settings = 160. The skipped
// combinations are counted too, so progress for one port reaches 100.
constexpr int kTrialCount = 160;
// The same bytes FrameSerialCommand("SWB") builds. An answer that contains them is an echo, not a
// reply.
constexpr std::string_view kProbe = "\r\x1dSWB\r";
constexpr char kParityLetters[] = {'N', 'O', 'E', 'M'};

// The first wait after sending, by baud index: long enough for the first bytes back.
milliseconds FirstWait(int baud_index) {
  // Lower baud indexes wait longer; index 4 and above waits 50 ms.
  constexpr int waits[] = {600, 300, 200, 100};
  return milliseconds(baud_index < 4 ? waits[baud_index] : 50);
}

// The second wait, for the whole answer.
milliseconds SecondWait(int baud_index) {
  constexpr int waits[] = {1000, 600, 400};
  return milliseconds(baud_index < 3 ? waits[baud_index] : 250);
}

enum class Trial { kNothing, kFound, kEcho };

// Stale input is purged first so that only bytes sent after the probe count. Writing the 6-byte
// probe may take up to 200 × 6 + 500 = 1700 ms. After the first wait, an empty input queue ends
// the trial early. Otherwise a second wait lets the whole answer arrive, and up to kMaxDetectRead
// queued bytes are read without waiting. A failed read, or a line error seen in either status
// query, counts as no answer.
Trial RunTrial(CTesselApp& app, platform::SerialLine& line, const platform::LineSettings& settings, int baud_index) {
  if (line.Configure(settings) != platform::ConfigureResult::kOk || !line.PurgeInput()) return Trial::kNothing;
  const auto probe = std::span(reinterpret_cast<const std::uint8_t*>(kProbe.data()), kProbe.size());
  if (line.Write(probe, milliseconds(200 * static_cast<long>(kProbe.size()) + 500)).status != platform::IoStatus::kOk) {
    return Trial::kNothing;
  }
  app.services.clock.Sleep(FirstWait(baud_index));
  platform::LineStatus first;
  if (!line.Query(first) || first.queued_input == 0) return Trial::kNothing;
  app.services.clock.Sleep(SecondWait(baud_index));
  platform::LineStatus second;
  if (!line.Query(second)) return Trial::kNothing;
  std::array<std::uint8_t, kMaxDetectRead> buffer{};
  const std::size_t want = std::min(second.queued_input, buffer.size());
  const platform::IoResult read = line.Read(std::span(buffer.data(), want), milliseconds(0));
  if (read.status == platform::IoStatus::kFailed || first.AnyError() || second.AnyError()) return Trial::kNothing;
  std::string answer(reinterpret_cast<const char*>(buffer.data()), read.count);
  // An echo is checked before parsing, since the echoed probe alone holds no switch digits.
  if (answer.find(kProbe) != std::string::npos) return Trial::kEcho;
  std::string value;
  return ParseSwitchValue(answer, value) ? Trial::kFound : Trial::kNothing;
}

}  // namespace

std::vector<int> SerialPortList::InListOrder() const {
  std::vector<int> ports;
  // Index 0 is never used as a port number.
  for (int n = 1; n < static_cast<int>(available.size()); ++n) {
    if (available[static_cast<std::size_t>(n)]) ports.push_back(n);
  }
  // Sorted by the "COMn" text, not by number, to match the order of a list sorted as text.
  std::sort(ports.begin(), ports.end(), [](int a, int b) { return platform::ComName(a) < platform::ComName(b); });
  return ports;
}

SerialPortList EnumerateSerialPorts(CTesselApp& app, const std::vector<std::string>& system_port_paths) {
  // Marks port numbers the system lists; a path the map gives number 0 is left out.
  std::array<bool, 100> candidate{};
  for (const std::string& path : system_port_paths) {
    const int number = app.port_numbers.NumberFor(path);
    if (number != 0) candidate[static_cast<std::size_t>(number)] = true;
  }
  // The chosen port may be one the system does not list (a pseudo-terminal).
  if (app.settings.serial_port != 0 && app.settings.serial_port < candidate.size()) {
    candidate[app.settings.serial_port] = true;
  }
  SerialPortList list;
  for (int n = 1; n < static_cast<int>(candidate.size()); ++n) {
    if (!candidate[static_cast<std::size_t>(n)]) continue;
    const auto path = app.port_numbers.PathFor(n);
    if (!path) continue;
    // The opened line is released at the end of this statement, so each port is closed again at
    // once. A port that fails to open, for example one already in use, stays unmarked.
    if (app.services.serial.Open(*path).line != nullptr) {
      list.available[static_cast<std::size_t>(n)] = true;
      // The loop runs upward, so the first port that opens is the lowest.
      if (list.lowest == 0) list.lowest = n;
    }
  }
  return list;
}

// If ports is empty, the loop never runs and the modulo is never reached.
DetectResult AutoDetect(CTesselApp& app, const std::vector<int>& ports, std::size_t first, DetectView& view) {
  DetectResult result;
  view.SetProgress(0);
  view.SetStatus("Searching for MICR.  Please wait...");
  for (std::size_t k = 0; k < ports.size() && !result.found && !result.cancelled; ++k) {
    // Wraps around the list: with 3 ports and first = 2, the order is 2, 0, 1.
    const int port = ports[(first + k) % ports.size()];
    view.ShowPort(port);
    const auto path = app.port_numbers.PathFor(port);
    if (!path) continue;
    // The line stays open for every trial on this port and closes when line goes out of scope at
    // the end of the iteration.
    std::unique_ptr<platform::SerialLine> line = app.services.serial.Open(*path).line;
    if (line == nullptr) continue;
    int trial = 0;
    bool echo = false;
    for (int baud = 9; baud >= 0 && !result.found && !result.cancelled && !echo; --baud) {
      for (const int data_bits : {8, 7}) {
        for (int parity = 0; parity < 4; ++parity) {
          for (int stop = 0; stop < 2; ++stop) {
            if (result.found || result.cancelled || echo) break;
            ++trial;
            // The trial counter restarts for each port, so the progress bar does too.
            view.SetProgress(trial * 100 / kTrialCount);
            // The combinations of 8 data bits with parity index 3, and of 7 data bits with parity
            // index 0, are counted but never tried, and cancel is not checked for them.
            if ((data_bits == 8 && parity == 3) || (data_bits == 7 && parity == 0)) continue;
            if (view.CancelRequested()) {
              result.cancelled = true;
              break;
            }
            const auto baud_rate = *BaudRateForIndex(baud);
            view.SetStatus("Trying to detect " + platform::ComName(port) + ", " + std::to_string(baud_rate) + ", " +
                           kParityLetters[parity] + std::to_string(data_bits) + std::to_string(stop + 1) + "...");
            platform::LineSettings settings;
            settings.baud_rate = baud_rate;
            settings.data_bits = data_bits;
            settings.parity = *ParityForIndex(parity);
            settings.stop_bits = stop + 1;
            settings.rts_handshake = true;
            switch (RunTrial(app, *line, settings, baud)) {
              case Trial::kNothing:
                break;
              case Trial::kEcho:
                // An echo ends every remaining setting for this port, and the search moves on to
                // the next port.
                echo = true;
                break;
              case Trial::kFound:
                // The fields follow DetectResult's order: found, cancelled, port, baud index,
                // parity index, data bits, stop-bit index. The stop value is stored as an index,
                // so 0 means one stop bit.
                result = {true,
                          false,
                          port,
                          static_cast<std::uint8_t>(baud),
                          static_cast<std::uint8_t>(parity),
                          static_cast<std::uint8_t>(data_bits),
                          static_cast<std::uint8_t>(stop)};
                break;
            }
          }
        }
      }
    }
  }
  view.SetStatus(result.found ? "MICR detected" : result.cancelled ? "Auto detect canceled" : "Can't detect MICR");
  return result;
}

}  // namespace ovitra
