// Feeds arbitrary reports to the devices that assemble notifications. The first input byte
// chooses the device (a HID reader, a serial reader or a Bluetooth LE reader, whose headers
// give the payload length differently); the rest is a sequence of reports, each preceded by its
// length in two bytes, big-endian.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "dravik/protocols/sabrel.h"
#include "dravik/protocols/wardel_delegate.h"

namespace {

using dravik::Wardel;

struct Header {
  std::uint16_t id;
  std::size_t total;
};

std::size_t Word(const std::uint8_t* bytes) { return static_cast<std::size_t>(bytes[0]) << 8 | bytes[1]; }

// Checks every event against the report that caused it.
class CheckingReceiver final : public dravik::Wardel_Delegate {
public:
  // The header of the report being fed; none when it has no full header.
  std::optional<Header> current;

  void ReportError(Wardel*, int code, const char* text) override {
    if (code != dravik::kResultProtocolError || text == nullptr) std::abort();
    for (const char* known : {"Header is not match!", "Invalid notification id!",
                              "Invalid notification package data length!", "Exception!", "invalid input data!"}) {
      if (std::strcmp(text, known) == 0) return;
    }
    std::abort();
  }
  void ReportDeviceState(Wardel*, int) override {}
  void ReportCardDataState(Wardel*, int) override {}
  // A notification is complete on the report that carries its id and total length.
  void ReportNotification(Wardel*, std::uint16_t id, const std::uint8_t* data, std::size_t length) override {
    if (!current || current->id != id || current->total != length) std::abort();
    if (length > 0 && data == nullptr) std::abort();
    unsigned sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += data[i];  // the address sanitizer checks every byte
    if (sum == 0xFFFFFFFFu) std::abort();
  }
  void ReportResponse(const char*) override {}
};

std::shared_ptr<Wardel> MakeDevice(std::uint8_t choice) {
  switch (choice % 3) {
    case 0: return std::make_shared<dravik::Sabrel>();
    case 1: return std::make_shared<dravik::SabrelSerial>();
    default: return std::make_shared<dravik::SabrelBle>();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  CheckingReceiver receiver;
  const auto device = MakeDevice(data[0]);
  device->Attach(&receiver);
  for (std::size_t at = 1; at + 2 <= size;) {
    const std::size_t length = std::min<std::size_t>(Word(data + at), size - at - 2);
    const std::uint8_t* report = data + at + 2;
    // An exact heap copy, so that a read past the report's end is caught.
    const std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[length == 0 ? 1 : length]);
    std::memcpy(copy.get(), report, length);
    receiver.current.reset();
    if (length >= 9) receiver.current = Header{static_cast<std::uint16_t>(Word(report + 5)), Word(report + 7)};
    device->ReportReceived(copy.get(), length);
    at += 2 + length;
  }
  device->Attach(nullptr);
  return 0;
}
