#pragma once

#include <chrono>
#include <string_view>

namespace ovitra {

enum class TrafficDirection { kSent, kReceived };

// Sees every chunk of bytes a reader link moves, in order, with the time of the link's
// clock; a trace of the conversation plugs in here. Called on the thread that runs the
// exchange; it must not call back into the link.
class TrafficObserver {
 public:
  virtual ~TrafficObserver() = default;
  virtual void OnTraffic(TrafficDirection direction, std::string_view bytes, std::chrono::milliseconds at) = 0;
};

}  // namespace ovitra
