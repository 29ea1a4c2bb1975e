#pragma once

#include <string_view>

namespace ovitra {

// True for a canonical dotted-quad IPv4 address: four decimal numbers 0-255 joined by
// dots, each written without leading zeros, signs or spaces, and nothing else.
bool IsValidIpAddress(std::string_view text);

}  // namespace ovitra
