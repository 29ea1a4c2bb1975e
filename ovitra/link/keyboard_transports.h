#pragma once

#include <memory>
#include <string>

#include "ovitra/ports/keyboard_driver.h"
#include "ovitra/link/link_transport.h"

namespace ovitra {

// Appends what a keyboard reader types. Default: waits wait_ms, then takes the typed
// characters in passes 150 ms apart until a pass brings nothing new. Fast exchange looks
// every few milliseconds instead: for at most wait_ms until the first characters, then
// until the reply is complete (one more look after that) or a pass length goes by
// without a character.
void CollectTyped(const LinkEnvironment& environment, std::string& reply, std::uint32_t wait_ms,
                  std::optional<std::string_view> terminator = std::nullopt);

// A digit typed on a telephone keypad as the calculator keypad digit, when the telephone
// keypad flag is set; any other character unchanged.
char RemapKeypadDigit(const CommunicationSettings& settings, char c);

// The keyboard-wedge transport: each command is written whole to the keyboard device and
// the reply is what the reader types.
class WedgeTransport final : public LinkTransport {
 public:
  WedgeTransport(const LinkEnvironment& environment, std::unique_ptr<KeyboardDevice> device)
      : environment_(environment), device_(std::move(device)) {}
  bool IsOpen() const override { return true; }
  void Exchange(const ExchangeRequest& request, std::string& reply, std::string& error) override;

 private:
  const LinkEnvironment& environment_;
  std::unique_ptr<KeyboardDevice> device_;
};

// The USB KB transport: the command goes to the card reader library as hex text; when the
// library returns nothing, the reply is what the reader types. Nothing to open.
class UsbKbTransport final : public LinkTransport {
 public:
  explicit UsbKbTransport(const LinkEnvironment& environment) : environment_(environment) {}
  bool IsOpen() const override { return true; }
  void Exchange(const ExchangeRequest& request, std::string& reply, std::string& error) override;

 private:
  const LinkEnvironment& environment_;
};

}  // namespace ovitra
