#pragma once

#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"

namespace ovitra {

// Why a reader could not be reached or stopped answering, as one sentence for the user to
// show after `message`, found once the failure is known (the link is closed first):
// - a run stopped on request says so (unless `message` already does);
// - on RS232 the port is opened once more: it is gone, this account may not use it (with
//   the fix), another program holds it, it is no serial port, or it opens and the reader
//   did not answer as expected.
// Empty when there is nothing more to say (Wedge and USB KB, no serial port chosen).
std::string LinkFailureCause(CTesselApp& app, std::string_view message);

// Why a download stopped at an item whose value the reader refused.
std::string RefusedValueCause(std::string_view item);

}  // namespace ovitra
