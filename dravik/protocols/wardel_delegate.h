#pragma once

#include <cstddef>
#include <cstdint>

namespace dravik {

class Wardel;

// Where a device object reports what its reader did. Called on the connection's reader
// thread (card data, notifications, loss of the device) or on the thread that opened,
// closed or sent (device state, responses).
class Wardel_Delegate {
public:
  virtual void ReportError(Wardel* device, int code, const char* text) = 0;
  // 1 connected, 0 not connected.
  virtual void ReportDeviceState(Wardel* device, int state) = 0;
  // 0 no card data, 1 card data ready, 2 the last card report failed to parse.
  virtual void ReportCardDataState(Wardel* device, int state) = 0;
  // One complete notification.
  virtual void ReportNotification(Wardel* device, std::uint16_t id, const std::uint8_t* data,
                                  std::size_t length) = 0;
  virtual void ReportResponse(const char* text) = 0;

protected:
  // Receivers are deleted through their own type, never through this interface.
  ~Wardel_Delegate() = default;
};

}  // namespace dravik
