#pragma once

#include <atomic>
#include <iosfwd>

#include "tools/micr-sim/reader_model.h"

namespace micrsim {

// Serves a reader on a new pseudo-terminal: prints the path of the program's side
// as the first line of out, then answers what arrives while the line settings the
// program set on its side match the reader's own, until stop becomes true. Returns
// the process exit status; on a failure to set up says why on err.
int ServeOnPty(ReaderModel& model, const std::atomic<bool>& stop, std::ostream& out, std::ostream& err, bool log);

}  // namespace micrsim
