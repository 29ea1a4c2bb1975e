/*
 * Opens and drives one HID reader. OpenByText turns a device text into an interface path. Open
 * starts a reader thread for input reports and a presence thread that polls the device. Close
 * stops both threads through stopping_ under stop_mutex_ before releasing the device. Commands go
 * out as zero-padded feature reports, replies come back through retried feature reads, and either
 * thread may report the device's loss.
 */
#include "dravik/connections/hid_connection.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace dravik {
namespace {

constexpr std::string_view kScheme = "HID://";
constexpr std::size_t kInputBufferSize = 4096;
// HID interface paths are at most this long, as the system reports them.
constexpr std::size_t kMaxPathLength = 259;

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  }
  return true;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithIgnoringCase(a, b); }

// A reader's keyboard collection is reached through its parent interface.
std::string InterfacePath(std::string path) {
  // Truncates to kMaxPathLength, then strips a trailing "\kbd" unless the path is only that
  // suffix: "X\kbd" becomes "X".
  if (path.size() > kMaxPathLength) path.resize(kMaxPathLength);
  constexpr std::string_view kKeyboardSuffix = "\\kbd";
  if (path.size() > kKeyboardSuffix.size() && path.ends_with(kKeyboardSuffix)) path.resize(path.size() - 4);
  return path;
}

}  // namespace

HIDConnection::~HIDConnection() { Close(); }

bool HIDConnection::Open(const std::string& device_path, std::string path_text) {
  // A second Open keeps the device and path already open.
  if (device_) return true;
  device_ = bus_.Open(device_path);
  if (!device_) return false;
  // Without report lengths from the descriptor, the sizes every supported reader fits in.
  if (const auto lengths = device_->ReportLengths(); lengths && lengths->feature > 0 && lengths->input > 0)
    lengths_ = *lengths;
  SetPath(std::move(path_text));
  {
    // Close leaves stopping_ true, so resetting it lets a closed connection be opened again; the
    // threads start last so that they see device_ and lengths_ already set.
    const std::lock_guard lock(stop_mutex_);
    stopping_ = false;
  }
  reader_ = std::thread(&HIDConnection::ReaderLoop, this);
  presence_ = std::thread(&HIDConnection::PresenceLoop, this);
  return true;
}

void HIDConnection::Enumerate(HidBus& bus, const EnumerationCallback& callback) {
  for (const HidDeviceInfo& info : bus.Enumerate()) {
    const std::string entry = std::string(kScheme) + InterfacePath(info.path);
    bool stop = false;
    if (info.product_name) {
      DeviceDescription description;
      description.kind = kKindUsbHid;
      description.product_id = info.product_id;
      description.vendor_id = info.vendor_id;
      // Product ID in the high 16 bits, vendor ID in the low: product 0x0002 with vendor 0x0001
      // gives 0x00020001.
      description.detail = static_cast<std::uint32_t>(info.product_id) << 16 | info.vendor_id;
      description.serial_number = info.serial_number;
      description.scheme = std::string(kScheme);
      description.product_name = *info.product_name;
      stop = callback(entry, &description);
    } else {
      stop = callback(entry, nullptr);
    }
    if (stop) return;
  }
}

std::unique_ptr<HIDConnection> HIDConnection::OpenByText(HidBus& bus, std::string_view text, Timing timing) {
  if (!StartsWithIgnoringCase(text, kScheme)) return nullptr;
  const std::string_view rest = text.substr(kScheme.size());
  auto connection = std::make_unique<HIDConnection>(bus, timing);
  // A rest starting with a letter or digit is a serial number, matched without regard to case
  // against the first enumerated interface; the connection's path is then that interface path, not
  // the text.
  if (!rest.empty() && std::isalnum(static_cast<unsigned char>(rest.front()))) {
    std::string found;
    Enumerate(bus, [&](const std::string& entry, const DeviceDescription* description) {
      if (description == nullptr || !EqualIgnoringCase(description->serial_number, rest)) return false;
      found = entry.substr(kScheme.size());
      return true;
    });
    if (found.empty() || !connection->Open(found, found)) return nullptr;
    return connection;
  }
  if (rest.empty() || !connection->Open(std::string(rest), std::string(text))) return nullptr;
  return connection;
}

bool HIDConnection::Configure(const std::map<int, int>& settings) {
  const auto page = settings.find(0);
  const auto collection = settings.find(1);
  const auto type = settings.find(2);
  // All three keys (0 page, 1 collection, 2 type) must be present, or else every value falls back
  // to its default.
  if (page == settings.end() || collection == settings.end() || type == settings.end()) {
    usage_page_ = 0;
    link_collection_ = 0;
    report_type_ = 2;
  } else {
    usage_page_ = page->second;
    link_collection_ = collection->second;
    report_type_ = type->second;
  }
  return true;
}

// hidapi hands out no parsed report descriptor (no value capabilities), so usage value
// queries are not supported on this backend; the device classes do not depend on them.
bool HIDConnection::ReadUsageValue(unsigned, unsigned long&, const std::uint8_t*, std::size_t) { return false; }

bool HIDConnection::ReadUsageValueArray(unsigned, std::uint8_t*, std::size_t& length, const std::uint8_t*,
                                        std::size_t) {
  length = 0;
  return false;
}

void HIDConnection::Close() {
  {
    const std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  // Both threads wake at once: the reader from its blocking read, the presence thread from its wait.
  if (device_) device_->WakeReader();
  // Both threads are joined before the device is released, since they use device_; a repeated
  // Close then only sets stopping_ again.
  if (reader_.joinable()) reader_.join();
  if (presence_.joinable()) presence_.join();
  device_.reset();
}

int HIDConnection::Write(const std::uint8_t* data, std::size_t length, int mode) {
  // Only mode 1 is accepted, with at most one feature report of data, zero-padded: 3 bytes with a
  // 65-byte feature length are followed by 62 zeros.
  if (mode != 1 || !device_ || data == nullptr || length == 0 || length > lengths_.feature) return kConnectionFailed;
  std::vector<std::uint8_t> report(lengths_.feature, 0);
  std::copy_n(data, length, report.begin());
  return device_->SendFeatureReport(report) < 0 ? kConnectionFailed : kConnectionOk;
}

int HIDConnection::Read(std::uint8_t* buffer, std::size_t& length) {
  if (!device_ || buffer == nullptr || length == 0) return kConnectionFailed;
  std::vector<std::uint8_t> report(lengths_.feature, 0);
  for (int attempt = 0; attempt < kFeatureReadAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(timing_.feature_retry_pause);
    std::fill(report.begin(), report.end(), 0);
    // buffer[0] carries the report ID to fetch; each attempt starts from zeros with that ID, and
    // every retry waits a pause first.
    report[0] = buffer[0];
    if (device_->GetFeatureReport(report) >= 0) {
      // Copies no more than the caller asked for: a length of 100 against a 65-byte report becomes
      // 65.
      length = std::min(length, report.size());
      std::copy_n(report.begin(), length, buffer);
      return kConnectionOk;
    }
  }
  return kConnectionFailed;
}

int HIDConnection::QueryInputBuffers(DeviceDescription& description) {
  if (description.kind != kKindUsbHid) return kConnectionMalformed;
  if (!device_) return kConnectionNoDevice;
  description.reserved = device_->InputBufferCount().value_or(0);
  return kConnectionFailed;
}

void HIDConnection::ReportIoError(int code) {
  if (code == kOperationAborted || code == kDeviceNotConnected) DeliverDisconnection();
}

void HIDConnection::ReaderLoop() {
  std::vector<std::uint8_t> buffer(kInputBufferSize);
  // One byte more than an input report, at least 2 and at most the buffer: the default input
  // length of 128 reads 129 bytes.
  const std::size_t read_length = std::min(kInputBufferSize, std::max(lengths_.input + 1, std::size_t{2}));
  while (true) {
    {
      const std::lock_guard lock(stop_mutex_);
      if (stopping_) return;
    }
    std::fill(buffer.begin(), buffer.end(), 0);
    const int count = device_->ReadInputReport(std::span(buffer).first(read_length), timing_.read_poll);
    // A timeout, including one forced by WakeReader, loops back to the stopping_ check.
    if (count == kHidReadTimedOut) continue;
    // A failure that arrives during Close is not reported as a lost device.
    if (count < 0) {
      const std::lock_guard lock(stop_mutex_);
      if (stopping_) return;
    }
    if (count == kHidDeviceGone) return ReportIoError(kOperationAborted);
    if (count < 0) return;  // a failure that is not the loss of the device ends the reader quietly
    const std::span<const std::uint8_t> report(buffer.data(), static_cast<std::size_t>(count));
    Append(report);
    DeliverReport(report.data(), report.size());
    Clear();
  }
}

void HIDConnection::PresenceLoop() {
  std::unique_lock lock(stop_mutex_);
  while (!stopping_) {
    // The wait returns true as soon as Close sets stopping_; after a full interval, the presence
    // check runs with the lock released so that Close is not held up.
    if (stop_signal_.wait_for(lock, timing_.presence_interval, [this] { return stopping_; })) return;
    lock.unlock();
    const bool present = device_->IsPresent();
    lock.lock();
    if (!present) {
      // A device found gone while stopping raises nothing; otherwise the loss is reported once and
      // the thread ends.
      if (stopping_) return;
      lock.unlock();
      ReportIoError(kDeviceNotConnected);
      return;
    }
  }
}

}  // namespace dravik
