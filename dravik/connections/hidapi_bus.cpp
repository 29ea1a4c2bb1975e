#include "dravik/connections/hidapi_bus.h"
#include "dravik/connections/system_hid_bus.h"

#include <fcntl.h>
#include <hidapi.h>
#include <linux/hidraw.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cwchar>
#include <thread>
#include <vector>

namespace dravik {
namespace {

std::string Narrow(const wchar_t* text) {
  std::string narrow;
  if (text == nullptr) return narrow;
  for (; *text != L'\0'; ++text) narrow.push_back(*text < 256 ? static_cast<char>(*text) : '?');
  return narrow;
}

// Whether the device at a hidraw node numbers its reports; true when the descriptor cannot
// be read, so that reports are passed on unchanged rather than shifted.
bool NumbersItsReports(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  bool numbered = true;
  int size = 0;
  if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) == 0 && size > 0 && size <= HID_MAX_DESCRIPTOR_SIZE) {
    hidraw_report_descriptor descriptor{};
    descriptor.size = static_cast<__u32>(size);
    if (::ioctl(fd, HIDIOCGRDESC, &descriptor) == 0)
      numbered = DescriptorUsesReportIds({descriptor.value, static_cast<std::size_t>(size)});
  }
  ::close(fd);
  return numbered;
}

class HidapiDevice final : public HidDevice {
public:
  HidapiDevice(HidapiBus& bus, hid_device* handle, std::string path, bool numbered)
      : bus_(bus), handle_(handle), path_(std::move(path)), numbered_(numbered) {
    struct stat info {};
    if (::stat(path_.c_str(), &info) == 0) node_ = info.st_rdev;
    // Input reports come through a descriptor of our own on the same node (hidraw gives every
    // open file each report), so that a read can wait on it and on the wake-up at once;
    // hidapi's own read cannot be interrupted.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ >= 0) input_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  }

  ~HidapiDevice() override {
    if (input_ >= 0) ::close(input_);
    if (wake_ >= 0) ::close(wake_);
    const std::lock_guard lock(bus_.ApiMutex());
    hid_close(handle_);
  }

  // hidapi 0.13 reads no report lengths from the descriptor.
  std::optional<HidReportLengths> ReportLengths() override { return std::nullopt; }

  int SendFeatureReport(std::span<const std::uint8_t> report) override {
    return hid_send_feature_report(handle_, report.data(), report.size());
  }

  int GetFeatureReport(std::span<std::uint8_t> buffer) override {
    return hid_get_feature_report(handle_, buffer.data(), buffer.size());
  }

  int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    if (buffer.size() < 2) return kHidReadFailed;
    if (woken_) return kHidReadTimedOut;
    // The node leaves the report ID out for devices without numbered reports; the device
    // classes expect it in byte 0 in every case.
    const std::size_t offset = numbered_ ? 0 : 1;
    int count = 0;
    if (input_ < 0) {
      count = hid_read_timeout(handle_, buffer.data() + offset, buffer.size() - offset, static_cast<int>(timeout.count()));
      if (count < 0) return kHidDeviceGone;
    } else {
      pollfd waits[2] = {{input_, POLLIN, 0}, {wake_, POLLIN, 0}};
      const int ready = ::poll(waits, 2, static_cast<int>(timeout.count()));
      if (ready < 0) return errno == EINTR ? kHidReadTimedOut : kHidReadFailed;
      if (woken_ || (waits[1].revents & POLLIN) != 0) return kHidReadTimedOut;
      if ((waits[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return kHidDeviceGone;
      if ((waits[0].revents & POLLIN) == 0) return kHidReadTimedOut;
      const ssize_t read = ::read(input_, buffer.data() + offset, buffer.size() - offset);
      if (read < 0) return errno == EAGAIN || errno == EINTR ? kHidReadTimedOut : kHidDeviceGone;
      count = static_cast<int>(read);
    }
    if (count == 0) return kHidReadTimedOut;
    if (!numbered_) buffer[0] = 0;
    return count + static_cast<int>(offset);
  }

  void WakeReader() override {
    woken_ = true;
    if (wake_ >= 0) {
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(wake_, &one, sizeof one);
    }
  }

  // hidapi caches the device strings, so asking for one proves nothing; the device node
  // disappears (or is reused for another device) when the reader is unplugged.
  bool IsPresent() override {
    struct stat info {};
    return ::stat(path_.c_str(), &info) == 0 && info.st_rdev == node_;
  }

private:
  HidapiBus& bus_;
  hid_device* handle_;
  std::string path_;
  bool numbered_;
  dev_t node_ = 0;
  int input_ = -1;  // the node opened for input reports; -1: hidapi reads them (a close then waits out one read)
  int wake_ = -1;   // eventfd that WakeReader signals
  std::atomic<bool> woken_ = false;
};

}  // namespace

bool DescriptorUsesReportIds(std::span<const std::uint8_t> descriptor) {
  for (std::size_t i = 0; i < descriptor.size();) {
    const std::uint8_t prefix = descriptor[i];
    if (prefix == 0xFE) {  // long item: size byte, tag byte, data
      if (i + 1 >= descriptor.size()) return false;
      i += 3 + descriptor[i + 1];
      continue;
    }
    if ((prefix & 0xFC) == 0x84) return true;  // global item Report ID
    const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
    i += 1 + size;
  }
  return false;
}

bool HidapiBus::EnsureInitialised() {
  if (!initialised_) initialised_ = hid_init() == 0;
  return initialised_;
}

std::vector<HidDeviceInfo> HidapiBus::Enumerate() {
  const std::lock_guard lock(mutex_);
  std::vector<HidDeviceInfo> devices;
  if (!EnsureInitialised()) return devices;
  hid_device_info* list = hid_enumerate(0, 0);
  const auto now = std::chrono::steady_clock::now();
  std::map<std::string, std::chrono::steady_clock::time_point> seen;
  for (const hid_device_info* info = list; info != nullptr; info = info->next) {
    HidDeviceInfo device;
    device.path = info->path != nullptr ? info->path : "";
    device.vendor_id = info->vendor_id;
    device.product_id = info->product_id;
    device.serial_number = Narrow(info->serial_number);
    if (info->product_string != nullptr) device.product_name = Narrow(info->product_string);
    const auto known = first_seen_.find(device.path);
    seen[device.path] = known != first_seen_.end() ? known->second : now;
    devices.push_back(std::move(device));
  }
  hid_free_enumeration(list);
  first_seen_ = std::move(seen);
  return devices;
}

std::unique_ptr<HidDevice> HidapiBus::Open(const std::string& path) {
  while (true) {
    std::optional<std::chrono::steady_clock::time_point> first_seen;
    {
      const std::lock_guard lock(mutex_);
      if (!EnsureInitialised()) return nullptr;
      if (hid_device* handle = hid_open_path(path.c_str())) {
        return std::make_unique<HidapiDevice>(*this, handle, path, NumbersItsReports(path));
      }
      if (const auto known = first_seen_.find(path); known != first_seen_.end()) first_seen = known->second;
    }
    if (!first_seen || std::chrono::steady_clock::now() - *first_seen > kSettleTime) return nullptr;
    std::this_thread::sleep_for(kOpenRetryPause);
  }
}

HidBus& DeviceHidBus() {
  static HidapiBus hidapi;
  return hidapi;
}

}  // namespace dravik
