/*
 * The base device owns the connection and wires its data and loss callbacks to this object, writes
 * simple frames and reads responses through it, and turns every unsolicited report into a card
 * data record kept under record_mutex_. Events go to the attached receiver and are dropped when
 * none is attached.
 */
#include "dravik/protocols/wardel.h"

#include <algorithm>

#include "dravik/carddata/card_data_text.h"
#include "dravik/carddata/card_report.h"

namespace dravik {
namespace {

constexpr std::size_t kSendBuffer = 4096;
constexpr std::size_t kReceiveBuffer = 4096;
// Connections take feature writes in this mode.
constexpr int kFeatureWrite = 1;

}  // namespace

// CloseConnection returns at once when the connection is already gone, so after an earlier close
// nothing is closed or reported again.
Wardel::~Wardel() { CloseConnection(); }

void Wardel::ReportError(int code, const char* text) {
  if (Wardel_Delegate* receiver = Receiver()) receiver->ReportError(this, code, text);
}

bool Wardel::Open(std::unique_ptr<iConnection> connection, const KnownDevice* entry) {
  // The entry is kept even when no connection follows and Open fails.
  info_ = entry != nullptr ? *entry : KnownDevice{};
  if (!connection) return false;
  connection_ = std::move(connection);
  // The callbacks carry this object as context, so the connection must be closed before the object
  // goes.
  connection_->SetDataCallback(&Wardel::OnReport, this);
  connection_->SetDisconnectionCallback(&Wardel::OnLoss, this);
  connection_->SetOwner(this);
  if (Wardel_Delegate* receiver = Receiver()) receiver->ReportDeviceState(this, 1);
  return true;
}

void Wardel::CloseConnection() {
  if (!connection_) return;
  // Closed before it is released; state 0 is reported only when a connection existed.
  connection_->Close();
  connection_.reset();
  if (Wardel_Delegate* receiver = Receiver()) receiver->ReportDeviceState(this, 0);
}

int Wardel::Write(std::span<const std::uint8_t> frame) {
  if (!connection_) return kResultNoDevice;
  return connection_->Write(frame.data(), frame.size(), kFeatureWrite);
}

int Wardel::Read(std::uint8_t* buffer, std::size_t& length) {
  if (!connection_) return kResultNoDevice;
  return connection_->Read(buffer, length);
}

int Wardel::Send(std::string_view command) {
  // Byte 0 stays 0, the report ID of base frames.
  std::vector<std::uint8_t> report(kSendBuffer, 0);
  const auto size = FrameSimpleCommand(command, report, kSimpleWorkBuffer);
  if (!size) return kResultMalformed;
  return Write(std::span(report).first(*size));
}

int Wardel::Receive(std::vector<std::uint8_t>& response) {
  response.assign(kReceiveBuffer, 0);
  std::size_t length = response.size();
  const int result = Read(response.data(), length);
  // Cut to the bytes read; empty on failure.
  response.resize(result == kResultOk ? length : 0);
  return result;
}

int Wardel::DecodeResponse(std::span<const std::uint8_t> response, std::string& text) {
  DecodedResponse decoded = DecodeSimpleResponse(response);
  SetResultCode(decoded.result_code);
  text = std::move(decoded.text);
  return decoded.status;
}

std::string Wardel::ConnectionRawData() const { return connection_ ? connection_->Joined('\n') : std::string(); }

void Wardel::ClearConnectionRawData() {
  if (connection_) connection_->Clear();
}

void Wardel::ClearCardDataRecord() {
  const std::lock_guard lock(record_mutex_);
  record_ = CardDataRecord{};
}

CardDataRecord Wardel::CardData() const {
  const std::lock_guard lock(record_mutex_);
  return record_;
}

std::string Wardel::CardDataText(std::string_view separator) const {
  return dravik::CardDataText(CardData(), separator, TrailingSeparator::kNo);
}

void Wardel::ParseCardReport(std::span<const std::uint8_t> report) {
  // The raw data store keeps only the latest card report.
  raw_data_.Clear();
  raw_data_.Append(report);
  // Each capability is on only when its table field is exactly 1; without a table entry all are
  // off.
  const CardReportCapabilities capabilities{info_.fluxel_data == 1, info_.encrypted_tracks == 1,
                                            info_.masked_tracks == 1,  info_.session_id == 1,
                                            info_.key_serial_number == 1, info_.device_serial_number == 1};
  const auto parsed = dravik::ParseCardReport(report, capabilities, static_cast<std::uint32_t>(product_id_));
  {
    const std::lock_guard lock(record_mutex_);
    // A failed parse still replaces the record, with an empty one, so earlier card data does not
    // survive it; the state is reported after the lock is released.
    record_ = parsed.value_or(CardDataRecord{});
  }
  if (Wardel_Delegate* receiver = Receiver()) receiver->ReportCardDataState(this, parsed ? 1 : 2);
}

void Wardel::ReportReceived(const std::uint8_t* report, std::size_t length) {
  ParseCardReport(std::span(report, length));
}

void Wardel::ConnectionLost() {
  // Only reports the loss; the connection stays held until CloseConnection.
  if (Wardel_Delegate* receiver = Receiver()) receiver->ReportDeviceState(this, 0);
}

void Wardel::OnReport(iConnection*, const std::uint8_t* report, std::size_t length, void* context) {
  // context is the device given in Open.
  static_cast<Wardel*>(context)->ReportReceived(report, length);
}

void Wardel::OnLoss(const char*, int, void* context) { static_cast<Wardel*>(context)->ConnectionLost(); }

}  // namespace dravik
