#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "dravik/connections/connection.h"
#include "dravik/connections/serial_connection_text.h"
#include "dravik/framing/format_filter.h"
#include "platform/serial_line.h"

namespace dravik {

// The device path of COMn; none when the number has no recorded path.
using ComPortResolver = std::function<std::optional<std::string>(int com_number)>;

// A reader on a serial line: commands framed by the connection's format filter, one reader
// thread cutting the incoming stream into responses (handed to Read) and notifications and
// card data (handed to the data callback as reports 02... and 00...). No presence check:
// the loss of a serial device is never reported.
class SerialConnection : public iConnection {
public:
  static constexpr std::chrono::milliseconds kResponseTimeout{10000};
  static constexpr std::chrono::milliseconds kWriteTimeout{5000};
  // The byte in front of a response handed to Read.
  static constexpr std::uint8_t kResponseMarker = 0x73;

  SerialConnection(SerialConnectionText settings, std::chrono::milliseconds response_timeout = kResponseTimeout);
  ~SerialConnection() override;

  // A connection for a serial connection text, open and reading; none when the text is
  // unusable or the port cannot be opened and set up.
  static std::unique_ptr<SerialConnection> ForText(std::string_view text, const ComPortResolver& resolve_com,
                                                   std::chrono::milliseconds response_timeout = kResponseTimeout);

  bool Open(const ComPortResolver& resolve_com, std::string path_text);
  void Close() override;
  // Frames the bytes after the report ID and writes them; the mode is ignored. 0 when the
  // whole frame went out, 255 otherwise.
  int Write(const std::uint8_t* data, std::size_t length, int mode) override;
  // Waits for the response to the last command: kResponseMarker and the response bytes.
  // 1 with length 0 when none arrives in time.
  int Read(std::uint8_t* buffer, std::size_t& length) override;

  const SerialConnectionText& Settings() const { return settings_; }
  const std::string& FormatName() const { return filter_->Name(); }

private:
  void ReaderLoop();
  void ReceiveChunk(std::span<const std::uint8_t> bytes);
  void ArmResponse();

  const SerialConnectionText settings_;
  const std::chrono::milliseconds response_timeout_;
  std::unique_ptr<FormatFilter> filter_;  // receive side used by the reader thread only
  std::unique_ptr<FormatFilter> sender_;  // send side used by writers
  std::unique_ptr<platform::SerialLine> line_;
  std::thread reader_;
  std::atomic<bool> stopping_ = false;

  // The pending response: armed by a write (so an answer that comes before Read is kept)
  // or by Read, completed by the reader thread.
  std::mutex response_mutex_;
  std::condition_variable response_ready_;
  bool response_armed_ = false;
  std::optional<std::string> response_;
};

}  // namespace dravik
