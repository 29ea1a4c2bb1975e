#pragma once

#include <array>
#include <string>
#include <string_view>

namespace dravik {

// Command texts of the EMV configuration exports. Integers go out as their low byte in two
// lowercase hex digits; texts pass through unchanged (they are hex already).

// What a configuration command sets or reads.
enum class ConfigurationItem { kTerminal, kApplication, kAcquirerCAPublicKey };

// "0305:" / "0307:" / "0309:", the four bytes, the field text cut or padded on the right with
// "0" to 32 characters, the optional text and the data text.
std::string SetConfigurationCommand(ConfigurationItem item, const std::array<int, 4>& values, std::string_view field,
                                    std::string_view optional, std::string_view data);
// "0306:" / "0308:" / "030a:", the three bytes and the optional text.
std::string GetConfigurationCommand(ConfigurationItem item, const std::array<int, 3>& values,
                                    std::string_view optional);

// "030b:" and the byte.
std::string KernelInformationCommand(int kernel);
// "030C:", the first byte, the text, the seven bytes and the data text.
std::string SetDateTimeCommand(int first, std::string_view text, const std::array<int, 7>& values,
                               std::string_view data);

// Raw extended-command packets and a simple command, sent with their length field
// (characters 3-4) removed: 03 0D without data, 03 0E with one byte, and 0x4D with one byte.
inline constexpr const char* kGetDateTimeCommand = "49060000030D0000";
std::string CommitConfigurationCommand(int value);
std::string LedStateCommand(int state);

}  // namespace dravik
