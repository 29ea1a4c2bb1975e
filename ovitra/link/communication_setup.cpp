/*
 * Turns the Communication Setup dialog's choices into application state and tests them. A port is
 * picked from the listed ones, the chosen settings are copied in, and a test applies them for one
 * connection attempt, then puts the saved settings back before building the status line.
 */
#include "ovitra/link/communication_setup.h"

#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"

namespace ovitra {

int ChooseListedSerialPort(CTesselApp& app, const SerialPortList& ports) {
  const int remembered = app.settings.serial_port;
  app.settings.serial_port = 0;
  // Port 0 is never kept, and the index must lie inside the list with its flag set: remembered 3
  // with five entries and entry 3 available stays 3; otherwise the lowest is taken.
  if (remembered > 0 && remembered < static_cast<int>(ports.available.size()) &&
      ports.available[static_cast<std::size_t>(remembered)]) {
    app.settings.serial_port = static_cast<std::uint8_t>(remembered);
  }
  if (app.settings.serial_port == 0) app.settings.serial_port = static_cast<std::uint8_t>(ports.lowest);
  return app.settings.serial_port;
}

void ApplyCommunicationSettings(CTesselApp& app, const CommunicationSettings& chosen) {
  app.settings = chosen;
  if (chosen.interface_type == kInterfaceUsbKb) app.micr_type = MicrType::UsbKbWedge;
}

std::string TestCommunication(CTesselApp& app, const CommunicationSettings& chosen) {
  const CommunicationSettings saved = app.settings;
  ApplyCommunicationSettings(app, chosen);
  std::string error;
  const bool passed = ConnectReader(app, error);
  if (passed) ClosePort(app);
  // Settings are restored on both outcomes; a failed connect has already closed the port, so only
  // a pass needs ClosePort.
  app.settings = saved;
  return CommunicationTestStatus(passed, error);
}

std::string CommunicationTestStatus(bool passed, std::string_view error) {
  if (passed) return "Communication test passed";
  std::string status = "Communication test failed";
  if (!error.empty() && error != kBadSwitchValue) status += ".  " + std::string(error) + ".";
  return status;
}

}  // namespace ovitra
