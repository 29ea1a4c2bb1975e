/* A module that lists one device and opens nothing: every OpenConnection answers 0. */
#include "dravik/include/dravik_module.h"

static int open_calls;

DRAVIK_MODULE_EXPORT uint32_t DravikModuleContractVersion(void) { return DRAVIK_MODULE_CONTRACT_VERSION; }

DRAVIK_MODULE_EXPORT int32_t EnumDevices(DravikEnumCallback callback, void* context) {
  DravikDeviceDescription description = {sizeof description, DRAVIK_KIND_BLE_PRAVEX, 0, {0}, "N1", "BLE://", "Null"};
  /* Reports without a text or a description must be ignored by the library. */
  callback(context, 0, &description);
  callback(context, "BLE://NULLDESCRIPTION", 0);
  callback(context, "BLE://NULL1", &description);
  return 1;
}

DRAVIK_MODULE_EXPORT int32_t OpenConnection(const char* text, const DravikHost* host, DravikModuleConnection* connection) {
  (void)text;
  (void)host;
  (void)connection;
  ++open_calls;
  return 0;
}

DRAVIK_MODULE_EXPORT int NullModuleOpenCalls(void) { return open_calls; }
