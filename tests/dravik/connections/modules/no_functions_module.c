/* A module that claims to open every text but hands back no connection functions. */
#include "dravik/include/dravik_module.h"

DRAVIK_MODULE_EXPORT uint32_t DravikModuleContractVersion(void) { return DRAVIK_MODULE_CONTRACT_VERSION; }
DRAVIK_MODULE_EXPORT int32_t EnumDevices(DravikEnumCallback callback, void* context) {
  (void)callback;
  (void)context;
  return 0;
}
DRAVIK_MODULE_EXPORT int32_t OpenConnection(const char* text, const DravikHost* host, DravikModuleConnection* connection) {
  (void)text;
  (void)host;
  connection->ops = 0;
  connection->object = 0;
  return 1;
}
