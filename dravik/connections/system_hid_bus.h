#pragma once

#include "dravik/connections/hid_bus.h"

namespace dravik {

// The environment variable that makes the library use simulated readers instead of the
// system's HID devices: a comma-separated list of reader names ("sabrel,wardel").
inline constexpr const char* kSimulatorVariable = "DRAVIK_SIMULATOR";

// The HID bus the library uses, chosen once per process: the bus given to UseHidBus; else,
// when DRAVIK_SIMULATOR names simulated readers, the simulator module's bus (found in the
// module directory; when it cannot be loaded the library says why and sees no HID device);
// otherwise the system's own devices (DeviceHidBus).
HidBus& SystemHidBus();

// Makes SystemHidBus answer `bus`, which must outlive every use. For programs that link the
// library's code together with a bus of their own (the tests with the simulated readers);
// call it before anything opens or lists a device.
void UseHidBus(HidBus& bus);

// The system's own HID devices: hidapi on Linux, the HID class driver on Windows.
HidBus& DeviceHidBus();

}  // namespace dravik
