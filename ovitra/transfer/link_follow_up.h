#pragma once

#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/config/micr_type.h"

namespace ovitra {

// Makes the communication settings follow a reader's new SWA, so that the next
// connection uses the line the reader adopts when it restarts: on RS232 the baud,
// data bits, stop bits and parity its baud and data codes select (by the
// configuration's MICR type), on the wedge the telephone keypad flag (NCR keyboard
// with telephone keypad); USB KB has nothing to follow. A malformed SWA changes nothing.
void FollowNewSwa(CommunicationSettings& settings, MicrType configuration_type, std::string_view swa);

}  // namespace ovitra
