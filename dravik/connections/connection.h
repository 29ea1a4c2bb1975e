#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "dravik/connections/raw_data_store.h"

namespace dravik {

// Device kinds of the description record.
inline constexpr int kKindBluetoothPravex = 12;
inline constexpr int kKindSerialPort = 16;
inline constexpr int kKindUsbHid = 24;
inline constexpr int kKindBluetoothService = 36;

// What an enumeration tells about one device it found.
struct DeviceDescription {
  int kind = 0;
  std::uint16_t product_id = 0;
  std::uint16_t vendor_id = 0;
  // The record's second word as modules report it: product and vendor ID for HID,
  // non-zero for a usable serial port.
  std::uint32_t detail = 0;
  std::array<std::uint8_t, 16> service_id{};  // kind 36 only
  std::string serial_number;
  std::string scheme;
  int reserved = 0;
  std::string product_name;
};

// Result codes of the connection operations.
inline constexpr int kConnectionOk = 0;
inline constexpr int kConnectionTimedOut = 1;
inline constexpr int kConnectionNoDevice = 5;
inline constexpr int kConnectionMalformed = 6;
inline constexpr int kConnectionNotSupported = 7;
inline constexpr int kConnectionFailed = 255;

// The decoding side of a connection: report descriptor queries. The base answers
// "not supported" to every query.
class iDecoder {
public:
  virtual ~iDecoder() = default;

  virtual bool SetDecoderData(std::intptr_t value) {
    decoder_data_ = value;
    return true;
  }
  // Keys 0 usage page, 1 link collection, 2 report type.
  virtual bool Configure(const std::map<int, int>& /*settings*/) { return false; }
  virtual bool ReadUsageValue(unsigned /*usage*/, unsigned long& /*value*/, const std::uint8_t* /*report*/,
                              std::size_t /*report_length*/) {
    return false;
  }
  virtual bool ReadUsageValueArray(unsigned /*usage*/, std::uint8_t* /*buffer*/, std::size_t& length,
                                   const std::uint8_t* /*report*/, std::size_t /*report_length*/) {
    length = 0;
    return false;
  }

protected:
  std::intptr_t decoder_data_ = 0;
};

class iConnection;
// Runs on the connection's reader thread for every unsolicited report.
using DataCallback = void (*)(iConnection* connection, const std::uint8_t* report, std::size_t length,
                              void* context);
// Runs on the connection thread that noticed the loss of the device: (path, 1, context).
using DisconnectionCallback = void (*)(const char* path, int flag, void* context);

// One transport to one reader: commands go out with Write, their answers come back with
// Read on the caller's thread; unsolicited reports arrive on the connection's own thread.
//
// The callbacks may be set and replaced while the connection runs; a callback that is
// running when Close returns has finished. Close and destruction must not run on the
// connection's own threads (from inside its callbacks).
class iConnection : public iDecoder, public RawDataStore {
public:
  iConnection() = default;
  iConnection(const iConnection&) = delete;
  iConnection& operator=(const iConnection&) = delete;

  virtual void Close() {}
  virtual std::string Path() const;
  // Case-insensitive comparison with the path.
  virtual bool IsPath(std::string_view text) const;
  // Sends one report; data[0] is the report ID. 0 on success.
  virtual int Write(const std::uint8_t* /*data*/, std::size_t /*length*/, int /*mode*/) { return 0; }
  // Fetches one response. buffer[0] names the report; length holds the buffer's size on
  // entry and the bytes stored on return. 0 on success.
  virtual int Read(std::uint8_t* /*buffer*/, std::size_t& /*length*/) { return 0; }
  virtual void SetDataCallback(DataCallback callback, void* context);
  virtual void SetDisconnectionCallback(DisconnectionCallback callback, void* context);
  virtual int QueryInputBuffers(DeviceDescription& /*description*/) { return kConnectionNotSupported; }

  // The value of the environment variable Dravox_DefaultTimeOut as a decimal number; 0 when unset.
  static int DefaultTimeOut();

  void SetOwner(void* owner) { owner_.store(owner); }
  void* Owner() const { return owner_.load(); }

protected:
  void SetPath(std::string path);
  // Calls the data callback as it is set at this moment, when one is set. Exceptions from
  // the callbacks stop here.
  void DeliverReport(const std::uint8_t* report, std::size_t length);
  // Calls the disconnection callback as it is set at this moment, when one is set.
  void DeliverDisconnection();
  void DropCallbacks();

private:
  mutable std::mutex mutex_;  // guards the path and the callbacks
  std::string path_ = "dummy";
  DataCallback data_callback_ = nullptr;
  void* data_context_ = nullptr;
  DisconnectionCallback disconnection_callback_ = nullptr;
  void* disconnection_context_ = nullptr;
  std::atomic<void*> owner_ = nullptr;
};

}  // namespace dravik
