#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "dravik/connections/connection.h"
#include "dravik/connections/hid_bus.h"

namespace dravik {

struct HidConnectionTiming {
  std::chrono::milliseconds presence_interval{3000};
  // How long one blocking input read may wait; a close wakes it at once (HidDevice::WakeReader).
  std::chrono::milliseconds read_poll{100};
  std::chrono::milliseconds feature_retry_pause{10};
};

// A reader on USB HID: commands as feature reports, unsolicited input reports read by
// a reader thread, loss of the device noticed by that thread or by a presence thread.
class HIDConnection : public iConnection {
public:
  using Timing = HidConnectionTiming;

  // Feature reads are tried this often before a failure is reported.
  static constexpr int kFeatureReadAttempts = 5;
  // Error codes of the loss of the device: the pending read failed, the presence check failed.
  static constexpr int kOperationAborted = 995;
  static constexpr int kDeviceNotConnected = 1167;

  explicit HIDConnection(HidBus& bus) : HIDConnection(bus, Timing{}) {}
  HIDConnection(HidBus& bus, Timing timing) : bus_(bus), timing_(timing) {}
  ~HIDConnection() override;

  // Opens the device interface at device_path and starts both threads; path_text becomes
  // the connection's path. False when the device cannot be opened.
  bool Open(const std::string& device_path, std::string path_text);

  // Walks the present HID interfaces: callback(entry text "HID://" + path, description or
  // null); a true result stops the walk.
  using EnumerationCallback = std::function<bool(const std::string& entry, const DeviceDescription* description)>;
  static void Enumerate(HidBus& bus, const EnumerationCallback& callback);
  // "HID://" followed by a serial number or an interface path; none for other texts and
  // for devices that are not present or cannot be opened.
  static std::unique_ptr<HIDConnection> OpenByText(HidBus& bus, std::string_view text, Timing timing = {});

  bool Configure(const std::map<int, int>& settings) override;
  bool ReadUsageValue(unsigned usage, unsigned long& value, const std::uint8_t* report,
                      std::size_t report_length) override;
  bool ReadUsageValueArray(unsigned usage, std::uint8_t* buffer, std::size_t& length, const std::uint8_t* report,
                           std::size_t report_length) override;
  void Close() override;
  int Write(const std::uint8_t* data, std::size_t length, int mode) override;
  int Read(std::uint8_t* buffer, std::size_t& length) override;
  int QueryInputBuffers(DeviceDescription& description) override;

  // Raises the disconnection callback for the codes of a lost device (995, 1167).
  void ReportIoError(int code);

  std::size_t FeatureReportLength() const { return lengths_.feature; }
  std::size_t InputReportLength() const { return lengths_.input; }

private:
  void ReaderLoop();
  void PresenceLoop();

  HidBus& bus_;
  const Timing timing_;
  std::unique_ptr<HidDevice> device_;
  HidReportLengths lengths_{65, 128};
  int usage_page_ = 0;
  int link_collection_ = 0;
  int report_type_ = 2;

  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;  // guarded by stop_mutex_
  std::thread reader_;
  std::thread presence_;
};

}  // namespace dravik
