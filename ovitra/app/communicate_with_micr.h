#pragma once

#include <functional>

#include "ovitra/link/tessel_app.h"

namespace ovitra {

inline constexpr std::string_view kCannotCommunicateMessage =
    "Can't communicate with MICR.  Try establishing communication with MICR by using the 'Communication Setup' menu.";
inline constexpr std::string_view kStillEnterQuestion = "Do you still want to enter 'Communicate With MICR' dialog?";

// The Communicate With MICR command: connects to the reader and runs the terminal
// dialog (which closes the port when it ends). When no reader answers, says so and,
// if the port at least opens, asks whether to enter the dialog anyway.
void CommunicateWithMicr(CTesselApp& app, const std::function<void()>& run_terminal_dialog);

}  // namespace ovitra
