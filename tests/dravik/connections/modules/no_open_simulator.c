/* A simulator module without its open function. */
#include "dravik/connections/simulator_contract.h"

#define EXPORT __attribute__((visibility("default")))

EXPORT uint32_t DravikSimulatorContractVersion(void) { return DRAVIK_SIMULATOR_CONTRACT_VERSION; }
EXPORT void DravikSimulatorEnumerate(DravikSimulatedDeviceCallback callback, void* context) {
  (void)callback;
  (void)context;
}
