#pragma once

#include <string>
#include <vector>

#include "dravik/include/dravik.h"

namespace dravik {

// The notification queue of a handle's receiver (null: the plain family's), oldest first.
// The transaction exports read it; tests look at it directly.
std::vector<std::string> QueuedNotifications(DravikHandle handle);

}  // namespace dravik
