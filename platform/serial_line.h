#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace platform {

enum class Parity { None, Odd, Even, Mark, Space };

// Line parameters of a serial port.
struct LineSettings {
  std::uint32_t baud_rate = 9600;
  int data_bits = 8;  // 5 to 8
  Parity parity = Parity::None;
  int stop_bits = 1;  // 1 or 2
  // Raises RTS while the port is open. POSIX has no receive-only RTS flow control,
  // and output never waits for CTS, so a reader without CTS wiring still hears us.
  bool rts_handshake = false;
};

// What a line query reports, like a serial driver's "clear errors" call: the
// input bytes waiting and the line errors seen since the previous query.
struct LineStatus {
  std::size_t queued_input = 0;
  bool framing_error = false;
  bool parity_error = false;
  bool overrun_error = false;
  // False where the driver keeps no error counters (pseudo-terminals, some USB
  // adapters): the error flags above are then always false, never guessed.
  bool errors_counted = false;

  bool AnyError() const { return framing_error || parity_error || overrun_error; }
};

enum class IoStatus {
  kOk,         // at least one byte moved (a write: all of them)
  kTimedOut,   // the time ran out first (a read: nothing was waiting)
  kCancelled,  // Cancel() woke the call
  kFailed,     // the system refused the call or the device went away
};

struct IoResult {
  IoStatus status = IoStatus::kFailed;
  std::size_t count = 0;  // bytes moved, also on a time-out or cancel of a partial write
};

// Which step of preparing a line failed. The time-outs and queue sizes are set only
// where the driver has them (Windows); elsewhere those steps cannot fail.
enum class ConfigureResult { kOk, kGetStateFailed, kSetStateFailed, kSetTimeoutsFailed, kSetQueuesFailed };

// One open serial device: a real port, a USB adapter or a pseudo-terminal.
//
// Thread safety: Read and Write may run at the same time on two threads (one
// reader, one writer). Cancel may be called from any thread at any time; it wakes
// a blocked Read or Write, and every Read and Write that starts later returns
// kCancelled at once until ResetCancel. Configure, Purge, Query and ResetCancel must
// not overlap a Read or Write on another thread. Destroying the line closes it; the
// owner stops its reader thread (Cancel, then join) before that.
class SerialLine {
 public:
  virtual ~SerialLine() = default;

  // Reads the current line state, sets raw 8-bit transfer with the given
  // parameters, DTR on, and writes the state back.
  virtual ConfigureResult Configure(const LineSettings& settings) = 0;
  // Reads up to buffer.size() bytes. Returns as soon as any byte is there, or after
  // timeout with kTimedOut and count 0. A zero timeout takes only what is queued.
  virtual IoResult Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
  // Writes all bytes, waiting at most timeout in total for the driver to take them.
  virtual IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) = 0;
  // Discards the bytes received and not yet read.
  virtual bool PurgeInput() = 0;
  // Discards the bytes written and not yet sent.
  virtual bool PurgeOutput() = 0;
  // The waiting input and the line errors since the last query; false on failure.
  virtual bool Query(LineStatus& status) = 0;
  virtual void Cancel() = 0;
  virtual void ResetCancel() = 0;
  virtual const std::string& Path() const = 0;
};

enum class OpenError {
  kNone,
  kNotFound,      // no such device
  kBusy,          // another program holds the port
  kAccessDenied,  // no permission
  kNotSerial,     // the path is not a terminal device
  kOther,
};

struct OpenResult {
  std::unique_ptr<SerialLine> line;  // null on failure
  OpenError error = OpenError::kNone;
  std::string detail;  // the system's message when opening failed
};

// Opens a device for exclusive use by this process (other programs that honour
// exclusive opens or advisory locks get "busy"); no line parameters are changed.
OpenResult OpenSerialLine(const std::string& path);

// The baud rates the line can be set to; Configure refuses others.
bool IsSupportedBaudRate(std::uint32_t baud_rate);

}  // namespace platform
