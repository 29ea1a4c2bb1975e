#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/link/tessel_app.h"

namespace ovitra {

// Which COM numbers (1-99) have a serial device that opens right now.
struct SerialPortList {
  std::array<bool, 100> available{};  // index n for COMn; index 0 unused
  int lowest = 0;                     // the lowest available number, 0 when none

  // The available numbers in the order a list sorted by "COMn" text shows them
  // (COM10 before COM2).
  std::vector<int> InListOrder() const;
};

// Tries to open every port the system lists (given as device paths, each getting its
// COM number on first sight) and the application's chosen port, closing each at once.
// A port in use by another program counts as unavailable.
SerialPortList EnumerateSerialPorts(CTesselApp& app, const std::vector<std::string>& system_port_paths);

// What the search shows and how it learns of a cancel, between trials.
class DetectView {
 public:
  virtual ~DetectView() = default;
  virtual void SetStatus(std::string_view text) = 0;
  virtual void SetProgress(int percent) = 0;
  // The port being searched (the list shows it selected).
  virtual void ShowPort(int port_number) = 0;
  // Handles pending Stop requests; true once the search is to stop.
  virtual bool CancelRequested() = 0;
};

struct DetectResult {
  bool found = false;
  bool cancelled = false;
  int port_number = 0;
  std::uint8_t baud_index = 0;
  std::uint8_t parity_index = 0;
  std::uint8_t data_bits = 8;
  std::uint8_t stop_bits_index = 0;
};

// Searches the ports of `ports` (in that order, starting at index `first` and wrapping
// around) at every line setting for a reader that answers an SWB read, from 115200 baud
// down. A port that echoes the command is abandoned after its first trial. The
// application's settings are not changed; the caller applies the result.
DetectResult AutoDetect(CTesselApp& app, const std::vector<int>& ports, std::size_t first, DetectView& view);

// The largest read of one trial.
inline constexpr std::size_t kMaxDetectRead = 511;

}  // namespace ovitra
