#pragma once

#include <atomic>
#include <chrono>
#include <iosfwd>

#include "tools/micr-sim/reader_model.h"

namespace micrsim {

// How the served line behaves in time.
struct ServeOptions {
  bool log = false;    // print what arrives and what is sent to err
  bool paced = false;  // bytes take the time of the line's baud rate, both ways
  int think_ms = 0;    // the reader's processing time before each answer
};

// The time one character takes on a line: start bit, data bits, parity bit, stop bits.
std::chrono::microseconds CharacterTime(const platform::LineSettings& line);

// Serves a reader on a new pseudo-terminal: prints the path of the program's side
// as the first line of out, then answers what arrives while the line settings the
// program set on its side match the reader's own, until stop becomes true. Returns
// the process exit status; on a failure to set up says why on err.
int ServeOnPty(ReaderModel& model, const std::atomic<bool>& stop, std::ostream& out, std::ostream& err,
               const ServeOptions& options);

}  // namespace micrsim
