/*
 * Routes each reader exchange to the transport of the configured interface. Open creates a serial
 * or wedge transport and keeps it in open_ together with the interface it was opened for; USB KB
 * uses one transport made in the constructor and needs no opening. Exchange first refuses
 * everything but the safe-ending commands after an interruption. The serial queue operations act
 * only while a serial transport is open. Every transport reports its traffic through the
 * environment's Sent and Received.
 */
#include "ovitra/link/reader_link.h"

#include "ovitra/link/keyboard_transports.h"
#include "ovitra/link/serial_transport.h"

namespace ovitra {
namespace {

// The USB keyboard reset of the download's safe ending ("MSR0200" framed for USB KB).
constexpr std::string_view kUsbKeyboardReset = "074D5352303230300D";
// The second USB KB command still let through after an interruption.
constexpr std::string_view kUsbRestart = "0752530D";

bool IsSafeEnding(std::uint8_t interface_type, std::string_view command) {
  if (interface_type == kInterfaceUsbKb) return command == kUsbKeyboardReset || command == kUsbRestart;
  // Serial and wedge commands must match exactly, so "\rEK\r" framed any other way is refused
  // after an interruption.
  return command == "\rEK\r" || ContainsResetCommand(command);
}

}  // namespace

void LinkEnvironment::Sent(std::string_view bytes) const {
  // Empty byte strings are never reported to the observer.
  if (observer != nullptr && !bytes.empty()) observer->OnTraffic(TrafficDirection::kSent, bytes, clock().Now());
}

void LinkEnvironment::Received(std::string_view bytes) const {
  if (observer != nullptr && !bytes.empty()) observer->OnTraffic(TrafficDirection::kReceived, bytes, clock().Now());
}

ReaderLink::ReaderLink(const CommunicationSettings& settings, AppServices& services,
                       platform::ComPortNumbering& port_numbers)
    : environment_{settings, services, port_numbers}, usb_(std::make_unique<UsbKbTransport>(environment_)) {}

ReaderLink::~ReaderLink() = default;

void ReaderLink::Open(std::string& error) {
  switch (environment_.settings.interface_type) {
    case kInterfaceUsbKb:
      return;
    case kInterfaceWedge: {
      // A wedge already open is kept instead of being opened a second time.
      if (open_ != nullptr && open_interface_ == kInterfaceWedge) return;
      std::unique_ptr<KeyboardDevice> device;
      if (environment_.services.keyboard != nullptr) device = environment_.services.keyboard->Open();
      if (device == nullptr) {
        // The user sees the prompt, and the caller also gets the error text.
        environment_.services.prompter.Show("Keyboard port not open", PromptButtons::Ok);
        error = "Can't open keyboard port";
        return;
      }
      open_ = std::make_unique<WedgeTransport>(environment_, std::move(device));
      open_interface_ = kInterfaceWedge;
      return;
    }
    default:
      break;
  }
  // RS232 and any unrecognised interface value both take the serial path.
  std::unique_ptr<platform::SerialLine> line = OpenSettingsSerialLine(environment_, error);
  if (line != nullptr) AdoptSerialLine(std::move(line));
}

void ReaderLink::AdoptSerialLine(std::unique_ptr<platform::SerialLine> line) {
  // Replacing open_ destroys any earlier transport together with the device it owns.
  open_ = std::make_unique<SerialTransport>(environment_, std::move(line));
  open_interface_ = kInterfaceRs232;
}

void ReaderLink::Close() {
  open_.reset();
}

bool ReaderLink::IsOpen() const {
  return open_ != nullptr && open_->IsOpen();
}

SerialTransport* ReaderLink::OpenSerial() const {
  // The cast holds because open_interface_ is set to RS232 only in AdoptSerialLine, which stores a
  // SerialTransport.
  return open_ != nullptr && open_interface_ == kInterfaceRs232 ? static_cast<SerialTransport*>(open_.get()) : nullptr;
}

void ReaderLink::Exchange(std::string_view command, std::string& reply, std::string& error,
                          std::optional<std::string_view> terminator, std::uint16_t wait_ms) {
  const std::uint8_t interface_type = environment_.settings.interface_type;
  // After an interruption a refused command leaves an empty reply and the interruption text as its
  // error.
  if (Interrupted() && !IsSafeEnding(interface_type, command)) {
    reply.clear();
    error = kInterruptedMessage;
    return;
  }
  const ExchangeRequest request{command, terminator, wait_ms};
  switch (interface_type) {
    case kInterfaceRs232:
      if (SerialTransport* serial = OpenSerial()) {
        serial->Exchange(request, reply, error);
      } else {
        // No open serial transport on RS232 gives this error text.
        error = "Can't PurgeComm";
      }
      return;
    case kInterfaceWedge:
      if (open_ != nullptr && open_interface_ == kInterfaceWedge) {
        open_->Exchange(request, reply, error);
      } else {
        error = "No keyboard driver loaded";
      }
      return;
    case kInterfaceUsbKb:
      // usb_ exists from construction, so USB KB needs no open check.
      usb_->Exchange(request, reply, error);
      return;
    default:
      error = "Bad Interface Type";
      return;
  }
}

void ReaderLink::CollectKeystrokes(std::string& reply, std::uint32_t wait_ms) {
  // No terminator is passed, so in fast mode collection ends only once input goes quiet.
  CollectTyped(environment_, reply, wait_ms);
}

std::optional<std::size_t> ReaderLink::QueuedInput() {
  SerialTransport* serial = OpenSerial();
  // nullopt unless a serial transport is open.
  return serial != nullptr ? serial->QueuedInput() : std::nullopt;
}

std::optional<std::string> ReaderLink::ReadQueued(std::size_t max) {
  SerialTransport* serial = OpenSerial();
  return serial != nullptr ? serial->ReadQueued(max) : std::nullopt;
}

void ReaderLink::DiscardInput() {
  if (SerialTransport* serial = OpenSerial()) serial->DiscardInput();
}

}  // namespace ovitra
