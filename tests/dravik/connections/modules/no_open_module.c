/* A module without OpenConnection: the library must refuse and unload it. */
#include "dravik/include/dravik_module.h"

DRAVIK_MODULE_EXPORT uint32_t DravikModuleContractVersion(void) { return DRAVIK_MODULE_CONTRACT_VERSION; }

DRAVIK_MODULE_EXPORT int32_t EnumDevices(DravikEnumCallback callback, void* context) {
  DravikDeviceDescription description = {sizeof description, DRAVIK_KIND_BLE_PRAVEX, 0, {0}, "X", "BLE://", "X"};
  return callback(context, "BLE://NOOPEN", &description) >= 0;
}
