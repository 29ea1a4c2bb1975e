#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>

#include "dravik/connections/hid_bus.h"

namespace dravik {

// Real HID devices through hidapi (hidraw backend).
//
// hidapi does not make hid_init, hid_enumerate, hid_open_path and hid_close safe to call
// at the same time, so this bus serialises them; transfers on an open device run freely.
class HidapiBus final : public HidBus {
public:
  // udev sets a new device node's permissions a moment after it appears: an open that
  // fails this soon after the device was first listed is retried until then.
  static constexpr std::chrono::milliseconds kSettleTime{2000};
  static constexpr std::chrono::milliseconds kOpenRetryPause{100};

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<HidDevice> Open(const std::string& path) override;

  // Serialises the hidapi calls that are not thread-safe (also the close of a device).
  std::mutex& ApiMutex() { return mutex_; }

private:
  bool EnsureInitialised();  // mutex_ held

  std::mutex mutex_;
  bool initialised_ = false;
  std::map<std::string, std::chrono::steady_clock::time_point> first_seen_;
};

// True when a HID report descriptor declares report IDs (its reports are numbered).
bool DescriptorUsesReportIds(std::span<const std::uint8_t> descriptor);

}  // namespace dravik
