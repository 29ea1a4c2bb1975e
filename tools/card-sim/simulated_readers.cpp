/*
 * Implements the reader families on top of the simulated device. SimpleFrameReader parses each
 * feature write as a frame of command byte, length and data, looks the frame up in a table of
 * canned answers and serves the answer on feature reads. SabrelReader adds a packetised extended
 * protocol with acknowledged multi-packet commands, packet-by-packet responses, a busy count and
 * notifications pushed as input. PravexReader splits a swipe across two feature reports. The hooks
 * run with the device mutex held.
 */
#include "tools/card-sim/simulated_readers.h"

#include <algorithm>

namespace cardsim {
namespace {

// Big-endian, low 16 bits: 300 becomes 0x01, 0x2C.
void PutWord(Bytes& bytes, std::size_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

std::uint16_t Word(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

}  // namespace

SimpleFrameReader::SimpleFrameReader(dravik::HidDeviceInfo info, std::optional<dravik::HidReportLengths> lengths,
                                     std::uint8_t report_id)
    : SimulatedHidDevice(std::move(info), lengths), report_id_(report_id) {
  const std::string firmware = "SIM-" + Info().serial_number + " FW 1.00";
  // Default answers: command 0x00 with data 0x00 gives firmware text, and with data 0x03 gives the
  // serial.
  answers_[{0x00, 0x00}] = {kStatusOk, Bytes(firmware.begin(), firmware.end())};
  answers_[{0x00, 0x03}] = {kStatusOk, Bytes(Info().serial_number.begin(), Info().serial_number.end())};
}

void SimpleFrameReader::SetAnswer(Bytes command, std::uint8_t status, Bytes data) {
  const std::lock_guard lock(mutex_);
  answers_[std::move(command)] = {status, std::move(data)};
}

void SimpleFrameReader::Swipe(const Bytes& card_report) {
  // Prefixes the report ID. This goes through PushInput, so the mutex must not already be held.
  Bytes report{report_id_};
  report.insert(report.end(), card_report.begin(), card_report.end());
  PushInput(std::move(report));
}

std::vector<Bytes> SimpleFrameReader::Commands() const {
  const std::lock_guard lock(mutex_);
  return commands_;
}

void SimpleFrameReader::OnFeatureWritten(const Bytes& report) {
  if (report.size() < 3) return;
  // The length is clamped to the bytes present: {1, 0x00, 5, 0x03} gives command {0x00, 0x03}.
  // Padding past the stated length is ignored.
  const std::size_t length = std::min<std::size_t>(report[2], report.size() - 3);
  Bytes command{report[1]};
  command.insert(command.end(), report.begin() + 3, report.begin() + 3 + static_cast<std::ptrdiff_t>(length));
  if (commands_.size() >= kTranscriptLimit) commands_.erase(commands_.begin());
  commands_.push_back(command);
  OnCommand(command);
}

void SimpleFrameReader::OnCommand(const Bytes& command) {
  response_ = SimpleResponse(command);
}

Bytes SimpleFrameReader::SimpleResponse(const Bytes& command) const {
  auto answer = answers_.find(command);
  // Falls back to the command byte alone. Data is cut at 255 bytes so its length fits one byte.
  if (answer == answers_.end()) answer = answers_.find(Bytes{command.front()});
  if (answer == answers_.end()) return Bytes{report_id_, kStatusUnknownCommand, 0};
  const auto& [status, data] = answer->second;
  const std::size_t length = std::min<std::size_t>(data.size(), 255);
  Bytes response(3 + length);
  response[0] = report_id_;
  response[1] = status;
  response[2] = static_cast<std::uint8_t>(length);
  std::copy_n(data.begin(), length, response.begin() + 3);
  return response;
}

std::optional<Bytes> SimpleFrameReader::OnFeatureRead(std::uint8_t report_id) {
  if (report_id != report_id_) return std::nullopt;
  // Before any command, reads answer unknown-command. After that, the last response repeats until
  // the next command.
  if (!response_) return Bytes{report_id_, kStatusUnknownCommand, 0};
  return response_;
}

void SabrelReader::SetExtendedAnswer(std::uint16_t command, std::uint16_t result, Bytes data) {
  const std::lock_guard lock(mutex_);
  extended_answers_[command] = {result, std::move(data)};
}

void SabrelReader::SetBusy(int reads) {
  const std::lock_guard lock(mutex_);
  busy_reads_ = reads;
}

void SabrelReader::Notify(std::uint16_t id, const Bytes& data) {
  const std::lock_guard lock(mutex_);
  std::size_t offset = 0;
  do {
    // Empty data still sends one header-only packet. Holding the mutex queues all the packets
    // together.
    const std::size_t payload = std::min(kNotificationPacketData, data.size() - offset);
    Bytes packet{0x02, 0x00, static_cast<std::uint8_t>(payload & 0xFF)};  // 0 stands for 256
    PutWord(packet, offset);
    PutWord(packet, id);
    PutWord(packet, data.size());
    packet.insert(packet.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                  data.begin() + static_cast<std::ptrdiff_t>(offset + payload));
    PushInputLocked(std::move(packet));
    offset += payload;
  } while (offset < data.size());
}

std::vector<std::pair<std::uint16_t, Bytes>> SabrelReader::ExtendedCommands() const {
  const std::lock_guard lock(mutex_);
  return extended_commands_;
}

void SabrelReader::OnFeatureWritten(const Bytes& report) {
  if (report.size() < 3) return;
  if (report[1] == 0x4A) {  // fetch the next packet of an extended response
    // After a busy answer no packet was delivered, so the fetch does not skip one. At the last
    // packet the index stays put.
    if (!last_read_busy_ && next_packet_ < packets_.size()) ++next_packet_;
    return;
  }
  // A short or non-extended write drops the pending response and is handled as a simple frame.
  if (report[1] != 0x49 || report.size() < 9) {
    packets_.clear();
    return SimpleFrameReader::OnFeatureWritten(report);
  }
  // An extended command packet: payload length, offset, command, total length, data.
  const std::size_t data_length = report[2] >= 6 ? report[2] - 6u : 0u;
  const std::size_t offset = Word(report, 3);
  const std::uint16_t command = Word(report, 5);
  const std::size_t total = Word(report, 7);
  // Offset 0 starts a new command. Bytes past the total or the report are not copied.
  if (offset == 0) incoming_.assign(total, 0);
  const std::size_t available = std::min(data_length, report.size() - 9);
  for (std::size_t i = 0; i < available && offset + i < incoming_.size(); ++i) incoming_[offset + i] = report[9 + i];
  if (offset + data_length < total) {
    acknowledge_ = true;
    return;
  }
  acknowledge_ = false;
  if (extended_commands_.size() >= kTranscriptLimit) extended_commands_.erase(extended_commands_.begin());
  extended_commands_.emplace_back(command, incoming_);
  PrepareExtendedResponse(command, transaction_.OnCommand(command, incoming_));
}

void SabrelReader::PrepareExtendedResponse(std::uint16_t command, std::uint16_t script_result) {
  const auto answer = extended_answers_.find(command);
  // A nonzero script result wins. An unconfigured command answers result 0 as one empty packet.
  const std::uint16_t result = script_result != 0                  ? script_result
                               : answer != extended_answers_.end() ? answer->second.first
                                                                   : 0;
  const Bytes data = answer != extended_answers_.end() ? answer->second.second : Bytes{};
  packets_.clear();
  next_packet_ = 0;
  response_.reset();
  std::size_t offset = 0;
  do {
    const std::size_t payload = std::min(kResponsePacketData, data.size() - offset);
    Bytes packet{report_id_, kStatusExtendedPacket, static_cast<std::uint8_t>(payload + 6)};
    PutWord(packet, offset);
    PutWord(packet, result);
    PutWord(packet, data.size());
    packet.insert(packet.end(), data.begin() + static_cast<std::ptrdiff_t>(offset),
                  data.begin() + static_cast<std::ptrdiff_t>(offset + payload));
    packets_.push_back(std::move(packet));
    offset += payload;
  } while (offset < data.size());
}

std::optional<Bytes> SabrelReader::OnFeatureRead(std::uint8_t report_id) {
  if (report_id != report_id_) return std::nullopt;
  last_read_busy_ = false;
  // A partial command is acknowledged once. Busy answers come only while packets wait.
  if (acknowledge_) {
    acknowledge_ = false;
    return Bytes{report_id_, kStatusOk, 0};
  }
  if (!packets_.empty()) {
    if (busy_reads_ > 0) {
      --busy_reads_;
      last_read_busy_ = true;
      return Bytes{report_id_, kStatusBusy, 0};
    }
    // Fetches past the end keep returning the last packet.
    return packets_[std::min(next_packet_, packets_.size() - 1)];
  }
  return SimpleFrameReader::OnFeatureRead(report_id);
}

void PravexReader::SwipeModeB(const Bytes& report2, const Bytes& report3) {
  const std::lock_guard lock(mutex_);
  report2_ = report2;
  report3_ = report3;
  // Input reports announce feature reports 2 and 3, which return the halves.
  PushInputLocked({0x01, 0x02});
  PushInputLocked({0x01, 0x03});
}

void PravexReader::Swipe(const Bytes& card_report) {
  // Example: a 9-byte report puts 4 bytes in report 2 and 5 in report 3.
  const std::size_t half = card_report.size() / 2;
  SwipeModeB(Bytes(card_report.begin(), card_report.begin() + static_cast<std::ptrdiff_t>(half)),
             Bytes(card_report.begin() + static_cast<std::ptrdiff_t>(half), card_report.end()));
}

void PravexReader::OnCommand(const Bytes& command) {
  SimpleFrameReader::OnCommand(command);
  // Locked variant, because this hook runs under the mutex SetFeature holds.
  PushInputLocked({0x01, 0x01});
}

std::optional<Bytes> PravexReader::OnFeatureRead(std::uint8_t report_id) {
  // Returns the stored halves, empty before any swipe, whatever the last command was.
  if (report_id == 2 || report_id == 3) {
    Bytes report{report_id};
    const Bytes& data = report_id == 2 ? report2_ : report3_;
    report.insert(report.end(), data.begin(), data.end());
    return report;
  }
  return SimpleFrameReader::OnFeatureRead(report_id);
}

}  // namespace cardsim
