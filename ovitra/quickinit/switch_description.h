#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovitra {

// The byte a Quick-Init check carries for a switch text: eight characters, bit 7 first,
// '1' a set bit and any other character a clear one. Any other length (an empty text is a
// register the reader lacks) has no value.
std::optional<std::uint8_t> SwitchValue(std::string_view switch_text);

// The three octal digits of a switch value, least significant first: 32 gives "040".
std::string SwitchOctalForm(std::uint8_t value);

// The human-readable lines that Quick-Init checks print beside the switch settings they carry.
std::string HostPortText(std::uint8_t value);  // SWA, SWD
std::string CommModeText(std::uint8_t value);  // SWB
std::string OptionsText(std::uint8_t value);   // SWC
std::string TracksText(std::uint8_t value);    // HW
std::string PortsText(std::uint8_t value);     // SWE
std::string ScanText(std::uint8_t value);      // SWF
std::string ImageText(std::uint8_t value);     // SWI

}  // namespace ovitra
