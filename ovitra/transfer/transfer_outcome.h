#pragma once

namespace ovitra {

// How a configuration upload or download ended; the user has been told why by then.
enum class TransferOutcome {
  Done,          // everything was read, or written, saved and the reader restarted
  Failed,        // the reader answered, but the operation failed or was refused
  NoConnection,  // no reader answered the connection check
};

}  // namespace ovitra
