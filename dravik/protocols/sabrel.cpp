/*
 * Handles commands, responses and notifications of readers with extended commands. Send writes a
 * framed command, in 61-byte pieces with an acknowledgement read between pieces when it is longer;
 * ReceiveExtended collects response packets through the virtual ReadPacket and RequestNextPacket,
 * which the Bluetooth LE variant replaces. Unsolicited reports go either to card parsing or to
 * AssembleNotification, which builds a notification in header_ and notification_ and hands it to
 * the receiver once complete.
 */
#include "dravik/protocols/sabrel.h"

#include <algorithm>
#include <thread>

namespace dravik {
namespace {

constexpr std::size_t kPieceSize = 61;
constexpr std::size_t kAcknowledgementBuffer = 256;
constexpr std::size_t kPacketBuffer = 32768;
constexpr std::size_t kBleReportBuffer = 65536;
constexpr int kFeatureWrite = 1;

std::size_t Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::size_t>(bytes[at]) << 8 | bytes[at + 1];
}

// A failure while assembling a notification (as opposed to one while classifying a report).
struct AssemblyFailure {};

}  // namespace

void Sabrel::StartUp() {
  if (Send("4800") != kResultOk || WaitForResponse() != kResultOk) return;
  std::vector<std::uint8_t> discarded;
  Receive(discarded);
}

int Sabrel::Send(std::string_view command) {
  const auto frame = FrameSabrelCommand(command, kSabrelWorkBuffer);
  if (!frame) return kResultMalformed;
  // Example: a 130-byte frame goes out as 61, 61 and 8 bytes, with an acknowledgement read after
  // the first two pieces only.
  if (frame->size() <= kPieceSize) return Write(*frame);
  for (std::size_t offset = 0; offset < frame->size(); offset += kPieceSize) {
    const std::size_t size = std::min(kPieceSize, frame->size() - offset);
    if (const int result = Write(std::span(*frame).subspan(offset, size)); result != kResultOk) return result;
    if (offset + size < frame->size()) {
      if (const int result = ReadAcknowledgement(); result != kResultOk) return result;
    }
  }
  return kResultOk;
}

int Sabrel::ReadAcknowledgement() {
  std::vector<std::uint8_t> buffer(kAcknowledgementBuffer, 0);
  buffer[0] = 0x01;
  std::size_t length = buffer.size();
  if (const int result = Read(buffer.data(), length); result != kResultOk) return result;
  const std::uint8_t status = buffer[1];
  // Byte 1 of the answer is the status; 0x00, 0x0A and 0x0B count as an acknowledgement.
  return status == 0x00 || status == 0x0A || status == 0x0B ? kResultOk : kResultProtocolError;
}

int Sabrel::Receive(std::vector<std::uint8_t>& response) { return ReceiveExtended(response); }

int Sabrel::ReadPacket(std::vector<std::uint8_t>& buffer, std::size_t& length) {
  buffer.assign(kPacketBuffer, 0);
  buffer[0] = 0x01;
  length = buffer.size();
  return Read(buffer.data(), length);
}

int Sabrel::ReceiveExtended(std::vector<std::uint8_t>& response) {
  response.clear();
  std::vector<std::uint8_t> buffer;
  int busy_answers = 0;
  while (true) {
    std::size_t length = 0;
    if (const int result = ReadPacket(buffer, length); result != kResultOk) return result;
    length = std::min(length, buffer.size());
    const std::uint8_t status = length > 1 ? buffer[1] : 0;
    if (status == kExtendedResponseStatus && length >= 9) {
      // Byte 2 counts the bytes after itself, the six header bytes (offset, command, total)
      // included, with 0 standing for 256; the packet is those bytes plus the three before them,
      // cut to what was read.
      const std::size_t payload = buffer[2] == 0 ? 256 : buffer[2];
      // Example: with total 100, a packet at offset 0 and payload 58 reaches 58, short of 106, so
      // another is requested; one at offset 52 and payload 54 reaches 106 and ends the response.
      const std::size_t packet = std::min(payload + 3, length);
      response.insert(response.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(packet));
      // ">=" rather than "=": a packet that overshoots the total still ends the response.
      if (Word(buffer, 3) + payload >= Word(buffer, 7) + 6 || response.size() > kPacketBuffer) return kResultOk;
    } else if (status == 0x0B || status == 0x0C) {
      // Busy answers are counted over the whole receive, not in a row; the 31st gives up, and each
      // earlier one is followed by a next-packet request.
      std::this_thread::sleep_for(busy_pause_);
      if (++busy_answers >= kBusyAnswerLimit) return kResultNoData;
    } else {
      // Any other status, or a read of one byte or less, is a complete response on its own,
      // returned as read.
      response.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
      return kResultOk;
    }
    if (const int result = RequestNextPacket(); result != kResultOk) return result;
  }
}

int Sabrel::DecodeResponse(std::span<const std::uint8_t> response, std::string& text) {
  if (response.size() < 2 || response[1] != kExtendedResponseStatus) return Wardel::DecodeResponse(response, text);
  DecodedResponse decoded = DecodeExtendedResponse(response);
  SetResultCode(decoded.result_code);
  text = std::move(decoded.text);
  return decoded.status;
}

void Sabrel::ClassifyReport(std::span<const std::uint8_t> report) {
  try {
    if (report.empty()) return;
    // Other report IDs are dropped; an exception outside notification assembly is reported as
    // invalid input.
    if (report[0] == 1) return ParseCardReport(report);
    if (report[0] == 2) AssembleNotification(report);
  } catch (const AssemblyFailure&) {
    ReportError(kResultProtocolError, "Exception!");
  } catch (...) {
    ReportError(kResultProtocolError, "invalid input data!");
  }
}

void Sabrel::ReportReceived(const std::uint8_t* report, std::size_t length) {
  ClassifyReport(std::span(report, length));
}

void Sabrel::DropNotification() {
  header_.fill(0);
  notification_.clear();
  notification_.shrink_to_fit();
}

void Sabrel::AssembleNotification(std::span<const std::uint8_t> packet) {
  try {
    if (packet.size() < 9) return;  // no header to read
    // Header bytes: report ID, payload length (byte 2 with 0 meaning 256, or bytes 1-2), offset in
    // 3-4, notification ID in 5-6, total length in 7-8.
    const std::size_t payload = header_form_ == HeaderForm::kHid ? (packet[2] == 0 ? 256 : packet[2])
                                                                  : Word(packet, 1);
    const std::size_t offset = Word(packet, 3);
    const std::uint16_t id = static_cast<std::uint16_t>(Word(packet, 5));
    const std::size_t total = Word(packet, 7);
    const auto fail = [this](const char* text) {
      DropNotification();
      ReportError(kResultProtocolError, text);
    };
    // header_[0] of 0 means no notification is in progress. The first packet's total sizes the
    // zero-filled buffer and its offset must be 0; a total of 0 reports an empty notification at
    // once.
    if (header_[0] == 0) {
      std::copy_n(packet.begin(), 9, header_.begin());
      if (total == 0) {
        DropNotification();
        if (Wardel_Delegate* receiver = Receiver()) receiver->ReportNotification(this, id, nullptr, 0);
        return;
      }
      notification_.assign(total, 0);
      if (offset != 0) return fail("Invalid notification package data length!");
    } else if (header_[0] == 2) {
      if (static_cast<std::uint16_t>(Word(header_, 5)) != id || Word(header_, 7) != total)
        return fail("Header is not match!");
      if (ble_ && payload == 0) return fail("Invalid notification package data length!");
      std::copy_n(packet.begin(), 9, header_.begin());
    } else {
      return fail("Invalid notification id!");
    }
    // A payload running past the declared total is refused whole rather than cut.
    if (offset > total || payload > total - offset) return fail("Invalid notification package data length!");
    // Only the bytes the packet carries are copied; any declared rest of its range stays zero.
    const std::size_t available = std::min(payload, packet.size() - 9);
    std::copy_n(packet.begin() + 9, available, notification_.begin() + static_cast<std::ptrdiff_t>(offset));
    // Completion follows the declared payload, not the bytes copied; the state is dropped before
    // the receiver is called, so the next packet starts a new notification.
    if (offset + payload == total) {
      const std::vector<std::uint8_t> complete = std::move(notification_);
      DropNotification();
      if (Wardel_Delegate* receiver = Receiver())
        receiver->ReportNotification(this, id, complete.data(), complete.size());
    }
  } catch (...) {
    // Any exception abandons the partial notification and becomes AssemblyFailure, which the
    // callers report as "Exception!".
    DropNotification();
    throw AssemblyFailure{};
  }
}

void SabrelSerial::ReportReceived(const std::uint8_t* report, std::size_t length) {
  try {
    if (length == 0) return;
    const std::span<const std::uint8_t> packet(report, length);
    // Report IDs 2 and 3 are notification packets, 0 and 1 card reports; others are dropped.
    if (report[0] == 2 || report[0] == 3) {
      try {
        AssembleNotification(packet);
      } catch (...) {
        ReportError(kResultProtocolError, "Exception!");
      }
      return;
    }
    if (report[0] <= 1) ParseCardReport(packet);
  } catch (...) {
    ReportError(kResultProtocolError, "invalid input data!");
  }
}

void SabrelBle::StartUp() {
  if (Send("4801") == kResultOk && WaitForResponse() == kResultOk) {
    std::vector<std::uint8_t> discarded;
    Receive(discarded);
  }
  if (Send("4601000014") == kResultOk && WaitForResponse() == kResultOk) {
    std::vector<std::uint8_t> discarded;
    Receive(discarded);
  }
}

int SabrelBle::Send(std::string_view command) {
  response_.Reset();
  return Sabrel::Send(command);
}

int SabrelBle::ReadPacket(std::vector<std::uint8_t>& buffer, std::size_t& length) {
  buffer.assign(kPacketBuffer, 0);
  buffer[0] = 0x01;
  // Byte 0 is a lead byte outside the read; byte 1, the first byte read into, names report 1, and
  // the returned length counts the lead byte.
  buffer[1] = 0x01;
  std::size_t read = buffer.size() - 1;
  if (const int result = Read(buffer.data() + 1, read); result != kResultOk) return result;
  length = read + 1;
  return kResultOk;
}

int SabrelBle::RequestNextPacket() {
  response_.Reset();
  // A fixed feature write straight through the connection, not framed through Send, then a wait
  // for the reader's announcement.
  const std::uint8_t request[] = {0x01, 0x4A, 0x00};
  if (Connection() == nullptr) return kResultNoDevice;
  if (const int result = Connection()->Write(request, sizeof request, kFeatureWrite); result != kResultOk)
    return result;
  return response_.Wait(kResponseWait);
}

void SabrelBle::ReportReceived(const std::uint8_t* report, std::size_t length) {
  if (length == 2 && report[0] == 1) return response_.Signal();
  if (length == 0) return;
  std::vector<std::uint8_t> buffer(kBleReportBuffer, 0);
  const std::size_t copied = std::min(length, buffer.size() - 1);
  std::copy_n(report, copied, buffer.begin());
  // IDs 0 and 1 become card reports with lead byte 1 and one trailing zero byte, so 00 AA BB is
  // classified as 01 AA BB 00; IDs 2 and 3 become notification packets with lead byte 2.
  if (report[0] <= 1) {
    buffer[0] = 1;
    ClassifyReport(std::span(buffer).first(copied + 1));
  } else if (report[0] <= 3) {
    buffer[0] = 2;
    ClassifyReport(std::span(buffer).first(copied));
  }
}

}  // namespace dravik
