/*
 * Records reader traffic to a text file, one line per event, send or receive, each stamped with
 * UTC time to the microsecond. Wrappers for the serial line, keyboard-wedge device, typed
 * keystrokes, USB transport and port opener forward every call to the wrapped object and pass the
 * bytes on to a shared TrafficTrace. Each opener, driver and transport passes through unchanged
 * when it has no trace. TrafficTrace follows the command being sent across calls, so the bytes
 * after '=' in PR10 and PR18 commands, and after '=' in the reply that follows, are written as
 * asterisks. Every writer holds a mutex, so lines from concurrent callers do not mix.
 */
#include "ovitra/cli/traffic_trace.h"

#include <ctime>
#include <cstdio>

namespace ovitra::cli {
namespace {

constexpr std::uint8_t kGs = 0x1D;
constexpr std::uint8_t kCr = '\r';

// A prefix match, so every command starting with PR10 or PR18 has its value masked, whatever
// follows.
bool IsSecretCommand(const std::string& command) {
  return command.starts_with("PR10") || command.starts_with("PR18");
}

std::string Timestamp() {
  const auto now = std::chrono::system_clock::now();
  // The remainder is the fraction of the current second, e.g. a count ending in 45123456 gives
  // 123456.
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1'000'000;
  // The calendar of <chrono> rather than gmtime_r, which Windows does not have.
  const auto day = std::chrono::floor<std::chrono::days>(now);
  const std::chrono::year_month_day date{day};
  // The time since UTC midnight, floored to whole seconds; the microseconds are printed
  // separately.
  const std::chrono::hh_mm_ss time{std::chrono::floor<std::chrono::seconds>(now - day)};
  char text[80];
  // An ISO 8601 UTC time with six fractional digits. The 80-byte buffer is far larger than the
  // fixed-width result.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%06lldZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<long long>(micros));
  return text;
}

// A serial line whose reads and writes go to the trace as well.
class TracingSerialLine final : public platform::SerialLine {
 public:
  TracingSerialLine(std::unique_ptr<platform::SerialLine> inner, std::shared_ptr<TrafficTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {
    trace_->Note("open " + inner_->Path());
  }
  ~TracingSerialLine() override { trace_->Note("close " + inner_->Path()); }

  platform::ConfigureResult Configure(const platform::LineSettings& s) override {
    // The parity enum's value indexes one letter of the string, which holds only for values 0 to
    // 4.
    const char parity = "NOEMS"[static_cast<int>(s.parity)];
    trace_->Note("line " + std::to_string(s.baud_rate) + " " + std::to_string(s.data_bits) + parity +
                 std::to_string(s.stop_bits));
    return inner_->Configure(s);
  }
  platform::IoResult Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    const platform::IoResult result = inner_->Read(buffer, timeout);
    // Only bytes that were actually read are traced, and none after a failed or timed-out read.
    if (result.count > 0) trace_->Received(buffer.data(), result.count);
    return result;
  }
  platform::IoResult Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds timeout) override {
    const platform::IoResult result = inner_->Write(bytes, timeout);
    // Only the count the line reports as written is traced, not the whole request.
    if (result.count > 0) trace_->Sent(bytes.data(), result.count);
    return result;
  }
  bool PurgeInput() override { return inner_->PurgeInput(); }
  bool PurgeOutput() override { return inner_->PurgeOutput(); }
  bool Query(platform::LineStatus& status) override { return inner_->Query(status); }
  void Cancel() override { inner_->Cancel(); }
  void ResetCancel() override { inner_->ResetCancel(); }
  const std::string& Path() const override { return inner_->Path(); }

 private:
  std::unique_ptr<platform::SerialLine> inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

}  // namespace

// Truncates an existing file. If the file cannot be opened, the stream stays failed and every
// later write to it does nothing.
TrafficTrace::TrafficTrace(const std::string& path) : out_(path, std::ios::trunc) {
  if (out_) out_ << "# ovitra-cli traffic trace, format 1: time, > sent or < received, hex bytes, |text|\n";
}

void TrafficTrace::Note(const std::string& text) {
  const std::lock_guard lock(mutex_);
  // endl flushes after each line, so the file holds every completed line even if the process ends
  // abruptly.
  out_ << Timestamp() << " # " << text << std::endl;
}

void TrafficTrace::Sent(const std::uint8_t* bytes, std::size_t count) {
  const std::lock_guard lock(mutex_);
  // One character per byte: '*' marks a byte to hide in Line, a space a byte to show.
  std::string masked(count, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    // GS starts a command frame, so the mnemonic collected so far is discarded and any value
    // masking stops.
    if (b == kGs) {
      command_.clear();
      masking_sent_ = false;
      continue;
    }
    // CR ends a command. Only a non-empty mnemonic decides whether the reply is masked, so the
    // leading CR of a CR GS TEXT CR frame changes nothing. For example "CR GS PR10=abc CR" masks
    // abc, and its final CR arms masking for the reply.
    if (b == kCr) {
      if (!command_.empty()) {
        mask_reply_ = IsSecretCommand(command_);
        masking_reply_ = false;
      }
      command_.clear();
      masking_sent_ = false;
      continue;
    }
    if (masking_sent_) {
      masked[i] = '*';
      continue;
    }
    // Other control bytes (the USB command byte 07) are not part of the mnemonic.
    if (b < 0x20) continue;
    command_ += static_cast<char>(b);
    // The '=' itself stays visible; only the bytes after it are hidden. Because the state lives in
    // the object, a command split over several writes is still masked.
    if (b == '=' && IsSecretCommand(command_)) masking_sent_ = true;
  }
  Line('>', bytes, count, masked);
}

void TrafficTrace::Received(const std::uint8_t* bytes, std::size_t count) {
  const std::lock_guard lock(mutex_);
  std::string masked(count, ' ');
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t b = bytes[i];
    // Each CR ends a reply and clears both flags. A reply such as "PR10=xyz" followed by CR is
    // traced as "PR10=***".
    if (b == kCr) {
      // The reply ends; the next one belongs to another command.
      if (masking_reply_ || mask_reply_) mask_reply_ = masking_reply_ = false;
      continue;
    }
    if (masking_reply_) {
      masked[i] = '*';
    } else if (mask_reply_ && b == '=') {
      masking_reply_ = true;
    }
  }
  Line('<', bytes, count, masked);
}

void TrafficTrace::Line(char direction, const std::uint8_t* bytes, std::size_t count, const std::string& masked) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  std::string text;
  // Each byte gives two hex digits and either its character or <n> for bytes outside 32-126. A
  // masked byte gives "**" and "*" instead.
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) hex += ' ';
    if (masked[i] == '*') {
      hex += "**";
      text += '*';
      continue;
    }
    hex += kHex[bytes[i] >> 4];
    hex += kHex[bytes[i] & 0xF];
    if (bytes[i] >= 32 && bytes[i] <= 126) {
      text += static_cast<char>(bytes[i]);
    } else {
      text += "<" + std::to_string(bytes[i]) + ">";
    }
  }
  out_ << Timestamp() << ' ' << direction << ' ' << hex << " |" << text << '|' << std::endl;
}

namespace {

class TracingKeyboardDevice final : public KeyboardDevice {
 public:
  TracingKeyboardDevice(std::unique_ptr<KeyboardDevice> inner, std::shared_ptr<TrafficTrace> trace)
      : inner_(std::move(inner)), trace_(std::move(trace)) {
    trace_->Note("open the keyboard-wedge device");
  }
  ~TracingKeyboardDevice() override { trace_->Note("close the keyboard-wedge device"); }
  bool Write(std::string_view bytes) override {
    const bool written = inner_->Write(bytes);
    if (written) trace_->Sent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return written;
  }

 private:
  std::unique_ptr<KeyboardDevice> inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

// Turns pairs of hex digits into bytes, e.g. "070D" gives bytes 0x07 and 0x0D. An odd final digit
// is dropped. Any pair that is not hex makes the whole input come back unchanged, so it is traced
// as text.
std::string BytesOfHex(std::string_view hex) {
  std::string bytes;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int high = digit(hex[i]);
    const int low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return std::string(hex);  // not hex: as it is
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace

std::unique_ptr<KeyboardDevice> TracingKeyboardDriver::Open() {
  std::unique_ptr<KeyboardDevice> device = inner_.Open();
  // Without a trace the device is returned unwrapped; a failed open is only noted, never wrapped.
  if (trace_ == nullptr) return device;
  if (device == nullptr) {
    trace_->Note("cannot open the keyboard-wedge device");
    return device;
  }
  return std::make_unique<TracingKeyboardDevice>(std::move(device), trace_);
}

std::string TracingKeystrokes::TakeTyped() {
  std::string typed = inner_->TakeTyped();
  // Keystrokes typed by the reader are traced as received bytes, the way a serial reply would be.
  if (trace_ != nullptr && !typed.empty())
    trace_->Received(reinterpret_cast<const std::uint8_t*>(typed.data()), typed.size());
  return typed;
}

std::string TracingUsbTransport::Send(std::string_view hex_command) {
  if (trace_ != nullptr) {
    // The hex command is traced as the bytes it stands for, so the mnemonic and masking rules see
    // the same bytes as on a serial line. It is traced before sending, even if the send then
    // fails.
    const std::string bytes = BytesOfHex(hex_command);
    trace_->Sent(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  std::string reply = inner_.Send(hex_command);
  if (trace_ != nullptr && !reply.empty())
    trace_->Received(reinterpret_cast<const std::uint8_t*>(reply.data()), reply.size());
  return reply;
}

platform::OpenResult TracingSerialPortOpener::Open(const std::string& path) {
  platform::OpenResult result = inner_.Open(path);
  if (trace_ == nullptr) return result;
  if (result.line == nullptr) {
    trace_->Note("cannot open " + path + ": " + result.detail);
    return result;
  }
  // The wrapper takes ownership of the opened line, and the caller gets the same result with only
  // the line replaced.
  result.line = std::make_unique<TracingSerialLine>(std::move(result.line), trace_);
  return result;
}

}  // namespace ovitra::cli
