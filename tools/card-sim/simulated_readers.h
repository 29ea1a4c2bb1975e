#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "tools/card-sim/emv_transaction_script.h"
#include "tools/card-sim/simulated_hid_device.h"

namespace cardsim {

// Status bytes of simple responses and extended packets.
inline constexpr std::uint8_t kStatusOk = 0x00;
inline constexpr std::uint8_t kStatusUnknownCommand = 0x01;
inline constexpr std::uint8_t kStatusExtendedPacket = 0x0A;
inline constexpr std::uint8_t kStatusBusy = 0x0B;

// A reader that answers simple frames: a feature write of (report ID, command, data
// length, data) is answered by the next feature read with (report ID, status, data
// length, data). Card reports arrive as input reports behind the report ID.
class SimpleFrameReader : public SimulatedHidDevice {
public:
  SimpleFrameReader(dravik::HidDeviceInfo info, std::optional<dravik::HidReportLengths> lengths,
                    std::uint8_t report_id);

  // The answer to a command (command byte and data). A command without an answer of its
  // own gets the answer of its command byte alone, else status kStatusUnknownCommand.
  void SetAnswer(Bytes command, std::uint8_t status, Bytes data);
  // A card swipe: one input report of the report ID and the card report.
  virtual void Swipe(const Bytes& card_report);
  // The commands received so far (command byte and data), oldest first.
  std::vector<Bytes> Commands() const;

protected:
  void OnFeatureWritten(const Bytes& report) override;
  std::optional<Bytes> OnFeatureRead(std::uint8_t report_id) override;
  // Handles one simple command; mutex held.
  virtual void OnCommand(const Bytes& command);
  Bytes SimpleResponse(const Bytes& command) const;

  const std::uint8_t report_id_;
  std::optional<Bytes> response_;
  std::vector<Bytes> commands_;

private:
  std::map<Bytes, std::pair<std::uint8_t, Bytes>> answers_;
};

// A Sabrel family reader: simple frames plus extended commands sent in 61-byte packets
// (acknowledged one by one) and answered in packets of up to 52 data bytes, fetched one by
// one with command 4A; it may answer busy first; notifications arrive in packets of up
// to 256 data bytes.
// It runs the scripted EMV transaction of EmvTransactionScript after the start command 03 00.
class SabrelReader : public SimpleFrameReader {
public:
  static constexpr std::size_t kResponsePacketData = 52;
  static constexpr std::size_t kNotificationPacketData = 256;

  using SimpleFrameReader::SimpleFrameReader;

  void SetExtendedAnswer(std::uint16_t command, std::uint16_t result, Bytes data);
  // The next n response reads answer busy.
  void SetBusy(int reads);
  // Sends a notification in as many packets as it needs.
  void Notify(std::uint16_t id, const Bytes& data);
  // The extended commands received so far: the two command bytes and the data.
  std::vector<std::pair<std::uint16_t, Bytes>> ExtendedCommands() const;
  // The pause before each unsolicited step of a transaction.
  void SetTransactionPause(std::chrono::milliseconds pause) { transaction_.SetPause(pause); }

protected:
  void OnFeatureWritten(const Bytes& report) override;
  std::optional<Bytes> OnFeatureRead(std::uint8_t report_id) override;

private:
  void PrepareExtendedResponse(std::uint16_t command, std::uint16_t script_result);

  std::map<std::uint16_t, std::pair<std::uint16_t, Bytes>> extended_answers_;
  std::vector<std::pair<std::uint16_t, Bytes>> extended_commands_;
  Bytes incoming_;              // data of the extended command being received
  bool acknowledge_ = false;    // the host reads an acknowledgement next
  std::vector<Bytes> packets_;  // the extended response being fetched
  std::size_t next_packet_ = 0;
  int busy_reads_ = 0;
  bool last_read_busy_ = false;
  // Last, so that its thread ends before the rest of the reader goes.
  EmvTransactionScript transaction_{[this](std::uint16_t id, const Bytes& data) { Notify(id, data); }};
};

// A Pravex reader in Mode B: it announces a command response with input report 01 01,
// and a card read with 01 02 and 01 03, after which the host fetches the card data as
// feature reports 2 and 3.
class PravexReader : public SimpleFrameReader {
public:
  using SimpleFrameReader::SimpleFrameReader;

  // A swipe in Mode B: report 2 holds the first part of the card data, report 3 the rest.
  void SwipeModeB(const Bytes& report2, const Bytes& report3);
  void Swipe(const Bytes& card_report) override;

protected:
  void OnCommand(const Bytes& command) override;
  std::optional<Bytes> OnFeatureRead(std::uint8_t report_id) override;

private:
  Bytes report2_;
  Bytes report3_;
};

}  // namespace cardsim
