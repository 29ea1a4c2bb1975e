#include "ovitra/link/usb_bridge.h"

#include <algorithm>

namespace ovitra {
namespace {

// The bridge the library's notification reaches; the callback carries no context.
std::atomic<UsbBridge*> g_notified_bridge{nullptr};

void DRAVIK_CALL UsbConnectionChanged(int state) {
  if (UsbBridge* bridge = g_notified_bridge.load()) bridge->ConnectionChanged(state);
}

bool IsUpperHexOrCr(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '\r';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A reply of upper-case hex digits (and CR) decoded two at a time up to the first zero
// byte; anything else (a typed answer, lowercase hex) unchanged.
std::string DecodeUsbReply(std::string_view returned) {
  if (!std::all_of(returned.begin(), returned.end(), IsUpperHexOrCr)) return std::string(returned);
  std::string decoded;
  for (std::size_t i = 0; i < returned.size(); i += 2) {
    // A piece converts as a number does: its leading hex digits, so a CR ends it.
    int value = 0;
    for (const char c : returned.substr(i, 2)) {
      const int digit = HexValue(c);
      if (digit < 0) break;
      value = value * 16 + digit;
    }
    if (value == 0) break;
    decoded += static_cast<char>(value);
  }
  return decoded;
}

}  // namespace

UsbBridge::UsbBridge(DravikExports exports) : exports_(exports) {}

UsbBridge::~UsbBridge() {
  UsbBridge* self = this;
  g_notified_bridge.compare_exchange_strong(self, nullptr);
}

bool UsbBridge::EnsureConnected() {
  const std::lock_guard lock(lock_);
  if (connected_) return true;
  if (exports_.OpenDevice("") == 0) {
    connected_ = true;
    g_notified_bridge.store(this);
    exports_.OnDeviceConnectionStateChanged(&UsbConnectionChanged);
  }
  return connected_;
}

std::string UsbBridge::Send(std::string_view hex_command) {
  if (!EnsureConnected()) return {};
  const std::lock_guard lock(lock_);
  const std::string command(hex_command);
  const char* returned = exports_.SendCommand(command.c_str());
  std::string reply = DecodeUsbReply(returned != nullptr ? returned : "");
  if (reply.size() > kReplyLimit) reply.resize(kReplyLimit);
  return reply;
}

void UsbBridge::ConnectionChanged(int state) {
  if (state != 0) return;
  if (closing_.test_and_set()) return;
  {
    const std::lock_guard lock(lock_);
    connected_ = false;
    exports_.CloseDevice();
    exports_.OnDeviceConnectionStateChanged(nullptr);
  }
  closing_.clear();
}

bool UsbBridge::Connected() const {
  const std::lock_guard lock(lock_);
  return connected_;
}

}  // namespace ovitra
