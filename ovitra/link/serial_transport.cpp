/*
 * Moves commands and replies over an RS232 port: it opens and configures the port from the
 * settings, writes each command, and gathers the reply either with fixed checks and resends or, in
 * fast exchange, as bytes arrive. Exchange purges and writes, then hands off to Collect or
 * CollectFast; a reset command goes to Restart instead, which reopens the port. unanswered_write_
 * carries state from one exchange to the next: a write with wait 0 sets it, so the next fast
 * exchange drops a late OK. Every byte written or read is passed to the environment's observer.
 */
#include "ovitra/link/serial_transport.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "ovitra/link/exchange.h"
#include "ovitra/link/reply_rules.h"

namespace ovitra {
namespace {

using std::chrono::milliseconds;

constexpr int kLastResend = 15;  // resends 0 to 15: a command goes out at most 17 times
// Sent again and again by Restart in fast exchange; an answer that is complete up to a CR ends the
// wait.
constexpr std::string_view kVersionProbe = "\r\x1dVR\r";

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Write time-out of the serial port: 200 ms per byte plus 500 ms.
milliseconds WriteTimeout(std::size_t size) {
  // A 10-byte command gets 200 * 10 + 500 = 2500 ms.
  return milliseconds(200 * static_cast<long>(size) + 500);
}

// The error text of the first line errors reported during an exchange.
std::string LineErrorText(const platform::LineStatus& errors) {
  // Only one text is reported; a framing error wins over a parity error, and any other error gets
  // the general text.
  if (errors.framing_error) return "Frame error";
  if (errors.parity_error) return "Parity error";
  return "Com error detected";
}

// The text of a port that opened but could not be set up.
std::string ConfigureErrorText(platform::ConfigureResult result) {
  // kOk never reaches here, because the caller calls this only on a failure; it falls through to
  // the SetCommState text together with kSetStateFailed.
  switch (result) {
    case platform::ConfigureResult::kGetStateFailed: return "Can't GetCommState";
    case platform::ConfigureResult::kSetTimeoutsFailed: return "Can't SetCommTimeouts";
    case platform::ConfigureResult::kSetQueuesFailed: return "Can't SetupComm";
    case platform::ConfigureResult::kSetStateFailed:
    case platform::ConfigureResult::kOk: break;
  }
  return "Can't SetCommState";
}

}  // namespace

bool ContainsResetCommand(std::string_view command) {
  std::string lower(command);
  // The command is lowered into a copy, so "RS\r", "rs\r" and "Rs\r" all match, anywhere in the
  // command.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("rs\r") != std::string::npos;
}

std::unique_ptr<platform::SerialLine> OpenSettingsSerialLine(const LinkEnvironment& environment, std::string& error) {
  const CommunicationSettings& settings = environment.settings;
  if (settings.serial_port == 0) {
    error = "No serial port established";
    return nullptr;
  }
  // The port numbering's path for the port is used when it has one; otherwise the plain COM name
  // of the number.
  const std::string path =
      environment.port_numbers.PathFor(settings.serial_port).value_or(platform::ComName(settings.serial_port));
  platform::OpenResult opened = environment.services.serial.Open(path);
  if (opened.line == nullptr) {
    error = "Can't open serial port " + path;
    return nullptr;
  }
  const auto line_settings = LineSettingsOf(settings);
  const platform::ConfigureResult configured =
      line_settings ? opened.line->Configure(*line_settings) : platform::ConfigureResult::kSetStateFailed;
  if (configured != platform::ConfigureResult::kOk) {
    error = ConfigureErrorText(configured);
    return nullptr;
  }
  return std::move(opened.line);
}

bool SerialTransport::Write(std::string_view command) {
  const bool written = line_->Write(Bytes(command), WriteTimeout(command.size())).status == platform::IoStatus::kOk;
  // The observer sees the command only when the whole write succeeded.
  if (written) environment_.Sent(command);
  return written;
}

bool SerialTransport::TakeQueued(std::size_t queued, std::string& reply) {
  // Reads no more than the room left below kMaxSerialRead; the inner min keeps the subtraction
  // from wrapping when the reply is already at or past the cap. When there is no room, nothing is
  // read and the result still counts as a success.
  std::vector<std::uint8_t> buffer(std::min(queued, kMaxSerialRead - std::min(reply.size(), kMaxSerialRead)));
  if (buffer.empty()) return true;
  const platform::IoResult read = line_->Read(buffer, milliseconds(0));
  if (read.status == platform::IoStatus::kFailed) return false;
  std::string taken;
  // A zero byte is turned into 0x01 before it reaches the observer or the reply.
  for (std::size_t i = 0; i < read.count; ++i) taken += static_cast<char>(buffer[i] == 0 ? 0x01 : buffer[i]);
  environment_.Received(taken);
  reply += taken;
  return true;
}

void SerialTransport::Exchange(const ExchangeRequest& request, std::string& reply, std::string& error) {
  // A null line (for example after a failed reopen in Restart) is reported the same way as a
  // failed purge, before anything is written.
  if (line_ == nullptr || !line_->PurgeInput()) {
    error = "Can't PurgeComm";
    return;
  }
  if (!Write(request.command)) {
    error = "Can't WriteFile";
    return;
  }
  if (ContainsResetCommand(request.command)) {
    // The reader restarts and answers nothing; the port is opened afresh.
    reply = kNothingReturned;
    unanswered_write_ = false;
    Restart();
    return;
  }
  reply.clear();
  // Wait 0 sends without reading anything; the flag lets the next fast exchange remove the "OK"
  // the reader may still send.
  if (request.wait_ms == 0) {
    unanswered_write_ = true;
    return;
  }
  if (environment_.Fast()) {
    CollectFast(request, reply, error);
  } else {
    Collect(request, reply, error);
  }
  unanswered_write_ = false;
}

void SerialTransport::Restart() {
  line_.reset();
  Clock& clock = environment_.clock();
  std::string ignored;
  // The reopen error is ignored; if it fails, line_ stays null and the next Exchange reports
  // "Can't PurgeComm".
  if (!environment_.Fast()) {
    clock.Sleep(kResetPause);
    line_ = OpenSettingsSerialLine(environment_, ignored);
    return;
  }
  // Instead of the whole pause: the reader is back once it tells its version again.
  const auto deadline = clock.Now() + kResetPause;
  line_ = OpenSettingsSerialLine(environment_, ignored);
  if (line_ == nullptr) {
    // When the first reopen fails, the fast path falls back to the full pause and one more try.
    clock.Sleep(kResetPause);
    line_ = OpenSettingsSerialLine(environment_, ignored);
    return;
  }
  while (clock.Now() < deadline) {
    std::string answer;
    if (!line_->PurgeInput() || !Write(kVersionProbe)) break;
    // Each probe waits at most one check interval and never past the deadline; a probe without a
    // CR-complete answer is sent again.
    const auto probe_end = std::min(deadline, clock.Now() + kSerialCheckInterval);
    while (clock.Now() < probe_end && !ReplyComplete(answer, "\r")) {
      platform::LineStatus status;
      if (!line_->Query(status)) break;
      if (status.queued_input > 0) {
        if (!TakeQueued(status.queued_input, answer)) break;
        continue;
      }
      clock.Sleep(kFastSerialPoll);
    }
    if (ReplyComplete(answer, "\r")) break;
  }
  // Clears the version answer and anything behind it, so the next command does not read it.
  line_->PurgeInput();
}

bool SerialTransport::SendAgain(int resends, std::string_view command, std::string& reply, std::string& error) {
  // Resend numbers 0 to 15 go out, so a silent reader gets 17 writes in all: the first and 16
  // resends.
  if (resends > kLastResend) {
    reply = kNothingReturned;
    return false;
  }
  line_->PurgeInput();
  if (!Write(command)) {
    reply = "Can't WriteFile";
    error = "Can't WriteFile";
    return false;
  }
  return true;
}

void SerialTransport::Collect(const ExchangeRequest& request, std::string& reply, std::string& error) {
  Clock& clock = environment_.clock();
  std::optional<platform::LineStatus> first_errors;
  const auto query = [&](platform::LineStatus& status) {
    // The sleep comes before each query, so every check lies one interval after the write or
    // resend before it.
    clock.Sleep(kSerialCheckInterval);
    if (!line_->Query(status)) {
      line_->PurgeInput();
      error = "Can't ClearCommError";
      return false;
    }
    // Only the first status that shows errors is kept; it decides the error text at the end.
    if (!first_errors && status.AnyError()) first_errors = status;
    return true;
  };

  platform::LineStatus status;
  if (!query(status)) return;
  for (int resends = 0;; ++resends) {
    if (status.queued_input > 0 && !TakeQueued(status.queued_input, reply)) break;
    // The reply is whatever the first check that found bytes brought. With a silent reader,
    // SendAgain(16) ends the loop with "Nothing returned" after 17 checks.
    if (!reply.empty() || !SendAgain(resends, request.command, reply, error)) break;
    if (!query(status)) return;
  }
  // A line error replaces the error text even when a reply arrived.
  if (first_errors) error = LineErrorText(*first_errors);
}

void SerialTransport::CollectFast(const ExchangeRequest& request, std::string& reply, std::string& error) {
  Clock& clock = environment_.clock();
  std::optional<platform::LineStatus> first_errors;
  // Dropping is tried only when the exchange before this one was an unanswered write.
  bool late_acknowledgement = unanswered_write_;
  bool read_failed = false;
  bool complete = false;
  // The Part's check interval is the resend timer; a reply that has begun may pause for
  // the command's own wait too.
  const milliseconds inside_reply = std::max(kSerialCheckInterval, milliseconds(request.wait_ms));
  int resends = 0;
  for (;; ++resends) {
    auto quiet_until = clock.Now() + kSerialCheckInterval;
    for (;;) {
      platform::LineStatus status;
      if (!line_->Query(status)) {
        line_->PurgeInput();
        error = "Can't ClearCommError";
        return;
      }
      if (!first_errors && status.AnyError()) first_errors = status;
      if (status.queued_input > 0) {
        if (!TakeQueued(status.queued_input, reply)) {
          read_failed = true;
          break;
        }
        // An "OK\r" that arrives split across chunks is matched once its last byte is in; the flag
        // then stops any later drop.
        if (late_acknowledgement && DropLateAcknowledgement(reply)) late_acknowledgement = false;
        complete = ReplyComplete(reply, request.terminator);
        if (complete || reply.size() >= kMaxSerialRead) break;
        // After a chunk that was all late OK, the reply is empty again, so only the check interval
        // is given before a resend.
        quiet_until = clock.Now() + (reply.empty() ? kSerialCheckInterval : inside_reply);
        continue;
      }
      if (clock.Now() >= quiet_until) break;
      clock.Sleep(kFastSerialPoll);
    }
    // Resends only when this attempt left the reply empty and no read failed.
    if (!reply.empty() || read_failed || !SendAgain(resends, request.command, reply, error)) break;
  }
  if (complete) {
    // What came behind the end belongs to no one: an answer to a resend, given twice.
    reply.erase(EndOfReply(reply, *request.terminator));
    if (resends > 0) DiscardLateAnswers();
  }
  if (first_errors) error = LineErrorText(*first_errors);
}

void SerialTransport::DiscardLateAnswers() {
  // The reader may still answer the other sends; the next command must not take that.
  Clock& clock = environment_.clock();
  auto quiet_until = clock.Now() + kSerialCheckInterval;
  // Every chunk that arrives is purged and starts a new quiet interval; the wait also ends at the
  // first failed query.
  while (clock.Now() < quiet_until) {
    platform::LineStatus status;
    if (!line_->Query(status)) return;
    if (status.queued_input > 0) {
      line_->PurgeInput();
      quiet_until = clock.Now() + kSerialCheckInterval;
    }
    clock.Sleep(kFastSerialPoll);
  }
}

std::optional<std::size_t> SerialTransport::QueuedInput() {
  platform::LineStatus status;
  // Nullopt when there is no port, as well as when the query fails.
  if (line_ == nullptr || !line_->Query(status)) return std::nullopt;
  return status.queued_input;
}

std::optional<std::string> SerialTransport::ReadQueued(std::size_t max) {
  std::string taken;
  // Reads at once with no wait, capped at kMaxSerialRead like the exchanges.
  if (line_ == nullptr || !TakeQueued(max, taken)) return std::nullopt;
  return taken;
}

void SerialTransport::DiscardInput() {
  if (line_ != nullptr) line_->PurgeInput();
}

}  // namespace ovitra
