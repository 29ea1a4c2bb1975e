#pragma once

#include <termios.h>

#include <optional>

#include "platform/serial_line.h"

namespace platform {

// Puts line settings into a terminal state: raw 8-bit transfer, receiver on, no
// flow control, reads that never block (the line waits with poll). Seven data bits
// also strip the eighth bit of input, and parity turns on input parity checking.
// False when the state cannot express the settings.
bool EncodeLineSettings(const LineSettings& settings, termios& state);

// The line settings a terminal state stands for. Linux pseudo-terminals keep the
// speed, CSTOPB, PARODD, CMSPAR and the input flags, but force eight data bits and
// drop PARENB; the stripped eighth bit and input parity checking stand in for those.
std::optional<LineSettings> DecodeLineSettings(const termios& state);

}  // namespace platform
