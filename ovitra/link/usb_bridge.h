#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "dravik/include/dravik.h"
#include "ovitra/link/usb_transport.h"

namespace ovitra {

// The four functions of the card reader library that the USB transport calls. The
// programs link the library's own (linked_dravik.h); tests put fakes in their place.
struct DravikExports {
  int(DRAVIK_CALL* OpenDevice)(const char* device);
  void(DRAVIK_CALL* OnDeviceConnectionStateChanged)(DravikStateCallback callback);
  const char*(DRAVIK_CALL* SendCommand)(const char* command);
  int(DRAVIK_CALL* CloseDevice)(void);
};

// The USB KB transport over the card reader library: opens the library's current
// device on first need and closes it when the library reports a disconnection.
//
// One lock guards the connected flag and every library call. The library's
// connection-state notification arrives on a worker thread of its own; everything
// else runs on the caller's (user-interface) thread. The library's device is
// process-wide, and so is the notification: make one bridge per process.
class UsbBridge final : public UsbTransport {
 public:
  explicit UsbBridge(DravikExports exports);
  ~UsbBridge() override;
  UsbBridge(const UsbBridge&) = delete;
  UsbBridge& operator=(const UsbBridge&) = delete;

  // UsbEnsureConnected: true when the device is open, opening it (with the empty
  // device text) when it is not.
  bool EnsureConnected() override;
  // UsbSend: the library's reply, decoded from upper-case hex when it is that, else as
  // it came (a typed answer); at most kReplyLimit characters. Empty when the device
  // cannot be opened or nothing was exchanged.
  std::string Send(std::string_view hex_command) override;
  // UsbConnectionChanged, for the library's notification: a disconnection (state 0)
  // clears the flag, closes the device and unregisters, so the next Send reopens it.
  // Other states are left alone: the library also reports the open itself (state 1).
  void ConnectionChanged(int state);

  bool Connected() const;

  // The reply buffer holds 256 bytes with its terminating zero.
  static constexpr std::size_t kReplyLimit = 255;

 private:
  const DravikExports exports_;
  mutable std::mutex lock_;
  bool connected_ = false;
  // Set while a notification closes the device: a second notice of the same loss must
  // not wait for the lock, since the library's close waits for that notice to end.
  std::atomic_flag closing_;
};

}  // namespace ovitra
