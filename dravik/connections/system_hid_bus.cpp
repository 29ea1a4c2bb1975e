#include "dravik/connections/system_hid_bus.h"

#include "dravik/connections/hidapi_bus.h"
#include "tools/card-sim/simulated_hid_bus.h"

namespace dravik {

HidBus& SystemHidBus() {
  if (HidBus* simulated = cardsim::EnvironmentBus()) return *simulated;
  static HidapiBus hidapi;
  return hidapi;
}

}  // namespace dravik
