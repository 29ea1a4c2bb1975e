#pragma once

#include <string>

namespace ovitra {

// The characters a keyboard-wedge (or USB keyboard) reader typed: the window program
// feeds it from its key events, the command line from the reader's keyboard device.
class KeystrokeSource {
 public:
  virtual ~KeystrokeSource() = default;
  // Removes and returns every character typed since the last call, oldest first,
  // as 8-bit character codes; never waits.
  virtual std::string TakeTyped() = 0;
  // An exchange collects the reader's answer between these two calls; a source that
  // shares its device with other programs keeps what is typed meanwhile to itself.
  virtual void BeginCollecting() {}
  virtual void EndCollecting() {}
};

}  // namespace ovitra
