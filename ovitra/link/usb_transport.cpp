/*
 * Sends one fixed command, then reports the transport's open state instead of the reply.
 */
#include "ovitra/link/usb_transport.h"

namespace ovitra {

bool UsbResetKeyboard(UsbTransport* usb) {
  if (usb == nullptr) return false;
  usb->Send("074D5352303230300D");
  return usb->EnsureConnected();
}

}  // namespace ovitra
