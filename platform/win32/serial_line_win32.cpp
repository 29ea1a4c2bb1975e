// The serial line on Win32 comm devices: CreateFile, the DCB, COMMTIMEOUTS, SetupComm,
// PurgeComm and ClearCommError.
#include <windows.h>

#include <algorithm>
#include <mutex>

#include "platform/com_port_numbering.h"
#include "platform/serial_line.h"
#include "platform/win32/system_error.h"

namespace platform {
namespace {

// A read returns at once with whatever is queued; Read waits for bytes itself, in steps
// short enough that a reply is taken within a few milliseconds of its arrival.
constexpr DWORD kReadPollStepMs = 5;
constexpr DWORD kInputQueueBytes = 4096;
constexpr DWORD kOutputQueueBytes = 512;

BYTE DcbParity(Parity parity) {
  switch (parity) {
    case Parity::None: return NOPARITY;
    case Parity::Odd: return ODDPARITY;
    case Parity::Even: return EVENPARITY;
    case Parity::Mark: return MARKPARITY;
    case Parity::Space: return SPACEPARITY;
  }
  return NOPARITY;
}

// One event per overlapped transfer, closed with it.
class OverlappedIo {
 public:
  OverlappedIo() { io_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr); }
  ~OverlappedIo() {
    if (io_.hEvent != nullptr) CloseHandle(io_.hEvent);
  }
  OverlappedIo(const OverlappedIo&) = delete;
  OverlappedIo& operator=(const OverlappedIo&) = delete;
  bool Valid() const { return io_.hEvent != nullptr; }
  OVERLAPPED* get() { return &io_; }

 private:
  OVERLAPPED io_{};
};

// Comm handles are opened for overlapped I/O so that one thread may read while another
// writes (a synchronous handle would make the write wait behind the read).
class Win32SerialLine final : public SerialLine {
 public:
  Win32SerialLine(HANDLE handle, std::string path)
      : handle_(handle), cancel_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), path_(std::move(path)) {}
  ~Win32SerialLine() override {
    CloseHandle(handle_);
    if (cancel_ != nullptr) CloseHandle(cancel_);
  }

  ConfigureResult Configure(const LineSettings& settings) override {
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(handle_, &dcb)) return ConfigureResult::kGetStateFailed;
    if (settings.baud_rate == 0 || settings.data_bits < 5 || settings.data_bits > 8 ||
        (settings.stop_bits != 1 && settings.stop_bits != 2)) {
      return ConfigureResult::kSetStateFailed;
    }
    // Only these fields change; the rest of the state stays as the driver had it.
    dcb.DCBlength = sizeof dcb;
    dcb.BaudRate = settings.baud_rate;
    dcb.fBinary = TRUE;
    dcb.fParity = TRUE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = settings.rts_handshake ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    dcb.Parity = DcbParity(settings.parity);
    dcb.StopBits = settings.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.ByteSize = static_cast<BYTE>(settings.data_bits);
    if (!SetCommState(handle_, &dcb)) return ConfigureResult::kSetStateFailed;
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = 0;
    timeouts.ReadTotalTimeoutConstant = 0;
    timeouts.WriteTotalTimeoutMultiplier = 200;
    timeouts.WriteTotalTimeoutConstant = 500;
    if (!SetCommTimeouts(handle_, &timeouts)) return ConfigureResult::kSetTimeoutsFailed;
    if (!SetupComm(handle_, kInputQueueBytes, kOutputQueueBytes)) return ConfigureResult::kSetQueuesFailed;
    return ConfigureResult::kOk;
  }

  IoResult Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max<std::int64_t>(timeout.count(), 0));
    for (;;) {
      if (Cancelled()) return {IoStatus::kCancelled, 0};
      LineStatus status;
      if (!Query(status, /*keep_errors=*/true)) return {IoStatus::kFailed, 0};
      if (status.queued_input > 0 || buffer.empty()) break;
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) return {IoStatus::kTimedOut, 0};
      const DWORD step = static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, kReadPollStepMs));
      if (WaitForSingleObject(cancel_, step) == WAIT_OBJECT_0) return {IoStatus::kCancelled, 0};
    }
    OverlappedIo io;
    if (!io.Valid()) return {IoStatus::kFailed, 0};
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), MAXDWORD));
    if (!ReadFile(handle_, buffer.data(), wanted, &count, io.get())) {
      if (GetLastError() != ERROR_IO_PENDING) return {IoStatus::kFailed, 0};
      if (!GetOverlappedResult(handle_, io.get(), &count, TRUE)) return {IoStatus::kFailed, 0};
    }
    if (count == 0) return {IoStatus::kTimedOut, 0};
    return {IoStatus::kOk, count};
  }

  IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    if (Cancelled()) return {IoStatus::kCancelled, 0};
    if (bytes.empty()) return {IoStatus::kOk, 0};
    OverlappedIo io;
    if (!io.Valid()) return {IoStatus::kFailed, 0};
    DWORD count = 0;
    if (WriteFile(handle_, bytes.data(), static_cast<DWORD>(bytes.size()), &count, io.get())) {
      return {count == bytes.size() ? IoStatus::kOk : IoStatus::kTimedOut, count};
    }
    if (GetLastError() != ERROR_IO_PENDING) return {IoStatus::kFailed, 0};
    HANDLE waits[] = {io.get()->hEvent, cancel_};
    const DWORD waited = WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(std::max<std::int64_t>(timeout.count(), 0)));
    IoStatus status = IoStatus::kOk;
    if (waited == WAIT_OBJECT_0 + 1) {
      status = IoStatus::kCancelled;
    } else if (waited != WAIT_OBJECT_0) {
      status = IoStatus::kTimedOut;
    }
    if (status != IoStatus::kOk) CancelIoEx(handle_, io.get());
    const bool done = GetOverlappedResult(handle_, io.get(), &count, TRUE);
    if (status == IoStatus::kOk) {
      if (!done) return {IoStatus::kFailed, count};
      if (count < bytes.size()) status = IoStatus::kTimedOut;  // the driver's write time-out ran out
    }
    return {status, count};
  }

  bool PurgeInput() override { return PurgeComm(handle_, PURGE_RXCLEAR) != 0; }
  bool PurgeOutput() override { return PurgeComm(handle_, PURGE_TXCLEAR) != 0; }

  bool Query(LineStatus& status) override { return Query(status, /*keep_errors=*/false); }

  void Cancel() override { SetEvent(cancel_); }
  void ResetCancel() override { ResetEvent(cancel_); }
  const std::string& Path() const override { return path_; }

 private:
  bool Cancelled() const { return WaitForSingleObject(cancel_, 0) == WAIT_OBJECT_0; }

  // ClearCommError clears the driver's error flags, so flags that Read sees while it
  // waits are kept here until the next Query reports them.
  bool Query(LineStatus& status, bool keep_errors) {
    DWORD errors = 0;
    COMSTAT comstat{};
    if (!ClearCommError(handle_, &errors, &comstat)) return false;
    std::lock_guard lock(errors_mutex_);
    pending_errors_ |= errors;
    status.queued_input = comstat.cbInQue;
    status.errors_counted = true;
    if (!keep_errors) {
      status.framing_error = (pending_errors_ & CE_FRAME) != 0;
      status.parity_error = (pending_errors_ & CE_RXPARITY) != 0;
      status.overrun_error = (pending_errors_ & (CE_OVERRUN | CE_RXOVER)) != 0;
      pending_errors_ = 0;
    }
    return true;
  }

  HANDLE handle_;
  HANDLE cancel_;
  std::string path_;
  std::mutex errors_mutex_;
  DWORD pending_errors_ = 0;
};

}  // namespace

OpenResult OpenSerialLine(const std::string& path) {
  // "COM12" alone names a file in the current folder; the device namespace names the port.
  const auto number = SystemComNumber(path);
  const std::string device = number ? SystemComPath(*number).value_or(path) : path;
  HANDLE handle = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    OpenResult result;
    result.detail = SystemErrorText(code);
    switch (code) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND: result.error = OpenError::kNotFound; break;
      // A port that another program holds answers "access denied".
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION: result.error = OpenError::kBusy; break;
      default: result.error = OpenError::kOther; break;
    }
    return result;
  }
  // Whether it is a serial port at all shows when Configure reads its state.
  return {std::make_unique<Win32SerialLine>(handle, device), OpenError::kNone, {}};
}

bool IsSupportedBaudRate(std::uint32_t baud_rate) {
  // The driver is given any rate and refuses what its hardware cannot do.
  return baud_rate > 0;
}

}  // namespace platform
