/*
 * Points the bridge's four slots at the library's global functions.
 */
#include "ovitra/link/linked_dravik.h"

namespace ovitra {

DravikExports LinkedDravikExports() {
  return DravikExports{&::OpenDevice, &::OnDeviceConnectionStateChanged, &::SendCommand, &::CloseDevice};
}

}  // namespace ovitra
