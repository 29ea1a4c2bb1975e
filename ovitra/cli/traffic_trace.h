#pragma once

#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

#include "ovitra/ports/keyboard_driver.h"
#include "ovitra/ports/keystroke_source.h"
#include "ovitra/ports/serial_port_opener.h"
#include "ovitra/link/usb_transport.h"

namespace ovitra::cli {

// The traffic log of --trace: every byte sent to and received from a reader, one line per
// read or write, with the time and the direction:
//   2026-12-13T08:00:00.123456Z > 0d 1d 53 57 42 0d |<13><29>SWB<13>|
// ">" is sent to the reader, "<" received from it; the bytes in hexadecimal, then as text
// with bytes outside 32-126 as <n>. Lines beginning with "#" note opening, line settings
// and closing. A wedge reader's command is what goes to its keyboard device and its answer
// what it typed; a USB reader's command is logged as the bytes its hex text stands for.
// Password values (extended settings 10 and 18, in the command that writes
// one and in the reply to a command that names one) are masked: "**" and "*".
class TrafficTrace {
 public:
  explicit TrafficTrace(const std::string& path);
  bool IsOpen() const { return out_.is_open() && out_.good(); }

  void Note(const std::string& text);
  void Sent(const std::uint8_t* bytes, std::size_t count);
  void Received(const std::uint8_t* bytes, std::size_t count);

 private:
  void Line(char direction, const std::uint8_t* bytes, std::size_t count, const std::string& masked);

  std::mutex mutex_;
  std::ofstream out_;
  // Masking state: the command being sent since its GS, whether its value is masked,
  // and whether the reply to it is masked after its "=".
  std::string command_;
  bool masking_sent_ = false;
  bool mask_reply_ = false;
  bool masking_reply_ = false;
};

// Opens serial lines through another opener and logs their traffic when a trace is set.
class TracingSerialPortOpener final : public SerialPortOpener {
 public:
  explicit TracingSerialPortOpener(SerialPortOpener& inner) : inner_(inner) {}
  void SetTrace(std::shared_ptr<TrafficTrace> trace) { trace_ = std::move(trace); }
  platform::OpenResult Open(const std::string& path) override;

 private:
  SerialPortOpener& inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

// The keyboard-wedge device: each command written is logged as sent.
class TracingKeyboardDriver final : public KeyboardDriver {
 public:
  explicit TracingKeyboardDriver(KeyboardDriver& inner) : inner_(inner) {}
  void SetTrace(std::shared_ptr<TrafficTrace> trace) { trace_ = std::move(trace); }
  std::unique_ptr<KeyboardDevice> Open() override;

 private:
  KeyboardDriver& inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

// What a wedge or USB keyboard reader typed, logged as received.
class TracingKeystrokes final : public KeystrokeSource {
 public:
  explicit TracingKeystrokes(KeystrokeSource* inner) : inner_(inner) {}
  void SetTrace(std::shared_ptr<TrafficTrace> trace) { trace_ = std::move(trace); }
  void SetInner(KeystrokeSource* inner) { inner_ = inner; }
  std::string TakeTyped() override;
  void BeginCollecting() override { inner_->BeginCollecting(); }
  void EndCollecting() override { inner_->EndCollecting(); }

 private:
  KeystrokeSource* inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

// The USB reader: the bytes of each hex command sent, and the reply.
class TracingUsbTransport final : public UsbTransport {
 public:
  explicit TracingUsbTransport(UsbTransport& inner) : inner_(inner) {}
  void SetTrace(std::shared_ptr<TrafficTrace> trace) { trace_ = std::move(trace); }
  bool EnsureConnected() override { return inner_.EnsureConnected(); }
  std::string Send(std::string_view hex_command) override;

 private:
  UsbTransport& inner_;
  std::shared_ptr<TrafficTrace> trace_;
};

}  // namespace ovitra::cli
