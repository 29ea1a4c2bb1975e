/* A simulator module built for another simulator contract version. */
#include "dravik/connections/simulator_contract.h"

#define EXPORT __attribute__((visibility("default")))

/* One above the header's version, so it never equals DRAVIK_SIMULATOR_CONTRACT_VERSION while the
   other exports stay present. */
EXPORT uint32_t DravikSimulatorContractVersion(void) { return DRAVIK_SIMULATOR_CONTRACT_VERSION + 1u; }
EXPORT void DravikSimulatorEnumerate(DravikSimulatedDeviceCallback callback, void* context) {
  (void)callback;
  (void)context;
}
EXPORT int32_t DravikSimulatorOpen(const char* path, DravikSimulatedDevice* device) {
  (void)path;
  (void)device;
  return 0;
}
