#pragma once

#include <array>
#include <chrono>

#include "dravik/protocols/response_event.h"
#include "dravik/protocols/wardel.h"

namespace dravik {

// Readers with extended commands and notifications, over USB HID.
class Sabrel : public Wardel {
public:
  // How a notification packet gives its payload length: byte 2 alone (HID) or bytes 1-2
  // big-endian (Bluetooth LE and serial).
  enum class HeaderForm { kHid, kLong };

  static constexpr int kBusyAnswerLimit = 31;

  void StartUp() override;
  int Send(std::string_view command) override;
  int Receive(std::vector<std::uint8_t>& response) override;
  int DecodeResponse(std::span<const std::uint8_t> response, std::string& text) override;
  void ReportReceived(const std::uint8_t* report, std::size_t length) override;

  // Tests shorten the busy pause.
  void SetBusyPause(std::chrono::milliseconds pause) { busy_pause_ = pause; }

protected:
  int ReceiveExtended(std::vector<std::uint8_t>& response);
  int ReadAcknowledgement();
  // One notification packet; reports complete notifications and errors.
  void AssembleNotification(std::span<const std::uint8_t> packet);
  // Classifies a report of a HID reader: 1 card report, 2 notification packet.
  void ClassifyReport(std::span<const std::uint8_t> report);

  // The packet reads of an extended receive: a HID feature read, or for Bluetooth LE a read
  // behind a report ID byte.
  virtual int ReadPacket(std::vector<std::uint8_t>& buffer, std::size_t& length);
  virtual int RequestNextPacket() { return Send("4A"); }

  HeaderForm header_form_ = HeaderForm::kHid;
  bool serial_ = false;
  bool ble_ = false;

private:
  void DropNotification();

  std::chrono::milliseconds busy_pause_{100};
  // Touched only by the reader thread.
  std::array<std::uint8_t, 9> header_{};
  std::vector<std::uint8_t> notification_;
};

class tKesper : public Sabrel {};

class SabrelOEMSafeBootLoader : public Sabrel {
public:
  void StartUp() override {}
};

// A reader with extended commands on a serial line: notifications in the long header form,
// report IDs 2 and 3 for notification packets.
class SabrelSerial : public Sabrel {
public:
  SabrelSerial() {
    header_form_ = HeaderForm::kLong;
    serial_ = true;
  }
  void StartUp() override {}
  void ReportReceived(const std::uint8_t* report, std::size_t length) override;
};

// A reader with extended commands through the Bluetooth LE module: responses are announced
// by a two-byte report 01 xx.
class SabrelBle : public Sabrel {
public:
  SabrelBle() {
    header_form_ = HeaderForm::kLong;
    ble_ = true;
  }
  void StartUp() override;
  int Send(std::string_view command) override;
  int WaitForResponse() override { return response_.Wait(kResponseWait); }
  void ReportReceived(const std::uint8_t* report, std::size_t length) override;

protected:
  int ReadPacket(std::vector<std::uint8_t>& buffer, std::size_t& length) override;
  int RequestNextPacket() override;

private:
  ResponseEvent response_;
};

class tKesperBle : public SabrelBle {};

}  // namespace dravik
