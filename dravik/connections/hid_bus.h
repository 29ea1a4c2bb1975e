#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace dravik {

// One HID device interface as an enumeration finds it.
struct HidDeviceInfo {
  std::string path;
  std::uint16_t vendor_id = 0;
  std::uint16_t product_id = 0;
  std::string serial_number;
  std::optional<std::string> product_name;  // none when the product string could not be read
};

struct HidReportLengths {
  std::size_t feature = 0;  // including the report ID byte
  std::size_t input = 0;
};

// Results of ReadInputReport besides a byte count.
inline constexpr int kHidReadTimedOut = 0;
inline constexpr int kHidDeviceGone = -1;   // unplugged: the connection reports the loss
inline constexpr int kHidReadFailed = -2;   // any other failure: the reader stops silently

// An open HID device. Feature transfers run on the caller's thread while one reader
// thread reads input reports; implementations allow exactly that overlap.
class HidDevice {
public:
  virtual ~HidDevice() = default;

  // The report lengths from the report descriptor; none when the backend cannot tell.
  virtual std::optional<HidReportLengths> ReportLengths() = 0;
  // report[0] is the report ID. Bytes sent, or -1.
  virtual int SendFeatureReport(std::span<const std::uint8_t> report) = 0;
  // buffer[0] names the report ID on entry; on success the report (with its ID in byte 0)
  // fills the buffer. Bytes received, or -1.
  virtual int GetFeatureReport(std::span<std::uint8_t> buffer) = 0;
  // One input report with its report ID in byte 0 (0 for devices without numbered
  // reports). Waits at most timeout. Bytes read, kHidReadTimedOut, kHidDeviceGone or kHidReadFailed.
  virtual int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) = 0;
  // Makes a ReadInputReport waiting on another thread, and every later one, return
  // kHidReadTimedOut at once: the reader thread is woken to be stopped, not left to time out.
  virtual void WakeReader() = 0;
  // False once the device has gone away.
  virtual bool IsPresent() = 0;
  // The number of input buffers the system keeps for the device; none when unknown.
  virtual std::optional<int> InputBufferCount() { return std::nullopt; }
};

// Where HID devices come from: hidapi for real devices, a simulated bus for tests and demos.
class HidBus {
public:
  virtual ~HidBus() = default;
  virtual std::vector<HidDeviceInfo> Enumerate() = 0;
  // None when the device cannot be opened.
  virtual std::unique_ptr<HidDevice> Open(const std::string& path) = 0;
};

}  // namespace dravik
