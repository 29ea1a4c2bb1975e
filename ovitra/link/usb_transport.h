#pragma once

#include <string>
#include <string_view>

namespace ovitra {

// The USB KB transport: a reader reached through the card reader library, which
// takes commands as hexadecimal text. The application holds one when the library is
// there; without one the USB KB interface behaves as with no USB device attached.
class UsbTransport {
 public:
  virtual ~UsbTransport() = default;
  // True when the USB device is open (opening it on first need).
  virtual bool EnsureConnected() = 0;
  // Sends a hexadecimal command text and returns the decoded reply; empty when
  // nothing could be exchanged.
  virtual std::string Send(std::string_view hex_command) = 0;
};

}  // namespace ovitra

namespace ovitra {

// Resets the USB reader's keyboard interface (the command MSR0200); the reply is not
// examined. True when the USB device is open afterwards; false without a transport.
bool UsbResetKeyboard(UsbTransport* usb);

}  // namespace ovitra
