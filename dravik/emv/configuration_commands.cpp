/*
 * Builds the text forms of the EMV configuration commands. Each is a fixed prefix followed by
 * integers written as two lowercase hex digits each, with the caller's texts appended exactly as
 * given and unchecked. Only the field text is reshaped, to exactly 32 characters.
 */
#include "dravik/emv/configuration_commands.h"

#include <cstdio>
#include <span>

namespace dravik {
namespace {

constexpr std::size_t kFieldLength = 32;

std::string Bytes(std::span<const int> values) {
  std::string text;
  char pair[3];
  for (const int value : values) {
    // Only the low byte is written, so -1 gives "ff" and 256 gives "00". pair holds the two digits
    // and the terminator.
    std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned>(value & 0xFF));
    text += pair;
  }
  return text;
}

std::string Byte(int value) {
  return Bytes(std::span(&value, 1));
}

// Example: "ABC" becomes "ABC" followed by 29 '0' characters. A 40-character text keeps only its
// first 32.
std::string Field(std::string_view text) {
  std::string field(text.substr(0, kFieldLength));
  field.resize(kFieldLength, '0');
  return field;
}

}  // namespace

std::string SetConfigurationCommand(ConfigurationItem item, const std::array<int, 4>& values, std::string_view field,
                                    std::string_view optional, std::string_view data) {
  // Any item other than terminal or application, which means kAcquirerCAPublicKey, takes the third
  // prefix. The same holds in GetConfigurationCommand.
  const char* prefix = item == ConfigurationItem::kTerminal      ? "0305:"
                       : item == ConfigurationItem::kApplication ? "0307:"
                                                                 : "0309:";
  return prefix + Bytes(values) + Field(field) + std::string(optional) + std::string(data);
}

std::string GetConfigurationCommand(ConfigurationItem item, const std::array<int, 3>& values,
                                    std::string_view optional) {
  const char* prefix = item == ConfigurationItem::kTerminal      ? "0306:"
                       : item == ConfigurationItem::kApplication ? "0308:"
                                                                 : "030a:";
  return prefix + Bytes(values) + std::string(optional);
}

std::string KernelInformationCommand(int kernel) {
  return "030b:" + Byte(kernel);
}

std::string SetDateTimeCommand(int first, std::string_view text, const std::array<int, 7>& values,
                               std::string_view data) {
  return "030C:" + Byte(first) + std::string(text) + Bytes(values) + std::string(data);
}

std::string CommitConfigurationCommand(int value) {
  // Example: value 1 gives "49070000030E000101".
  return "49070000030E0001" + Byte(value);
}

std::string LedStateCommand(int state) {
  return "4D01" + Byte(state);
}

}  // namespace dravik
