#pragma once

#include "dravik/connections/hid_bus.h"

namespace dravik {

// The HID bus the library uses: the simulated readers that the environment variable
// DRAVIK_SIMULATOR names (for example "sabrel,wardel"), otherwise the real devices
// through hidapi. Chosen once per process.
HidBus& SystemHidBus();

}  // namespace dravik
