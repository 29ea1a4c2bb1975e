/*
 * Runs a reader over a serial line. Open picks the device path, configures the line for 8 data
 * bits, no parity and 1 stop bit at the parsed baud rate, and starts a reader thread; Close stops
 * and joins that thread before releasing the line. Write frames a command with the send-side
 * filter and arms the response slot. The reader thread feeds incoming bytes through the
 * receive-side filter: a response fills the slot and wakes Read, while notifications and card data
 * go to the data callback. response_mutex_ guards the slot shared by writers, the reader thread
 * and Read.
 */
#include "dravik/connections/serial_connection.h"

#include <algorithm>
#include <vector>

#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

constexpr std::size_t kReadChunk = 2048;
// How long one blocking line read waits before the reader checks for a close.
constexpr std::chrono::milliseconds kReadPoll{200};
constexpr std::chrono::milliseconds kReadErrorPause{50};

}  // namespace

SerialConnection::SerialConnection(SerialConnectionText settings, std::chrono::milliseconds response_timeout)
    : settings_(std::move(settings)),
      response_timeout_(response_timeout),
      filter_(MakeFormatFilter(settings_.format)),
      sender_(MakeFormatFilter(settings_.format)) {
  // When the settings' format name yields no filter, both directions fall back to SLIP.
  if (!filter_) {
    filter_ = MakeFormatFilter("SLIP");
    sender_ = MakeFormatFilter("SLIP");
  }
}

SerialConnection::~SerialConnection() { Close(); }

std::unique_ptr<SerialConnection> SerialConnection::ForText(std::string_view text, const ComPortResolver& resolve_com,
                                                            std::chrono::milliseconds response_timeout) {
  auto settings = ParseSerialConnectionText(text);
  if (!settings) return nullptr;
  auto connection = std::make_unique<SerialConnection>(std::move(*settings), response_timeout);
  // The text as given, not the resolved device path, becomes the connection's path.
  if (!connection->Open(resolve_com, std::string(text))) return nullptr;
  return connection;
}

bool SerialConnection::Open(const ComPortResolver& resolve_com, std::string path_text) {
  // An already open connection is left as it is and reports success.
  if (line_) return true;
  std::optional<std::string> path;
  // An explicit device path wins over a COM number; with neither a path nor a resolver, the open
  // fails.
  if (!settings_.device_path.empty()) {
    path = settings_.device_path;
  } else if (resolve_com) {
    path = resolve_com(settings_.com_number);
  }
  if (!path) return false;
  auto opened = platform::OpenSerialLine(*path);
  if (!opened.line) return false;
  platform::LineSettings line_settings;
  line_settings.baud_rate = settings_.baud_rate;
  line_settings.data_bits = 8;
  line_settings.parity = platform::Parity::None;
  line_settings.stop_bits = 1;
  // An unsupported baud rate or a failed configure fails the open even though the line was opened;
  // it is released when opened goes out of scope.
  if (!platform::IsSupportedBaudRate(settings_.baud_rate) ||
      opened.line->Configure(line_settings) != platform::ConfigureResult::kOk)
    return false;
  line_ = std::move(opened.line);
  SetPath(std::move(path_text));
  // stopping_ is reset before the thread starts, so reopening after Close runs the loop again.
  stopping_ = false;
  reader_ = std::thread(&SerialConnection::ReaderLoop, this);
  return true;
}

void SerialConnection::Close() {
  if (!line_) return;
  // Callbacks are dropped first so no report is delivered during teardown; Cancel interrupts a
  // blocking read so the join need not wait out the poll.
  DropCallbacks();
  stopping_ = true;
  line_->Cancel();
  if (reader_.joinable()) reader_.join();
  line_.reset();
  {
    const std::lock_guard lock(response_mutex_);
    response_armed_ = false;
    response_.reset();
  }
  response_ready_.notify_all();
}

void SerialConnection::ArmResponse() {
  const std::lock_guard lock(response_mutex_);
  response_armed_ = true;
  response_.reset();
}

int SerialConnection::Write(const std::uint8_t* data, std::size_t length, int /*mode*/) {
  if (!line_ || data == nullptr || length == 0) return kConnectionFailed;
  // data[0] is the report ID and is skipped. The rest is hex-encoded, framed by sender_ and parsed
  // back to bytes, so a length of 3 frames 2 payload bytes.
  const FilterOutput framed = sender_->Send(ToHexUpper({data + 1, length - 1}));
  const auto frame = ParseHex(framed.hex);
  if (!frame || frame->empty()) return kConnectionFailed;
  // Arming before the write keeps a response that arrives before Read is called.
  ArmResponse();
  const auto written = line_->Write(*frame, kWriteTimeout);
  return written.status == platform::IoStatus::kOk && written.count == frame->size() ? kConnectionOk
                                                                                     : kConnectionFailed;
}

int SerialConnection::Read(std::uint8_t* buffer, std::size_t& length) {
  if (buffer == nullptr) return kConnectionFailed;
  std::unique_lock lock(response_mutex_);
  // When no write armed the slot, Read arms it itself, so it can still catch the next response.
  if (!response_armed_) {
    response_armed_ = true;
    response_.reset();
  }
  const bool answered = response_ready_.wait_for(lock, response_timeout_, [this] { return response_.has_value(); });
  // Disarming after the wait means the reader thread drops responses that arrive between commands.
  response_armed_ = false;
  if (!answered) {
    length = 0;
    return kConnectionTimedOut;
  }
  const auto bytes = ParseHex(*response_).value_or(std::vector<std::uint8_t>{});
  response_.reset();
  const std::size_t capacity = length;
  // length goes in as the capacity and comes out as the count written. Capacity 4 with a 5-byte
  // response gives the marker plus the first 3 bytes; capacity 0 writes nothing.
  length = std::min(capacity, bytes.size() + 1);
  if (length > 0) buffer[0] = kResponseMarker;
  if (length > 1) std::copy_n(bytes.begin(), length - 1, buffer + 1);
  return kConnectionOk;
}

void SerialConnection::ReaderLoop() {
  std::vector<std::uint8_t> chunk(kReadChunk);
  while (!stopping_) {
    // Each read waits at most kReadPoll, so the loop sees stopping_ within about 200 ms; a failed
    // read pauses 50 ms so the loop does not spin.
    const auto result = line_->Read(chunk, kReadPoll);
    switch (result.status) {
      case platform::IoStatus::kOk: ReceiveChunk({chunk.data(), result.count}); break;
      case platform::IoStatus::kTimedOut: break;
      case platform::IoStatus::kCancelled: return;
      case platform::IoStatus::kFailed: std::this_thread::sleep_for(kReadErrorPause); break;
    }
  }
}

void SerialConnection::ReceiveChunk(std::span<const std::uint8_t> bytes) {
  std::string incoming = ToHexUpper(bytes);
  // The first Receive takes the new hex; later calls with empty text drain any further messages
  // the filter holds, until it answers with length -1.
  for (FilterOutput message = filter_->Receive(incoming); message.length != -1; message = filter_->Receive("")) {
    // A message that came apart (an empty payload) carries nothing to hand on.
    if (message.length <= 0) continue;
    if (message.kind_code == kKindResponse) {
      {
        const std::lock_guard lock(response_mutex_);
        // A response nobody is waiting for is discarded.
        if (!response_armed_) continue;
        response_ = message.hex;
      }
      response_ready_.notify_all();
    } else if (message.kind_code == kKindNotification || message.kind_code == kKindCardData) {
      // A report-type byte goes in front: 02 for notifications, 00 for card data.
      const auto report = ParseHex((message.kind_code == kKindNotification ? "02" : "00") + message.hex);
      if (report) DeliverReport(report->data(), report->size());
    }
  }
}

}  // namespace dravik
