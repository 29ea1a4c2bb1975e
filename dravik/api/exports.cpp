// The library's exported C functions: the plain family on one current device, the Ex family
// on handles, and the callback registrations. Nothing thrown inside crosses this file.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "dravik/api/local_delegate.h"
#include "dravik/api/result_text.h"
#include "dravik/api/session_internals.h"
#include "dravik/api/string_ring.h"
#include "dravik/connections/device_discovery.h"
#include "dravik/include/dravik.h"
#include "dravik/framing/hex_text.h"
#include "dravik/protocols/wardel.h"
#include "project_version.h"

namespace dravik {
namespace {

constexpr std::size_t kResponseLimit = 26112;  // the ring a plain response is decoded into
// SendEx cuts a handle's response to one less than this, 4095 characters.
constexpr std::size_t kExResponseLimit = 4096;
// GetDeviceSerial stops decoding at this many characters.
constexpr std::size_t kSerialCacheLimit = 127;

// Copies outlive the handle on worker threads; the last one to go must end the device, and with
// it the reader thread that may be reporting to the receiver, before the receiver. Members end in
// the reverse order of their declaration.
struct ExDevice {
  // The device text the handle was opened with; OpenDeviceEx compares it to refuse opening the
  // same text twice.
  std::string text;
  std::shared_ptr<LocalDelegate> receiver;
  // The handle given to callers is this device's raw pointer, and FindHandle searches by it.
  std::shared_ptr<Wardel> device;
};

// Holds all process-wide state of the exported functions; S() is the only way to reach it.
struct Session {
  std::mutex open_lock;  // OpenDevice, CloseDevice, OpenDeviceEx, CloseDeviceEx, enumeration
  std::mutex send_lock;  // SendData workers
  // PlainExchange sets this with test_and_set, so a second plain exchange that overlaps gets
  // kResultBusy at once instead of waiting.
  std::atomic_flag busy;  // a plain exchange runs
  // One receiver for the plain family, created once and reused: OpenPlain attaches it to each new
  // device and ClosePlain detaches it, and the callbacks registered on it stay across opens.
  std::shared_ptr<LocalDelegate> global = LocalDelegate::Create();
  DeviceListing listing;  // guarded by open_lock

  std::mutex state_mutex;  // guards the current device, the handles and the serial cache
  std::shared_ptr<Wardel> current;
  std::vector<ExDevice> handles;
  std::string serial_cache;

  // Read by ConnectionFor when a connection is created, so a change affects only devices opened
  // afterwards.
  std::atomic<int> pravex_mode = 0;
};

// Never destroyed: detached workers may still run while the process exits.
Session& S() {
  // Allocated on first use; static initialization makes that first call happen once even across
  // threads.
  static Session* session = new Session;
  return *session;
}

// Returns a copy of the entry. Its shared pointers keep the device and receiver alive for the
// caller even if CloseDeviceEx removes the entry meanwhile. A null handle returns nullopt without
// taking the lock.
std::optional<ExDevice> FindHandle(DravikHandle handle) {
  if (handle == nullptr) return std::nullopt;
  const std::lock_guard lock(S().state_mutex);
  for (const ExDevice& entry : S().handles)
    if (entry.device.get() == handle) return entry;
  return std::nullopt;
}

// The casts to unsigned char keep toupper's argument in its valid range for bytes above 127.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// length is an upper bound only: the text ends at the first NUL inside it. For example, "0003\0xx"
// with length 7 gives "0003". A null pointer or a length of 0 or less gives an empty view, which
// PlainExchange then refuses as malformed.
std::string_view CommandText(const char* command, int length) {
  if (command == nullptr || length <= 0) return {};
  return std::string_view(command, strnlen(command, static_cast<std::size_t>(length)));
}

// Send, wait, receive and decode; a failing step's code becomes the result code.
int Exchange(Wardel& device, std::string_view command, std::string& text, std::vector<std::uint8_t>* raw = nullptr) {
  // Each step runs only if the previous one returned kResultOk. Only a failure code is written
  // back to the device; success leaves the device's result code as the steps left it. raw receives
  // the response buffer even when a later step fails.
  std::vector<std::uint8_t> response;
  int result = device.Send(command);
  if (result == kResultOk) result = device.WaitForResponse();
  if (result == kResultOk) result = device.Receive(response);
  if (result == kResultOk) result = device.DecodeResponse(response, text);
  if (result != kResultOk) device.SetResultCode(result);
  if (raw != nullptr) *raw = std::move(response);
  return result;
}

// The plain exchange behind DravusSendCommand and SendCommand.
int PlainExchange(std::string_view command, std::string& text) {
  // The length check comes before the busy flag, so a malformed command never marks the session
  // busy. The guard below clears the flag on every return, including when Exchange throws.
  if (command.size() < 2) return kResultMalformed;
  if (S().busy.test_and_set()) return kResultBusy;
  struct ClearBusy {
    ~ClearBusy() { S().busy.clear(); }
  } clear_busy;
  // The early refusals above and kResultNoDevice here are returned but not stored on any device,
  // so GetResultCode does not show them.
  const auto device = CurrentDevice();
  if (!device) return kResultNoDevice;
  return Exchange(*device, command, text);
}

// Removes the length field (characters 3 and 4); an extended command passes unchanged.
std::optional<std::string> WithoutLengthField(std::string_view command) {
  // A colon marks an extended command, which has no length field. Otherwise, for example, "0102AB"
  // becomes "01AB". Text shorter than 4 characters gives nullopt.
  if (command.find(':') != std::string_view::npos) return std::string(command);
  if (command.size() < 4) return std::nullopt;
  return std::string(command.substr(0, 2)).append(command.substr(4));
}

// Copies at most *size - 1 characters, terminates them, and writes back the count copied. For
// example, *size 5 and text "abcdef" give "abcd" and *size 4. A null pointer or a size of 0 or
// less leaves everything untouched. It always returns 0.
int CopyOut(const std::string& text, char* response, int* size) {
  if (response == nullptr || size == nullptr || *size <= 0) return 0;
  const std::size_t copied = std::min(text.size(), static_cast<std::size_t>(*size - 1));
  std::memcpy(response, text.data(), copied);
  response[copied] = '\0';
  *size = static_cast<int>(copied);
  return 0;
}

// The lowercase hex of a raw response from its status byte through its data.
std::string ResponseCallbackText(const std::vector<std::uint8_t>& response) {
  // Byte 2 is read as the count of data bytes that follow it, and the end is clipped to what was
  // actually received. For example, {00 00 02 AA BB CC} gives end 5 and the text "0002aabb". Fewer
  // than 3 bytes gives empty text, and callers then skip the callback.
  if (response.size() < 3) return {};
  const std::size_t end = std::min(response.size(), std::size_t{3} + response[2]);
  return ToHexLower(std::span(response).subspan(1, end - 1));
}

// Releases a closed device, then its receiver (the device's reader thread may still be
// inside a report to it until the device is gone). From inside a callback the reader thread
// may be the caller, and a connection cannot end its own thread, so the release then
// happens on a worker.
void Release(std::shared_ptr<Wardel> device, std::shared_ptr<LocalDelegate> receiver = nullptr) {
  auto release = [device = std::move(device), receiver = std::move(receiver)]() mutable {
    device.reset();
    receiver.reset();
  };
  // If no worker can be started, the release falls back to running on the calling thread.
  if (LocalDelegate::InsideCallback() && StartEventWorker(release)) return;
  release();
}

// Passes the current pravex mode to the system discovery, which makes the connection for a device
// text.
std::unique_ptr<iConnection> ConnectionFor(std::string_view text) {
  return SystemDeviceDiscovery().ConnectionFor(text, S().pravex_mode.load());
}

// open_lock makes opens, closes and enumerations take turns. With a device already current this
// returns 0 and changes nothing. The listing is enumerated again on each open.
int OpenPlain(const char* text_in) {
  Session& s = S();
  const std::lock_guard lock(s.open_lock);
  if (CurrentDevice()) return 0;
  s.listing = SystemDeviceDiscovery().EnumerateDevices();
  std::string text = text_in != nullptr ? text_in : "";
  std::optional<KnownDevice> entry;
  // A named device must match a listing key exactly, case included. If no key matches, entry stays
  // empty and CreateDevice is still tried with no listing entry.
  if (!text.empty() && !EqualsIgnoringCase(text, "HID://")) {
    if (const auto found = s.listing.map.find(text); found != s.listing.map.end()) entry = found->second;
  } else {
    bool chosen = false;
    // The loop does not stop at the first match, so the last key starting with "HID" (any case) in
    // the map's order is the one chosen. No such key returns 1.
    for (const auto& [key, known] : s.listing.map) {
      if (key.size() >= 3 && EqualsIgnoringCase(std::string_view(key).substr(0, 3), "HID")) {
        text = key;
        entry = known;
        chosen = true;
      }
    }
    if (!chosen) return 1;
  }
  auto device = CreateDevice(text, entry ? &*entry : nullptr, &ConnectionFor);
  if (!device) return 1;
  // The old record and the card data state are cleared and both sides attached before the device
  // is published, so a getter never sees a previous card as ready on the new device.
  device->ClearCardDataRecord();
  s.global->SetCardDataState(0);
  s.global->Attach(device.get());
  device->Attach(s.global.get());
  {
    const std::lock_guard state(s.state_mutex);
    s.current = device;
  }
  // Reported after s.current is set, so a state callback that calls IsDeviceConnected or
  // CurrentDevice already finds the device.
  s.global->ReportDeviceState(device.get(), 1);
  return 0;
}

// With no device open this still returns 0 and waits on nothing.
int ClosePlain() {
  Session& s = S();
  std::shared_ptr<Wardel> device;
  std::uint64_t ended = 0;
  LocalDelegate::Deliveries closed;
  {
    const std::lock_guard lock(s.open_lock);
    {
      const std::lock_guard state(s.state_mutex);
      // Taking the device out under state_mutex makes every later CurrentDevice call see none, and
      // clearing the serial cache keeps a later device from reporting this one's serial.
      device = std::move(s.current);
      s.current.reset();
      s.serial_cache.clear();
    }
    if (device) {
      device->Attach(nullptr);
      // Detach returns the marker that WaitForCallbacks below waits for; the device side is
      // detached first so it stops reporting before the receiver lets go.
      ended = s.global->Detach();
      closed = s.global->ReportDeviceStateDelivered(nullptr, 0);
    }
  }
  if (device) {
    // Callbacks already started for this device finish before it is released, so none of them runs
    // on a freed device.
    s.global->WaitForCallbacks(ended);
    Release(std::move(device));
  }
  // The close's own notification has been delivered too when the close returns: a program may
  // end, and take down what its callbacks use, as soon as CloseDevice has returned. The wait is
  // outside the open lock, so the callbacks may open and close.
  for (const std::shared_future<void>& delivery : closed) delivery.wait();
  return 0;
}

// The exchange's code is not returned here; a failure is kept only on the device, readable through
// GetResultCodeEx. The text goes into the shared ring, not the handle's own string store.
const char* SendEx(DravikHandle handle, std::string_view command) {
  const auto entry = FindHandle(handle);
  if (!entry) return EmptyText();
  std::string text;
  Exchange(*entry->device, command, text);
  // For example, a 5000-character response comes back as its first 4095 characters.
  if (text.size() >= kExResponseLimit) text.resize(kExResponseLimit - 1);
  return ReturnedStrings().Copy(text);
}

// Gives the handle's receiver, or null for an unknown handle.
std::shared_ptr<LocalDelegate> ReceiverOf(DravikHandle handle) {
  const auto entry = FindHandle(handle);
  return entry ? entry->receiver : nullptr;
}

template <typename F>
void RegisterGlobal(LocalDelegate::Callback which, F callback) {
  // A throw while registering is swallowed by Guarded, and the callback is then left as it was.
  Guarded([&] { S().global->SetCallback(which, callback); });
}

template <typename F>
void RegisterEx(DravikHandle handle, LocalDelegate::Callback which, F callback) {
  // An unknown handle is ignored, with no error reported.
  Guarded([&] {
    if (const auto receiver = ReceiverOf(handle)) receiver->SetCallback(which, callback);
  });
}

// No end pointer is checked, so text that is not a number gives 0.
long ParseNumber(const char* text, int base) { return std::strtol(text, nullptr, base); }

}  // namespace

// Returns a shared copy taken under the lock; the caller keeps the device alive even if ClosePlain
// runs meanwhile.
std::shared_ptr<Wardel> CurrentDevice() {
  const std::lock_guard lock(S().state_mutex);
  return S().current;
}

LocalDelegate& GlobalReceiver() { return *S().global; }

std::optional<OpenHandle> FindOpenHandle(DravikHandle handle) {
  const auto entry = FindHandle(handle);
  if (!entry) return std::nullopt;
  return OpenHandle{entry->device, entry->receiver};
}

// On anything but busy the ring's content is replaced, even on failure, with the text cut to 26111
// characters. result receives the code before that happens.
const char* PlainSend(std::string_view command, int* result) {
  std::string text;
  const int code = PlainExchange(command, text);
  if (result != nullptr) *result = code;
  if (code == kResultBusy) return EmptyText();  // the running exchange keeps the ring
  return ReturnedStrings().ReplaceAll(text.substr(0, std::min(text.size(), kResponseLimit - 1)));
}

// A null handle means the plain family's global receiver; an unknown handle gives an empty list.
std::vector<std::string> QueuedNotifications(DravikHandle handle) {
  if (handle == nullptr) return S().global->Notifications();
  const auto receiver = ReceiverOf(handle);
  return receiver ? receiver->Notifications() : std::vector<std::string>{};
}

}  // namespace dravik

using namespace dravik;

extern "C" {

// ---- Plain family -------------------------------------------------------------------------

DRAVIK_API const char* DRAVIK_CALL GetDeviceList(void) {
  // Replaces the listing OpenPlain reads, under the same lock, and returns its list text.
  return Guarded(EmptyText(), [] {
    Session& s = S();
    const std::lock_guard lock(s.open_lock);
    s.listing = SystemDeviceDiscovery().EnumerateDevices();
    return ReturnedStrings().Copy(s.listing.list);
  });
}

DRAVIK_API const char* DRAVIK_CALL DravusGetDeviceList(void) { return GetDeviceList(); }

DRAVIK_API int DRAVIK_CALL DravusOpenDevice(const char* device) {
  // If the open throws, the result is 1, the same value OpenPlain returns when it fails.
  return Guarded(1, [&] { return OpenPlain(device); });
}

DRAVIK_API int DRAVIK_CALL OpenDevice(const char* device) { return DravusOpenDevice(device); }

DRAVIK_API int DRAVIK_CALL DravusCloseDevice(void) {
  return Guarded(0, [] { return ClosePlain(); });
}

DRAVIK_API int DRAVIK_CALL CloseDevice(void) { return DravusCloseDevice(); }

DRAVIK_API int DRAVIK_CALL IsDeviceConnected(void) {
  // Needs both an open device and a reported state of 1.
  return Guarded(0, [] { return CurrentDevice() && S().global->DeviceState() == 1 ? 1 : 0; });
}

DRAVIK_API int DRAVIK_CALL DravusIsDeviceConnected(void) { return IsDeviceConnected(); }

// The exchange's code is returned, and whatever text was decoded, possibly none, is still copied
// into the response buffer.
DRAVIK_API int DRAVIK_CALL DravusSendCommand(const char* command, int length, char* response, int* size) {
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    std::string text;
    const int result = PlainExchange(CommandText(command, length), text);
    CopyOut(text, response, size);
    return result;
  });
}

// The length cut is applied first, then the length field is removed. Text too short to hold that
// field gives kResultBadArgument and nothing is sent.
DRAVIK_API int DRAVIK_CALL DravusSendCommandWithLength(const char* command, int length, char* response, int* size) {
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    const auto formed = WithoutLengthField(CommandText(command, length));
    if (!formed) return static_cast<int>(kResultBadArgument);
    return DravusSendCommand(formed->c_str(), static_cast<int>(formed->size()), response, size);
  });
}

DRAVIK_API const char* DRAVIK_CALL SendCommand(const char* command) {
  // A null command becomes "", which PlainExchange refuses as malformed; the ring is then replaced
  // with empty text.
  return Guarded(EmptyText(), [&] { return PlainSend(command != nullptr ? command : ""); });
}

DRAVIK_API const char* DRAVIK_CALL SendCommandWithLength(const char* command) {
  return Guarded(EmptyText(), [&] {
    const auto formed = WithoutLengthField(command != nullptr ? command : "");
    // Too short for a length field: the ring is emptied, unlike the busy case, which leaves it
    // alone.
    if (!formed) return ReturnedStrings().ReplaceAll("");
    return PlainSend(*formed);
  });
}

// Returns 0 at once whether or not the worker starts; any response reaches the caller only through
// the response callback.
DRAVIK_API int DRAVIK_CALL SendData(const char* command) {
  return Guarded(0, [&] {
    if (command == nullptr || !CurrentDevice()) return 0;
    StartEventWorker([text = std::string(command)]() mutable {
      // Hex text of odd length gets a leading '0'; for example, "123" becomes "0123" before its
      // length field is removed.
      if (text.size() % 2 != 0) text.insert(text.begin(), '0');
      if (text.empty()) return;
      const auto formed = WithoutLengthField(text);
      if (!formed) return;
      Session& s = S();
      // send_lock makes SendData workers run their exchanges one at a time. The device is looked
      // up again inside the lock because it may have been closed since SendData returned.
      const std::lock_guard lock(s.send_lock);
      const auto device = CurrentDevice();
      if (!device) return;
      std::string decoded;
      std::vector<std::uint8_t> raw;
      if (Exchange(*device, *formed, decoded, &raw) != kResultOk) return;
      const std::string reply = ResponseCallbackText(raw);
      if (!reply.empty()) s.global->ReportResponseFrom(device.get(), reply);
    });
    return 0;
  });
}

DRAVIK_API int DRAVIK_CALL GetResultCode(void) {
  return Guarded(static_cast<int>(kResultNoDevice), [] {
    const auto device = CurrentDevice();
    // With no device this gives kResultNoDevice; otherwise it gives the last code the device
    // holds.
    return device ? device->ResultCode() : static_cast<int>(kResultNoDevice);
  });
}

DRAVIK_API const char* DRAVIK_CALL GetResultText(int result_code) {
  // The sentences are literals or made once, so no failure path can reach a caller.
  return Guarded(EmptyText(), [result_code] { return ResultText(result_code).data(); });
}

DRAVIK_API int DRAVIK_CALL ClearCardData(void) {
  return Guarded(0, [] {
    // Clears the joined card text and reports state 0 through the global receiver; with no device
    // open, the report names a null device.
    CardDataTextBuffer().ReplaceAll("");
    S().global->ReportCardDataState(CurrentDevice().get(), 0);
    return 0;
  });
}

DRAVIK_API int DRAVIK_CALL DravusClearBuffer(void) { return ClearCardData(); }

// ---- Device queries -----------------------------------------------------------------------

DRAVIK_API const char* DRAVIK_CALL GetSDKVersion(void) {
  // Built once on first call; the fourth part is always 0.
  static const std::string version = std::to_string(OVITRA_PROJECT_VERSION_MAJOR) + "." +
                                     std::to_string(OVITRA_PROJECT_VERSION_MINOR) + "." +
                                     std::to_string(OVITRA_PROJECT_VERSION_PATCH) + ".0";
  return version.c_str();
}

DRAVIK_API const char* DRAVIK_CALL GetDeviceName(void) {
  return Guarded(EmptyText(), [] {
    const auto device = CurrentDevice();
    // No device gives empty text in the ring, not EmptyText.
    return ReturnedStrings().Copy(device ? device->Info().name : std::string());
  });
}

DRAVIK_API const char* DRAVIK_CALL GetProductID(void) {
  return Guarded(EmptyText(), [] {
    const auto device = CurrentDevice();
    int product_id = device ? device->ProductId() : 0;
    // 0x119 is shown as 0x19, so it prints "0019"; no device prints "0000".
    if (product_id == 0x119) product_id = 0x19;
    char text[16];
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(product_id));
    return ReturnedStrings().Copy(text);
  });
}

// The reader's answer text to command 0000, unchanged.
DRAVIK_API const char* DRAVIK_CALL GetFirmware(void) { return SendCommand("0000"); }

DRAVIK_API const char* DRAVIK_CALL GetDevicePartNumber(void) {
  return Guarded(EmptyText(), [] {
    const std::string response = SendCommand("0000");
    // The first 16 characters of the same answer GetFirmware returns; anything shorter gives empty
    // text.
    return ReturnedStrings().Copy(response.size() >= 16 ? response.substr(0, 16) : std::string());
  });
}

DRAVIK_API const char* DRAVIK_CALL GetCapTracks(void) { return SendCommand("0005"); }

DRAVIK_API const char* DRAVIK_CALL GetCapMagStripeEncryption(void) {
  // The answer is read as decimal, and the function returns string literals, not ring text. For
  // example, an answer of "2" gives "1".
  return Guarded(EmptyText(), [] { return ParseNumber(SendCommand("15"), 10) > 1 ? "1" : "0"; });
}

// Any decimal answer above 0 gives "1"; a failed command or non-numeric text parses as 0 and gives
// "0".
DRAVIK_API const char* DRAVIK_CALL GetCapWardel20Encryption(void) {
  return Guarded(EmptyText(), [] { return ParseNumber(SendCommand("0036"), 10) > 0 ? "1" : "0"; });
}

DRAVIK_API const char* DRAVIK_CALL GetDeviceSerial(void) {
  return Guarded(EmptyText(), [] {
    Session& s = S();
    std::string cached;
    {
      const std::lock_guard lock(s.state_mutex);
      cached = s.serial_cache;
    }
    // The cache is read under the lock, but the command is sent outside it, so two callers that
    // both find it empty may each ask the reader.
    if (cached.empty()) {
      const std::string hex = SendCommand("0003");
      // Each hex pair becomes one character, stopping at a zero byte or at 127 characters. For
      // example, "41424300" gives "ABC". An empty result is not cached, so the next call asks
      // again.
      for (std::size_t i = 0; i + 1 < hex.size() && cached.size() < kSerialCacheLimit; i += 2) {
        const char byte = static_cast<char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16));
        if (byte == '\0') break;
        cached.push_back(byte);
      }
      const std::lock_guard lock(s.state_mutex);
      // Stored only while a device is current, so a read that overlaps a close leaves no serial
      // behind.
      if (s.current) s.serial_cache = cached;
    }
    return ReturnedStrings().Copy(cached);
  });
}

// The command "45" is tried first, and its answer is read as hex if the device reports success.
// Otherwise it tries 4601000005 and reads the hex after "010100": for example, "01010050" gives
// 80. Any other outcome, or a throw, gives 100.
DRAVIK_API int DRAVIK_CALL GetBatteryLevel(void) {
  return Guarded(100, [] {
    const std::string level = SendCommand("45");
    const auto device = CurrentDevice();
    if (device && device->ResultCode() == kResultOk) return static_cast<int>(ParseNumber(level.c_str(), 16));
    const std::string answer = SendCommand("4601000005");
    if (answer.starts_with("010100")) return static_cast<int>(ParseNumber(answer.c_str() + 6, 16));
    return 100;
  });
}

DRAVIK_API int DRAVIK_CALL TerminateBLEConnection(void) {
  return Guarded(static_cast<int>(kResultTransferFailed), [] {
    char response[128] = {};
    int size = sizeof response;
    // Goes through DravusSendCommand, so the busy and no-device codes come back as they are. Only
    // a successful exchange is followed by the one-second wait before returning.
    const int result = DravusSendCommand("4601000B", 8, response, &size);
    if (result == kResultOk) std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return result;
  });
}

// Always -1.
DRAVIK_API int DRAVIK_CALL GetSwipeCount(void) { return -1; }
DRAVIK_API int DRAVIK_CALL GetPravexMode(void) { return S().pravex_mode.load(); }
// Stored only; ConnectionFor reads it when the next device is opened.
DRAVIK_API void DRAVIK_CALL SetPravexMode(int mode) { S().pravex_mode.store(mode); }

// ---- Ex family ----------------------------------------------------------------------------

DRAVIK_API DravikHandle DRAVIK_CALL OpenDeviceEx(const char* device_text) {
  // Returns null on any refusal or throw; on success the handle is the new device's raw pointer.
  return Guarded(static_cast<DravikHandle>(nullptr), [&]() -> DravikHandle {
    Session& s = S();
    const std::lock_guard lock(s.open_lock);
    s.listing = SystemDeviceDiscovery().EnumerateDevices();
    std::string text = device_text != nullptr ? device_text : "";
    std::optional<KnownDevice> entry;
    // Empty text takes the first key in the map's order. A named text is looked up exactly, and an
    // unknown one is refused further down.
    if (!text.empty()) {
      if (const auto found = s.listing.map.find(text); found != s.listing.map.end()) entry = found->second;
    } else if (!s.listing.map.empty()) {
      text = s.listing.map.begin()->first;
      entry = s.listing.map.begin()->second;
    }
    // Empty text and an empty listing leave nothing to open.
    if (text.empty()) return nullptr;
    {
      const std::lock_guard state(s.state_mutex);
      for (const ExDevice& open : s.handles)
        if (open.text == text) return nullptr;
    }
    // Unlike OpenPlain, a text that is not in the listing is not opened.
    if (!entry) return nullptr;
    auto device = CreateDevice(text, &*entry, &ConnectionFor);
    if (!device) return nullptr;
    device->ClearCardDataRecord();
    auto receiver = LocalDelegate::Create();
    receiver->Attach(device.get());
    device->Attach(receiver.get());
    // Connected state is reported only when the device actually has a connection; otherwise the
    // handle is returned without that report.
    if (device->HasConnection()) receiver->ReportDeviceState(device.get(), 1);
    const std::lock_guard state(s.state_mutex);
    s.handles.push_back({text, receiver, device});
    return device.get();
  });
}

// An unknown handle does nothing. The entry is taken out under both locks, so FindHandle stops
// finding it before the callbacks are waited for.
DRAVIK_API void DRAVIK_CALL CloseDeviceEx(DravikHandle handle) {
  Guarded([&] {
    Session& s = S();
    std::optional<ExDevice> closed;
    std::uint64_t ended = 0;
    {
      const std::lock_guard lock(s.open_lock);
      const std::lock_guard state(s.state_mutex);
      const auto found = std::find_if(s.handles.begin(), s.handles.end(),
                                      [&](const ExDevice& entry) { return entry.device.get() == handle; });
      if (found == s.handles.end()) return;
      closed = std::move(*found);
      s.handles.erase(found);
      closed->device->Attach(nullptr);
      ended = closed->receiver->Detach();
    }
    // Waiting happens outside the locks, so a callback still running may open or close handles.
    closed->receiver->WaitForCallbacks(ended);
    Release(std::move(closed->device), std::move(closed->receiver));
  });
}

// Checks the device's connection directly rather than a reported state.
DRAVIK_API int DRAVIK_CALL IsDeviceConnectedEx(DravikHandle handle) {
  return Guarded(0, [&] {
    const auto entry = FindHandle(handle);
    return entry && entry->device->HasConnection() ? 1 : 0;
  });
}

DRAVIK_API const char* DRAVIK_CALL SendCommandEx(DravikHandle handle, const char* command) {
  return Guarded(EmptyText(), [&] { return SendEx(handle, command != nullptr ? command : ""); });
}

// Unlike the plain family, this reads the length field as a hex byte count and sends exactly that
// many bytes after it. For example, "01020A0BFF" sends "010A0B", and the trailing "FF" is dropped.
// Text shorter than 5 characters, a field that is not hex, or too little data gives EmptyText.
DRAVIK_API const char* DRAVIK_CALL SendCommandWithLengthEx(DravikHandle handle, const char* command) {
  return Guarded(EmptyText(), [&]() -> const char* {
    const std::string_view text = command != nullptr ? command : "";
    if (text.size() < 5) return EmptyText();
    const auto count = ParseHex(text.substr(2, 2));
    if (!count) return EmptyText();
    const std::size_t wanted = 2 * static_cast<std::size_t>(count->front());
    // The subtraction cannot wrap, since text is at least 5 characters long here.
    if (text.size() - 4 < wanted) return EmptyText();
    return SendEx(handle, std::string(text.substr(0, 2)).append(text.substr(4, wanted)));
  });
}

// An unknown handle or a null command returns 0, the same as a started send. Only a worker that
// fails to start gives kResultTransferFailed.
DRAVIK_API int DRAVIK_CALL SendDataEx(DravikHandle handle, const char* command) {
  return Guarded(static_cast<int>(kResultTransferFailed), [&] {
    const auto entry = FindHandle(handle);
    if (!entry || command == nullptr) return 0;
    // The worker holds its own copy of the entry, so the device and receiver outlive a
    // CloseDeviceEx that runs meanwhile. No odd-length padding is done here, unlike SendData.
    const bool started = StartEventWorker([entry = *entry, text = std::string(command)] {
      const auto formed = WithoutLengthField(text);
      if (!formed) return;
      // The device's own send mutex keeps this handle's SendDataEx workers to one exchange at a
      // time, without blocking other handles.
      const std::lock_guard lock(entry.device->SendMutex());
      std::string decoded;
      std::vector<std::uint8_t> raw;
      if (Exchange(*entry.device, *formed, decoded, &raw) != kResultOk) return;
      const std::string reply = ResponseCallbackText(raw);
      if (!reply.empty()) entry.receiver->ReportResponseFrom(entry.device.get(), reply);
    });
    return started ? 0 : static_cast<int>(kResultTransferFailed);
  });
}

DRAVIK_API int DRAVIK_CALL GetResultCodeEx(DravikHandle handle) {
  return Guarded(0, [&] {
    const auto entry = FindHandle(handle);
    // An unknown handle gives 0, which cannot be told apart from a device code of 0.
    return entry ? entry->device->ResultCode() : 0;
  });
}

DRAVIK_API const char* DRAVIK_CALL GetRawData(DravikHandle handle) {
  return Guarded(EmptyText(), [&]() -> const char* {
    // A handle reads its connection's raw data into the handle's own string store; a null handle
    // reads the current device's raw data into the shared ring.
    if (handle != nullptr) {
      const auto entry = FindHandle(handle);
      return entry ? entry->receiver->Strings().Copy(entry->device->ConnectionRawData()) : EmptyText();
    }
    const auto device = CurrentDevice();
    return ReturnedStrings().Copy(device ? device->RawData() : std::string());
  });
}

DRAVIK_API void DRAVIK_CALL ClearCardDataEx(DravikHandle handle) {
  Guarded([&] {
    // Sets the handle receiver's state directly rather than reporting a change, and leaves the
    // joined card text buffer alone.
    if (const auto receiver = ReceiverOf(handle)) receiver->SetCardDataState(0);
  });
}

// ---- Callbacks ----------------------------------------------------------------------------

DRAVIK_API void DRAVIK_CALL OnDataReceived(DravikTextCallback callback) {
  // Each registration below stores one callback slot on the global receiver or on a handle's
  // receiver; passing null clears that slot.
  RegisterGlobal(LocalDelegate::kData, callback);
}
DRAVIK_API void DRAVIK_CALL OnDataReceivedEx(DravikHandle handle, DravikTextCallback callback) {
  RegisterEx(handle, LocalDelegate::kData, callback);
}
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChanged(DravikStateCallback callback) {
  RegisterGlobal(LocalDelegate::kConnection, callback);
}
DRAVIK_API void DRAVIK_CALL OnDeviceConnectionStateChangedEx(DravikHandle handle, DravikStateCallback callback) {
  RegisterEx(handle, LocalDelegate::kConnection, callback);
}
DRAVIK_API void DRAVIK_CALL OnDeviceResponse(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kResponse, callback);
}
DRAVIK_API void DRAVIK_CALL OnDeviceResponseEx(DravikHandle handle, DravikTextCallback callback) {
  RegisterEx(handle, LocalDelegate::kResponse, callback);
}
DRAVIK_API void DRAVIK_CALL OnError(DravikTextCallback callback) { RegisterGlobal(LocalDelegate::kError, callback); }
DRAVIK_API void DRAVIK_CALL OnErrorEx(DravikHandle handle, DravikTextCallback callback) {
  RegisterEx(handle, LocalDelegate::kError, callback);
}
DRAVIK_API void DRAVIK_CALL OnNotification(DravikNotificationCallback callback) {
  RegisterGlobal(LocalDelegate::kNotification, callback);
}
// The handle's notification slot, with the exported name kept as spelled.
DRAVIK_API void DRAVIK_CALL OnNotifcationDataEx(DravikHandle handle, DravikNotificationCallback callback) {
  RegisterEx(handle, LocalDelegate::kNotification, callback);
}
DRAVIK_API void DRAVIK_CALL OnTransactionStatus(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kTransactionStatus, callback);
}
DRAVIK_API void DRAVIK_CALL OnDisplayMessageRequest(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kDisplayMessage, callback);
}
DRAVIK_API void DRAVIK_CALL OnUserSelectionRequest(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kUserSelection, callback);
}
DRAVIK_API void DRAVIK_CALL OnARQCReceived(DravikTextCallback callback) { RegisterGlobal(LocalDelegate::kArqc, callback); }
DRAVIK_API void DRAVIK_CALL OnTransactionResult(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kTransactionResult, callback);
}
DRAVIK_API void DRAVIK_CALL OnDeviceExtendedResponse(DravikTextCallback callback) {
  RegisterGlobal(LocalDelegate::kExtendedResponse, callback);
}
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusDeviceStateChangedNotify(DravikStateCallback callback) {
  // Returns the callback it was given, not the one it replaces.
  RegisterGlobal(LocalDelegate::kDeviceState, callback);
  return callback;
}
DRAVIK_API DravikStateCallback DRAVIK_CALL DravusCardDataStateChangedNotify(DravikStateCallback callback) {
  RegisterGlobal(LocalDelegate::kCardDataState, callback);
  return callback;
}

}  // extern "C"
