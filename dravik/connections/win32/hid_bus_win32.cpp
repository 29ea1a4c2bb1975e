// Real HID devices on Windows: SetupDi lists the HID class's device interfaces, the HID
// class driver (HidD, HidP) answers for each, and input reports come from overlapped reads.
#include <windows.h>
#include <setupapi.h>
// MinGW's HID headers declare C functions without saying so to C++.
extern "C" {
#include <hidsdi.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "dravik/connections/hid_bus.h"
#include "dravik/connections/system_hid_bus.h"

namespace dravik {
namespace {

// Byte count handed to the HidD string queries. Describe's wide buffer has one wchar_t more than
// this, so the text always keeps a terminating zero.
constexpr DWORD kStringBufferBytes = 1024;

// The handle is overlapped so ReadInputReport can wait on an event with a timeout. Both share
// modes let other handles to the same interface stay open alongside it.
HANDLE OpenInterface(const std::string& path, DWORD access) {
  return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED, nullptr);
}

// A device string as 8-bit text: wide text whose first character is below 256 goes
// through the ANSI code page, anything else is taken byte for byte.
std::string DeviceString(const wchar_t* text) {
  if (text[0] == L'\0') return {};
  if (static_cast<unsigned>(text[0]) < 256) {
    // The first call measures the size, terminator included. A failed measure (0) still leaves a
    // one-byte buffer that holds only "\0", so the result is empty. The resize drops the
    // terminator.
    const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(static_cast<std::size_t>(std::max(size, 1)), '\0');
    WideCharToMultiByte(CP_ACP, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.resize(std::strlen(converted.c_str()));
    return converted;
  }
  // The wide buffer is read as narrow bytes. strnlen stops at kStringBufferBytes, the byte size
  // Describe passed to the query, even when no zero byte comes first.
  const auto* bytes = reinterpret_cast<const char*>(text);
  return std::string(bytes, strnlen(bytes, kStringBufferBytes));
}

class Win32HidDevice final : public HidDevice {
 public:
  // Manual-reset events: ReadFile resets the read's own when it starts; the wake-up stays set.
  explicit Win32HidDevice(HANDLE handle)
      : handle_(handle),
        read_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        wake_event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // Without preparsed data, ReportLengths answers nullopt and reads are sized by the caller's
    // buffer alone.
    if (!HidD_GetPreparsedData(handle_, &preparsed_)) preparsed_ = nullptr;
  }
  ~Win32HidDevice() override {
    // Pending I/O on the handle is cancelled before the handle and events are closed.
    CancelIoEx(handle_, nullptr);
    if (preparsed_ != nullptr) HidD_FreePreparsedData(preparsed_);
    CloseHandle(handle_);
    if (read_event_ != nullptr) CloseHandle(read_event_);
    if (wake_event_ != nullptr) CloseHandle(wake_event_);
  }

  std::optional<HidReportLengths> ReportLengths() override {
    HIDP_CAPS caps{};
    if (preparsed_ == nullptr || HidP_GetCaps(preparsed_, &caps) != HIDP_STATUS_SUCCESS) return std::nullopt;
    return HidReportLengths{caps.FeatureReportByteLength, caps.InputReportByteLength};
  }

  int SendFeatureReport(std::span<const std::uint8_t> report) override {
    std::vector<std::uint8_t> buffer(report.begin(), report.end());
    if (!HidD_SetFeature(handle_, buffer.data(), static_cast<ULONG>(buffer.size()))) return -1;
    return static_cast<int>(buffer.size());
  }

  int GetFeatureReport(std::span<std::uint8_t> buffer) override {
    if (!HidD_GetFeature(handle_, buffer.data(), static_cast<ULONG>(buffer.size()))) return -1;
    return static_cast<int>(buffer.size());
  }

  int ReadInputReport(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    // Once woken, every read returns timed out without starting any I/O.
    if (woken_) return kHidReadTimedOut;
    if (read_event_ == nullptr || wake_event_ == nullptr) return kHidReadFailed;
    // The driver fills whole reports only; a read into less than one fails.
    const auto lengths = ReportLengths();
    // Example: a caller buffer of 8 bytes and a device input length of 65 read into 65 bytes. Only
    // the first 8 are copied out at the end.
    std::vector<std::uint8_t> report(std::max<std::size_t>(buffer.size(), lengths ? lengths->input : 0));
    OVERLAPPED io{};
    io.hEvent = read_event_;
    DWORD count = 0;
    if (!ReadFile(handle_, report.data(), static_cast<DWORD>(report.size()), &count, &io)) {
      const DWORD error = GetLastError();
      if (error != ERROR_IO_PENDING) return Failure(error);
      const HANDLE events[2] = {read_event_, wake_event_};
      // A negative timeout becomes 0, so the wait only polls. Any result other than the read's own
      // event (wake, timeout or wait failure) cancels the read.
      const DWORD waited = WaitForMultipleObjects(2, events, FALSE,
                                                  static_cast<DWORD>(std::max<std::int64_t>(timeout.count(), 0)));
      if (waited != WAIT_OBJECT_0) CancelIoEx(handle_, &io);
      // Waiting (TRUE) lets even a cancelled read finish before the stack buffer and OVERLAPPED go
      // out of scope. A read that completed just before the cancel still returns its bytes; an
      // aborted one counts as a timeout.
      if (!GetOverlappedResult(handle_, &io, &count, TRUE)) {
        const DWORD failure = GetLastError();
        return failure == ERROR_OPERATION_ABORTED ? kHidReadTimedOut : Failure(failure);
      }
    }
    // A wake that arrives while a read completes discards the data.
    if (woken_) return kHidReadTimedOut;
    const std::size_t copied = std::min<std::size_t>(count, buffer.size());
    std::copy_n(report.begin(), copied, buffer.begin());
    return static_cast<int>(copied);
  }

  void WakeReader() override {
    woken_ = true;
    if (wake_event_ != nullptr) SetEvent(wake_event_);
  }

  // Presence is probed by asking for the manufacturer string. Only ERROR_DEVICE_NOT_CONNECTED
  // marks the device gone; any other failure leaves it present. Once gone_ is set it stays set.
  bool IsPresent() override {
    if (gone_) return false;
    wchar_t manufacturer[130] = {};
    // The length is in bytes (130 wide characters, 260 bytes), as the HidD string functions take
    // it.
    if (!HidD_GetManufacturerString(handle_, manufacturer, sizeof manufacturer) &&
        GetLastError() == ERROR_DEVICE_NOT_CONNECTED) {
      gone_ = true;
    }
    return !gone_;
  }

  std::optional<int> InputBufferCount() override {
    ULONG count = 0;
    if (!HidD_GetNumInputBuffers(handle_, &count)) return std::nullopt;
    return static_cast<int>(count);
  }

 private:
  // These three errors mark the device gone for good, so IsPresent also answers false afterwards.
  // Any other error is a plain failed read.
  int Failure(DWORD error) {
    if (error == ERROR_DEVICE_NOT_CONNECTED || error == ERROR_BAD_COMMAND || error == ERROR_GEN_FAILURE) {
      gone_ = true;
      return kHidDeviceGone;
    }
    return kHidReadFailed;
  }

  HANDLE handle_;
  HANDLE read_event_;
  HANDLE wake_event_;  // set by WakeReader
  // Atomic because WakeReader runs on a different thread from the reader it wakes.
  std::atomic<bool> woken_ = false;
  PHIDP_PREPARSED_DATA preparsed_ = nullptr;
  bool gone_ = false;
};

class Win32HidBus final : public HidBus {
 public:
  // Lists present interfaces of the HID class. An interface whose detail query fails, or that
  // cannot be opened even without access rights, is left out.
  std::vector<HidDeviceInfo> Enumerate() override {
    std::vector<HidDeviceInfo> found;
    GUID hid_class{};
    HidD_GetHidGuid(&hid_class);
    HDEVINFO set = SetupDiGetClassDevsA(&hid_class, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (set == INVALID_HANDLE_VALUE) return found;
    SP_DEVICE_INTERFACE_DATA interface_data{};
    interface_data.cbSize = sizeof interface_data;
    for (DWORD index = 0; SetupDiEnumDeviceInterfaces(set, nullptr, &hid_class, index, &interface_data); ++index) {
      DWORD size = 0;
      // This first call only measures the detail size; 0 means the query failed.
      SetupDiGetDeviceInterfaceDetailA(set, &interface_data, nullptr, 0, &size, nullptr);
      if (size == 0) continue;
      std::vector<std::uint8_t> storage(size);
      auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(storage.data());
      // cbSize must be the fixed structure size, not the larger allocated size.
      detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
      if (!SetupDiGetDeviceInterfaceDetailA(set, &interface_data, detail, size, nullptr, nullptr)) continue;
      if (auto info = Describe(detail->DevicePath)) found.push_back(std::move(*info));
    }
    SetupDiDestroyDeviceInfoList(set);
    return found;
  }

  std::unique_ptr<HidDevice> Open(const std::string& path) override {
    HANDLE handle = OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32HidDevice>(handle);
  }

 private:
  // Fields whose query fails keep their defaults, but the device is still listed.
  static std::optional<HidDeviceInfo> Describe(const std::string& path) {
    // Keyboards and mice are held by the system: their interfaces open without access
    // rights, which still answers the questions asked here.
    HANDLE handle = OpenInterface(path, GENERIC_READ | GENERIC_WRITE);
    if (handle == INVALID_HANDLE_VALUE) handle = OpenInterface(path, 0);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    HidDeviceInfo info;
    info.path = path;
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    if (HidD_GetAttributes(handle, &attributes)) {
      info.vendor_id = attributes.VendorID;
      info.product_id = attributes.ProductID;
    }
    wchar_t text[kStringBufferBytes / sizeof(wchar_t) + 1] = {};
    if (HidD_GetSerialNumberString(handle, text, kStringBufferBytes)) info.serial_number = DeviceString(text);
    // The buffer starts from zeros again, as it did for the serial number query.
    std::fill(std::begin(text), std::end(text), L'\0');
    if (HidD_GetProductString(handle, text, kStringBufferBytes)) info.product_name = DeviceString(text);
    CloseHandle(handle);
    return info;
  }
};

}  // namespace

// One bus object per process, built on the first call.
HidBus& DeviceHidBus() {
  static Win32HidBus bus;
  return bus;
}

}  // namespace dravik
