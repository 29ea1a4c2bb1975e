#include "ovitra/link/exchange.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace ovitra {
namespace {

using std::chrono::milliseconds;

constexpr std::array<std::uint32_t, 10> kBaudRates = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
constexpr std::array<platform::Parity, 4> kParities = {platform::Parity::None, platform::Parity::Odd,
                                                       platform::Parity::Even, platform::Parity::Mark};
constexpr std::string_view kKeypadRemap = "0789456123";

constexpr milliseconds kSerialCheckInterval{200};
constexpr int kLastResend = 15;  // resends 0 to 15: a command goes out at most 17 times
constexpr milliseconds kResetPause{1000};
constexpr milliseconds kKeystrokePass{150};

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Write time-out of the serial port: 200 ms per byte plus 500 ms.
milliseconds WriteTimeout(std::size_t size) {
  return milliseconds(200 * static_cast<long>(size) + 500);
}

bool WriteCommand(platform::SerialLine& line, std::string_view command) {
  return line.Write(Bytes(command), WriteTimeout(command.size())).status == platform::IoStatus::kOk;
}

bool ContainsResetCommand(std::string_view command) {
  std::string lower(command);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("rs\r") != std::string::npos;
}

void SerialExchange(CTesselApp& app, std::string_view command, std::string& reply, std::string& error,
                    std::uint16_t wait_ms) {
  platform::SerialLine* line = app.serial_port.get();
  if (line == nullptr || !line->PurgeInput()) {
    error = "Can't PurgeComm";
    return;
  }
  if (!WriteCommand(*line, command)) {
    error = "Can't WriteFile";
    return;
  }
  if (ContainsResetCommand(command)) {
    // The reader restarts and answers nothing; the port is opened afresh.
    reply = kNothingReturned;
    ClosePort(app);
    app.services.clock.Sleep(kResetPause);
    std::string ignored;
    OpenPort(app, ignored);
    return;
  }
  reply.clear();
  if (wait_ms == 0) return;

  std::optional<platform::LineStatus> first_errors;
  const auto query = [&](platform::LineStatus& status) {
    app.services.clock.Sleep(kSerialCheckInterval);
    if (!line->Query(status)) {
      line->PurgeInput();
      error = "Can't ClearCommError";
      return false;
    }
    if (!first_errors && status.AnyError()) first_errors = status;
    return true;
  };

  platform::LineStatus status;
  if (!query(status)) return;
  std::vector<std::uint8_t> buffer(kMaxSerialRead + 1);
  for (int resends = 0;; ++resends) {
    if (status.queued_input > 0) {
      const std::size_t want = std::min(status.queued_input, kMaxSerialRead);
      const platform::IoResult read = line->Read(std::span(buffer.data(), want), milliseconds(0));
      if (read.status == platform::IoStatus::kFailed) break;
      for (std::size_t i = 0; i < read.count; ++i) reply += static_cast<char>(buffer[i] == 0 ? 0x01 : buffer[i]);
    }
    if (!reply.empty()) break;
    if (resends > kLastResend) {
      reply = kNothingReturned;
      break;
    }
    line->PurgeInput();
    if (!WriteCommand(*line, command)) {
      reply = "Can't WriteFile";
      error = "Can't WriteFile";
      break;
    }
    if (!query(status)) return;
  }
  if (first_errors) {
    if (first_errors->framing_error) {
      error = "Frame error";
    } else if (first_errors->parity_error) {
      error = "Parity error";
    } else {
      error = "Com error detected";
    }
  }
}

void WedgeExchange(CTesselApp& app, std::string_view command, std::string& reply, std::string& error,
                   std::uint16_t wait_ms) {
  if (app.keyboard_port == nullptr) {
    error = "No keyboard driver loaded";
    return;
  }
  app.keyboard_port->Write(command);  // the outcome shows in the reply, as with a driver that takes every write
  CollectKeystrokes(app, reply, wait_ms);
}

void UsbExchange(CTesselApp& app, std::string_view command, std::string& reply, std::uint16_t wait_ms) {
  reply.clear();
  if (command.empty()) return;
  // The reader may type its answer while the command is still being sent.
  struct Collecting {
    KeystrokeSource* keys;
    explicit Collecting(KeystrokeSource* k) : keys(k) {
      if (keys != nullptr) keys->BeginCollecting();
    }
    ~Collecting() {
      if (keys != nullptr) keys->EndCollecting();
    }
  } collecting(app.services.keystrokes);
  if (app.services.usb != nullptr) reply = app.services.usb->Send(command.substr(0, kMaxSerialRead));
  if (reply.empty()) CollectKeystrokes(app, reply, wait_ms);
}

}  // namespace

std::optional<std::uint32_t> BaudRateForIndex(int baud_index) {
  if (baud_index < 0 || baud_index >= static_cast<int>(kBaudRates.size())) return std::nullopt;
  return kBaudRates[static_cast<std::size_t>(baud_index)];
}

std::optional<platform::Parity> ParityForIndex(int parity_index) {
  if (parity_index < 0 || parity_index >= static_cast<int>(kParities.size())) return std::nullopt;
  return kParities[static_cast<std::size_t>(parity_index)];
}

std::optional<int> StopBitsForIndex(int stop_bits_index) {
  if (stop_bits_index == 0) return 1;
  if (stop_bits_index == 1) return 2;
  return std::nullopt;
}

std::optional<platform::LineSettings> LineSettingsOf(const CommunicationSettings& settings) {
  const auto baud = BaudRateForIndex(settings.baud_index);
  const auto parity = ParityForIndex(settings.parity_index);
  const auto stop_bits = StopBitsForIndex(settings.stop_bits_index);
  if (!baud || !parity || !stop_bits || (settings.data_bits != 7 && settings.data_bits != 8)) return std::nullopt;
  platform::LineSettings line;
  line.baud_rate = *baud;
  line.parity = *parity;
  line.stop_bits = *stop_bits;
  line.data_bits = settings.data_bits;
  line.rts_handshake = true;
  return line;
}

void OpenPort(CTesselApp& app, std::string& error) {
  switch (app.settings.interface_type) {
    case kInterfaceUsbKb:
      return;
    case kInterfaceWedge:
      if (app.keyboard_port != nullptr) return;
      if (app.services.keyboard != nullptr) app.keyboard_port = app.services.keyboard->Open();
      if (app.keyboard_port == nullptr) {
        app.services.prompter.Show("Keyboard port not open", PromptButtons::Ok);
        error = "Can't open keyboard port";
      }
      return;
    default:
      break;
  }
  if (app.settings.serial_port == 0) {
    error = "No serial port established";
    return;
  }
  const std::string path =
      app.port_numbers.PathFor(app.settings.serial_port).value_or(platform::ComName(app.settings.serial_port));
  platform::OpenResult opened = app.services.serial.Open(path);
  if (opened.line == nullptr) {
    error = "Can't open serial port " + path;
    return;
  }
  const auto line_settings = LineSettingsOf(app.settings);
  const platform::ConfigureResult configured =
      line_settings ? opened.line->Configure(*line_settings) : platform::ConfigureResult::kSetStateFailed;
  if (configured != platform::ConfigureResult::kOk) {
    opened.line.reset();
    ClosePort(app);
    error = configured == platform::ConfigureResult::kGetStateFailed ? "Can't GetCommState" : "Can't SetCommState";
    return;
  }
  // Time-outs are given with each read and write, and the driver's queues are its own.
  app.serial_port = std::move(opened.line);
}

void ClosePort(CTesselApp& app) {
  app.serial_port.reset();
  app.keyboard_port.reset();
}

void Exchange(CTesselApp& app, std::string_view command, std::string& reply, std::string& error,
              std::optional<std::string_view> /*terminator*/, std::uint16_t wait_ms) {
  switch (app.settings.interface_type) {
    case kInterfaceRs232:
      SerialExchange(app, command, reply, error, wait_ms);
      return;
    case kInterfaceWedge:
      WedgeExchange(app, command, reply, error, wait_ms);
      return;
    case kInterfaceUsbKb:
      UsbExchange(app, command, reply, wait_ms);
      return;
    default:
      error = "Bad Interface Type";
      return;
  }
}

void CollectKeystrokes(CTesselApp& app, std::string& reply, std::uint32_t wait_ms) {
  app.services.clock.Sleep(milliseconds(wait_ms));
  std::string typed;
  for (;;) {
    const std::size_t before = typed.size();
    if (app.services.keystrokes != nullptr) {
      for (char c : app.services.keystrokes->TakeTyped()) {
        const auto code = static_cast<unsigned char>(c);
        typed += code >= 1 && code <= 127 ? RemapKeypadDigit(app, c) : c;
      }
    }
    if (typed.size() == before) break;
    app.services.clock.Sleep(kKeystrokePass);
  }
  reply += typed;
}

char RemapKeypadDigit(const CTesselApp& app, char c) {
  if (app.settings.telephone_keypad == 0 || c < '0' || c > '9') return c;
  return kKeypadRemap[static_cast<std::size_t>(c - '0')];
}

}  // namespace ovitra
