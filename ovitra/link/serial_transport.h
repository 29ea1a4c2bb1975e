#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ovitra/link/link_transport.h"
#include "platform/serial_line.h"

namespace ovitra {

// Opens the serial port of the settings exclusively and sets its line parameters; null
// with the error text set when that fails.
std::unique_ptr<platform::SerialLine> OpenSettingsSerialLine(const LinkEnvironment& environment, std::string& error);

// The RS232 transport: a serial port with the settings' line parameters.
//
// Default exchange: purge, write, then a check every 200 ms; the reply is whatever had
// arrived at the first check that found bytes, and a silent reader gets the command again
// at each check, 17 sends in all. A reset command closes the port, waits 1000 ms and
// opens it again.
//
// Fast exchange keeps those waits as upper bounds: it reads bytes as they arrive and
// ends the reply once it is complete (reply_rules.h), resends after 200 ms of silence,
// and after a reset asks the reader for its version until it answers, for at most the
// reset pause.
class SerialTransport final : public LinkTransport {
 public:
  SerialTransport(const LinkEnvironment& environment, std::unique_ptr<platform::SerialLine> line)
      : environment_(environment), line_(std::move(line)) {}

  bool IsOpen() const override { return line_ != nullptr; }
  void Exchange(const ExchangeRequest& request, std::string& reply, std::string& error) override;

  // For the terminal's polling: the input waiting (nullopt when the query failed), a read
  // of at most `max` bytes of it (nullopt when the read failed), and discarding it.
  std::optional<std::size_t> QueuedInput();
  std::optional<std::string> ReadQueued(std::size_t max);
  void DiscardInput();

 private:
  bool Write(std::string_view command);
  void Restart();
  // After an attempt that brought nothing: the command again, or "Nothing returned" after
  // the last resend. False when the exchange ends here.
  bool SendAgain(int resends, std::string_view command, std::string& reply, std::string& error);
  void Collect(const ExchangeRequest& request, std::string& reply, std::string& error);
  void CollectFast(const ExchangeRequest& request, std::string& reply, std::string& error);
  // Waits until the line has been quiet for a check interval, discarding what comes.
  void DiscardLateAnswers();
  // Takes what is queued into the reply; false when the read failed.
  bool TakeQueued(std::size_t queued, std::string& reply);

  const LinkEnvironment& environment_;
  std::unique_ptr<platform::SerialLine> line_;
  // The last command was a write that awaited no reply; its late "OK" may still come.
  bool unanswered_write_ = false;
};

// True when a command restarts the reader: it holds "RS\r" in any letter case.
bool ContainsResetCommand(std::string_view command);

}  // namespace ovitra
