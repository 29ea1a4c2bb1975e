#pragma once

#include "ovitra/link/usb_bridge.h"

namespace ovitra {

// The card reader library's own four functions, linked at load time: a program that
// uses them does not start without libdravik.
DravikExports LinkedDravikExports();

}  // namespace ovitra
