#pragma once

#include <functional>
#include <string>

namespace dravik {

// Problems the library finds in its surroundings (a module it refuses, a bad INI value)
// that no result code can carry. Each distinct message is passed on once per process, so
// a repeated enumeration does not repeat it; by default it goes to stderr.
void Warn(const std::string& message);

using WarningSink = std::function<void(const std::string& message)>;
// Replaces where warnings go (null restores stderr) and forgets the messages already
// passed on; returns the previous sink. For tests and for programs with a log of their own.
WarningSink SetWarningSink(WarningSink sink);

}  // namespace dravik
