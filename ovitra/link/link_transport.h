#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ovitra/link/tessel_app.h"
#include "ovitra/link/traffic_observer.h"

namespace ovitra {

// What every transport of a reader link works with: the settings (read when used, so a
// change reaches the next exchange), the platform services and the link's observer.
struct LinkEnvironment {
  const CommunicationSettings& settings;
  AppServices& services;
  platform::ComPortNumbering& port_numbers;
  TrafficObserver* observer = nullptr;

  bool Fast() const { return settings.fast_exchange != 0; }
  Clock& clock() const { return services.clock; }
  void Sent(std::string_view bytes) const;
  void Received(std::string_view bytes) const;
};

// What one exchange asks of a transport.
struct ExchangeRequest {
  std::string_view command;
  std::optional<std::string_view> terminator;  // ends a reply in fast exchange
  std::uint16_t wait_ms = 0;
};

// One transport of the reader link, open from its creation: it moves a command and its
// reply with the waits and resends of its kind.
class LinkTransport {
 public:
  virtual ~LinkTransport() = default;
  // False once the transport lost its device (a serial port that did not reopen).
  virtual bool IsOpen() const = 0;
  // Sends the command and collects the reply; an empty error text means the transport worked.
  virtual void Exchange(const ExchangeRequest& request, std::string& reply, std::string& error) = 0;
};

// The pauses and limits of the Part's exchange that more than one transport uses.
inline constexpr std::chrono::milliseconds kSerialCheckInterval{200};
inline constexpr std::chrono::milliseconds kKeystrokePass{150};
inline constexpr std::chrono::milliseconds kResetPause{1000};
// How often fast exchange looks at the line or the keyboard capture.
inline constexpr std::chrono::milliseconds kFastSerialPoll{1};
inline constexpr std::chrono::milliseconds kFastKeystrokePoll{5};

}  // namespace ovitra
