/*
 * Collects what a keyboard-mode reader types and builds the Wedge and USB KB transports on it.
 * TakePass drains the keystroke source, remapping keypad digits; CollectTyped either sleeps the
 * full wait and then takes passes 150 ms apart, or in fast mode polls every 5 ms with a moving
 * quiet deadline. Both transports report sent and received bytes to the environment's observer.
 */
#include "ovitra/link/keyboard_transports.h"

#include "ovitra/link/exchange.h"
#include "ovitra/link/reply_rules.h"

namespace ovitra {
namespace {

using std::chrono::milliseconds;

// Indexed by the typed digit: '1' becomes '7', '7' becomes '1', '3' becomes '9', while '0', '4',
// '5' and '6' stay.
constexpr std::string_view kKeypadRemap = "0789456123";

// One pass over the keyboard capture: the characters typed since the last.
std::string TakePass(const LinkEnvironment& environment) {
  std::string typed;
  // Without a keystroke source every pass is empty, so collection ends at the first pass.
  if (environment.services.keystrokes == nullptr) return typed;
  for (const char c : environment.services.keystrokes->TakeTyped()) {
    const auto code = static_cast<unsigned char>(c);
    typed += code >= 1 && code <= 127 ? RemapKeypadDigit(environment.settings, c) : c;
  }
  return typed;
}

void CollectTypedFast(const LinkEnvironment& environment, std::string& typed, std::uint32_t wait_ms,
                      std::optional<std::string_view> terminator) {
  Clock& clock = environment.clock();
  // The first deadline is the full wait; once characters arrive it moves to 150 ms after the
  // latest pass.
  auto quiet_until = clock.Now() + milliseconds(wait_ms);
  for (;;) {
    const std::string pass = TakePass(environment);
    if (!pass.empty()) {
      typed += pass;
      environment.Received(pass);
      if (ReplyComplete(typed, terminator)) {
        // Shortly after the end: anything typed right behind it belongs to the reply too.
        clock.Sleep(kFastKeystrokePoll);
        const std::string behind = TakePass(environment);
        environment.Received(behind);
        typed += behind;
        return;
      }
      quiet_until = clock.Now() + kKeystrokePass;
    }
    // Reached with no complete reply: stops once the quiet deadline passes.
    if (clock.Now() >= quiet_until) return;
    clock.Sleep(kFastKeystrokePoll);
  }
}

}  // namespace

char RemapKeypadDigit(const CommunicationSettings& settings, char c) {
  if (settings.telephone_keypad == 0 || c < '0' || c > '9') return c;
  return kKeypadRemap[static_cast<std::size_t>(c - '0')];
}

void CollectTyped(const LinkEnvironment& environment, std::string& reply, std::uint32_t wait_ms,
                  std::optional<std::string_view> terminator) {
  std::string typed;
  if (environment.Fast()) {
    CollectTypedFast(environment, typed, wait_ms, terminator);
  } else {
    // The default mode always spends the whole wait, then stops at the first empty pass, so a
    // pause longer than 150 ms inside a reply ends it.
    environment.clock().Sleep(milliseconds(wait_ms));
    for (;;) {
      const std::string pass = TakePass(environment);
      if (pass.empty()) break;
      environment.Received(pass);
      typed += pass;
      environment.clock().Sleep(kKeystrokePass);
    }
  }
  // The reply is appended to, not replaced: Wedge keeps whatever the caller passed in, while USB
  // KB clears it first.
  reply += typed;
}

void WedgeTransport::Exchange(const ExchangeRequest& request, std::string& reply, std::string& /*error*/) {
  // The error text is never set here, so a wedge exchange reports a transport failure only through
  // its reply.
  device_->Write(request.command);  // the outcome shows in the reply, as with a driver that takes every write
  environment_.Sent(request.command);
  CollectTyped(environment_, reply, request.wait_ms, request.terminator);
}

void UsbKbTransport::Exchange(const ExchangeRequest& request, std::string& reply, std::string& /*error*/) {
  reply.clear();
  // An empty command leaves an empty reply and no error.
  if (request.command.empty()) return;
  // The reader may type its answer while the command is still being sent.
  struct Collecting {
    KeystrokeSource* keys;
    explicit Collecting(KeystrokeSource* k) : keys(k) {
      if (keys != nullptr) keys->BeginCollecting();
    }
    ~Collecting() {
      if (keys != nullptr) keys->EndCollecting();
    }
  } collecting(environment_.services.keystrokes);
  // Commands longer than 4095 characters are cut to that length.
  const std::string_view command = request.command.substr(0, kMaxSerialRead);
  environment_.Sent(command);
  if (environment_.services.usb != nullptr) reply = environment_.services.usb->Send(command);
  if (!reply.empty()) environment_.Received(reply);
  // Typed keys are collected only when the library gave nothing or there is no USB service.
  if (reply.empty()) CollectTyped(environment_, reply, request.wait_ms, request.terminator);
}

}  // namespace ovitra
