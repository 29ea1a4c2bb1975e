#pragma once

#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/auto_detect.h"

namespace ovitra {

// The serial port the Communication Setup dialog starts with: the application's port
// when it is among the available ones, else the lowest available (0 when none). The
// application's serial port number is set to it, even if the dialog is cancelled later.
int ChooseListedSerialPort(CTesselApp& app, const SerialPortList& ports);

// The dialog's choices into the application object; USB KB also makes the MICR type 7.
void ApplyCommunicationSettings(CTesselApp& app, const CommunicationSettings& chosen);

// The status line of a communication test: passed, or failed with the error text
// unless it is empty or only says that no switch value came back.
std::string CommunicationTestStatus(bool passed, std::string_view error);

// Test: proves with the chosen settings that a reader answers (the port is closed
// again), then restores the application's settings. Returns the status line.
std::string TestCommunication(CTesselApp& app, const CommunicationSettings& chosen);

inline constexpr std::string_view kTestingMessage = "Testing communication.  Please wait...";
inline constexpr std::string_view kUsbResetMessage = "USB KB device reset successfully!";
inline constexpr std::string_view kUsbFailedMessage = "USB KB device connection failed!";
inline constexpr std::string_view kSelectUsbMessage = "Please select Interface Type USBKB!";

}  // namespace ovitra
