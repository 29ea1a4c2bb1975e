#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dravik/carddata/card_data_record.h"
#include "dravik/connections/connection.h"
#include "dravik/connections/known_devices.h"
#include "dravik/connections/raw_data_store.h"
#include "dravik/protocols/command_framing.h"
#include "dravik/protocols/wardel_delegate.h"

namespace dravik {

// Error reporting of a device object.
class ErrorHandler {
public:
  virtual ~ErrorHandler() = default;
  virtual void ReportError(int code, const char* text) = 0;
};

// The base device class: simple frames with report ID 0, every unsolicited report a card
// report. Device objects live in shared pointers so that workers keep them alive.
class Wardel : public ErrorHandler, public std::enable_shared_from_this<Wardel> {
public:
  Wardel() = default;
  Wardel(const Wardel&) = delete;
  Wardel& operator=(const Wardel&) = delete;
  // Destroys the connection (its threads end first) and reports device state 0.
  ~Wardel() override;

  void ReportError(int code, const char* text) override;

  // Takes the connection and the known device table entry (none: zero-filled); wires the
  // connection's callbacks to this device. False without a connection.
  bool Open(std::unique_ptr<iConnection> connection, const KnownDevice* entry);
  // Commands the reader needs once it is open; the result is ignored.
  virtual void StartUp() {}

  // The receiver; null detaches. Reports made while none is attached are dropped.
  void Attach(Wardel_Delegate* receiver) { receiver_.store(receiver); }
  Wardel_Delegate* Receiver() const { return receiver_.load(); }

  virtual int Send(std::string_view command);
  virtual int WaitForResponse() { return kResultOk; }
  virtual int Receive(std::vector<std::uint8_t>& response);
  // Decodes a received response into lowercase hex text; stores the result code.
  virtual int DecodeResponse(std::span<const std::uint8_t> response, std::string& text);

  bool HasConnection() const { return connection_ != nullptr; }
  void CloseConnection();
  int ResultCode() const { return result_code_.load(); }
  void SetResultCode(int value) { result_code_.store(value); }
  int ProductId() const { return product_id_; }
  void SetProductId(int product_id) { product_id_ = product_id; }
  const KnownDevice& Info() const { return info_; }
  // Serialises SendDataEx workers of this device.
  std::mutex& SendMutex() { return send_mutex_; }

  // The device's raw data store (its last card report) and the connection's, joined by "\n".
  std::string RawData() const { return raw_data_.Joined('\n'); }
  std::string ConnectionRawData() const;
  void ClearConnectionRawData();

  void ClearCardDataRecord();
  CardDataRecord CardData() const;
  // The card data text with the separator between the fields (none at the end).
  std::string CardDataText(std::string_view separator) const;

  // One unsolicited report from the connection's reader thread.
  virtual void ReportReceived(const std::uint8_t* report, std::size_t length);
  virtual void ConnectionLost();

protected:
  // Keeps the card report, parses it into the card data record and reports the card data
  // state: 1 parsed, 2 not.
  void ParseCardReport(std::span<const std::uint8_t> report);
  // Writes one frame through the connection; 5 without one.
  int Write(std::span<const std::uint8_t> frame);
  int Read(std::uint8_t* buffer, std::size_t& length);
  iConnection* Connection() const { return connection_.get(); }

private:
  static void OnReport(iConnection* connection, const std::uint8_t* report, std::size_t length, void* context);
  static void OnLoss(const char* path, int flag, void* context);

  std::atomic<Wardel_Delegate*> receiver_ = nullptr;
  RawDataStore raw_data_;
  mutable std::mutex record_mutex_;  // the reader thread parses while the application reads
  CardDataRecord record_{};
  std::unique_ptr<iConnection> connection_;
  std::atomic<int> result_code_ = 0;
  int product_id_ = 0;
  std::mutex send_mutex_;
  KnownDevice info_;
};

class WardelBootLoader : public Wardel {};
class Chekra : public Wardel {};

// Finds a connection for a device text (transport selection); none when nothing opens it.
using ConnectionSource = std::function<std::unique_ptr<iConnection>(std::string_view text)>;

// Creates the device object of the family the entry's product ID (or, without a known one,
// the text) names, opens it and runs its start-up. Null when no connection opens.
std::shared_ptr<Wardel> CreateDevice(std::string_view text, const KnownDevice* entry, const ConnectionSource& source);

}  // namespace dravik
