#pragma once

// The keyboard on which a USB keyboard-mode reader types its answers, read as characters:
// the reader's own input device (evdev) on Linux; on Windows, where typed characters go to
// the window in front, the console ovitra-cli runs in.
#ifdef _WIN32
#include "platform/console_keyboard.h"
namespace platform {
using ReaderKeyboard = ConsoleKeyboard;
}
#else
#include "platform/evdev_keyboard.h"
namespace platform {
using ReaderKeyboard = EvdevKeyboard;
}
#endif
