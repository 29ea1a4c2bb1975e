/*
 * Maps the settings' indices to serial line parameters through fixed tables and forwards the port
 * and exchange operations to the application's reader link. An index outside a table yields
 * nullopt rather than a read past its end.
 */
#include "ovitra/link/exchange.h"

#include <array>

#include "ovitra/link/keyboard_transports.h"
#include "ovitra/link/reader_link.h"

namespace ovitra {
namespace {

// Index order matters: baud_index 5 selects 9600, index 9 selects 115200.
constexpr std::array<std::uint32_t, 10> kBaudRates = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// Index 0 none, 1 odd, 2 even, 3 mark.
constexpr std::array<platform::Parity, 4> kParities = {platform::Parity::None, platform::Parity::Odd,
                                                       platform::Parity::Even, platform::Parity::Mark};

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
  // One bad field makes the whole result nullopt; data bits are accepted only as 7 or 8.
  if (!baud || !parity || !stop_bits || (settings.data_bits != 7 && settings.data_bits != 8)) return std::nullopt;
  platform::LineSettings line;
  line.baud_rate = *baud;
  line.parity = *parity;
  line.stop_bits = *stop_bits;
  line.data_bits = settings.data_bits;
  // RTS handshaking is always on; no setting changes it.
  line.rts_handshake = true;
  return line;
}

void OpenPort(CTesselApp& app, std::string& error) {
  app.Link().Open(error);
}

void ClosePort(CTesselApp& app) {
  app.Link().Close();
}

void Exchange(CTesselApp& app, std::string_view command, std::string& reply, std::string& error,
              std::optional<std::string_view> terminator, std::uint16_t wait_ms) {
  app.Link().Exchange(command, reply, error, terminator, wait_ms);
}

void CollectKeystrokes(CTesselApp& app, std::string& reply, std::uint32_t wait_ms) {
  app.Link().CollectKeystrokes(reply, wait_ms);
}

// Uses the application's settings with the keypad remap in keyboard_transports.
char RemapKeypadDigit(const CTesselApp& app, char c) {
  return RemapKeypadDigit(app.settings, c);
}

}  // namespace ovitra
