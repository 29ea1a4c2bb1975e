#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/cancel_token.h"
#include "ovitra/link/link_transport.h"
#include "ovitra/link/traffic_observer.h"

namespace ovitra {

class SerialTransport;
class UsbKbTransport;

// The connection to one reader: it owns the open transport of the interface the settings
// choose (the serial port or the keyboard-wedge device; USB KB needs nothing opened) and
// moves each command and its reply with that transport's waits, in the default timing or
// the fast exchange the settings choose. The application object holds one; the command
// set, upload, download, auto-detect and the terminal reach the reader only through it.
//
// One thread at a time may use a link (the one running the exchanges); only the cancel
// token may be set from elsewhere.
class ReaderLink {
 public:
  ReaderLink(const CommunicationSettings& settings, AppServices& services, platform::ComPortNumbering& port_numbers);
  ~ReaderLink();
  ReaderLink(const ReaderLink&) = delete;
  ReaderLink& operator=(const ReaderLink&) = delete;

  // Opens the port of the current interface; sets the error text on failure (the wedge
  // also shows "Keyboard port not open").
  void Open(std::string& error);
  // Closes the open serial port or keyboard device, if any.
  void Close();
  bool IsOpen() const;

  // Sends a command and collects the reply over the current interface. An empty error text
  // means the transport worked; a silent serial reader leaves the reply "Nothing returned".
  // In the default timing the terminator changes nothing; fast exchange ends a reply at it.
  // Once the cancel token asks to stop, only the commands of a safe ending (reset, keyboard
  // enable, USB keyboard reset) still go out; any other fails with kInterruptedMessage.
  void Exchange(std::string_view command, std::string& reply, std::string& error,
                std::optional<std::string_view> terminator, std::uint16_t wait_ms);
  // Appends what a keyboard reader types, with the timing of the current mode.
  void CollectKeystrokes(std::string& reply, std::uint32_t wait_ms);

  // Every chunk of bytes sent and received goes to the observer (null: none).
  void SetObserver(TrafficObserver* observer) { environment_.observer = observer; }
  // The token that stops a run of commands between two of them (null: never stopped).
  void SetCancelToken(const CancelToken* token) { cancel_ = token; }
  // True once the cancel token asked to stop.
  bool Interrupted() const { return cancel_ != nullptr && cancel_->Requested(); }

  // The terminal's polling of a serial reader: the input waiting (nullopt when there is no
  // serial port or the query failed), a read of at most `max` bytes of it (nullopt when it
  // failed; zero bytes come back as 0x01), and discarding it.
  std::optional<std::size_t> QueuedInput();
  std::optional<std::string> ReadQueued(std::size_t max);
  void DiscardInput();
  // Makes an already open line the serial port (a test's streaming line).
  void AdoptSerialLine(std::unique_ptr<platform::SerialLine> line);

 private:
  SerialTransport* OpenSerial() const;

  LinkEnvironment environment_;
  const CancelToken* cancel_ = nullptr;
  std::unique_ptr<LinkTransport> open_;  // the serial or wedge transport, while open
  std::uint8_t open_interface_ = 0;      // which of the two it is
  std::unique_ptr<UsbKbTransport> usb_;
};

// The error text of a command that was not sent because the run was asked to stop.
inline constexpr std::string_view kInterruptedMessage =
    "Interrupted: the command in progress was finished and no further command was sent.";

}  // namespace ovitra
