#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "platform/serial_line.h"

namespace ovitra {

// The serial line parameters an index of the settings selects; nullopt for an index
// outside the tables (the settings never hold one, but nothing reads past a table).
std::optional<std::uint32_t> BaudRateForIndex(int baud_index);
std::optional<platform::Parity> ParityForIndex(int parity_index);
std::optional<int> StopBitsForIndex(int stop_bits_index);
// The line settings of the application's communication settings, if all are valid.
std::optional<platform::LineSettings> LineSettingsOf(const CommunicationSettings& settings);

// The Part's operations of the reader exchange, on the application's reader link
// (reader_link.h), which does the work.

// Opens the port of the current interface: the serial port of the settings
// (exclusively, with their line parameters) or the keyboard-wedge device. Sets the
// error text on failure; the wedge also shows "Keyboard port not open".
void OpenPort(CTesselApp& app, std::string& error);
// Closes the open serial port or keyboard device, if any.
void ClosePort(CTesselApp& app);

// Sends a command and collects the reply over the current interface, with the fixed
// waits and resends of each transport. An empty error text means the transport
// worked; a silent serial reader leaves the reply "Nothing returned". In the default
// timing the terminator does not change the outcome on any transport; a wait of 0 on
// RS232 awaits no reply.
void Exchange(CTesselApp& app, std::string_view command, std::string& reply, std::string& error,
              std::optional<std::string_view> terminator, std::uint16_t wait_ms);

// Appends what a keyboard reader types: waits wait_ms, then takes the typed characters
// in passes 150 ms apart until a pass brings nothing new (fast exchange: keyboard_transports.h).
void CollectKeystrokes(CTesselApp& app, std::string& reply, std::uint32_t wait_ms);

// A digit typed on a telephone keypad as the calculator keypad digit, when the
// telephone keypad flag is set; any other character unchanged.
char RemapKeypadDigit(const CTesselApp& app, char c);

// The largest serial read of one exchange.
inline constexpr std::size_t kMaxSerialRead = 4095;
inline constexpr std::string_view kNothingReturned = "Nothing returned";

}  // namespace ovitra
