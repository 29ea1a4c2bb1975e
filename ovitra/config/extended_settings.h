#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ovitra {

inline constexpr int kExtendedSettingCount = 37;

// Setting numbers: the number of the reader's PR command for each extended setting.
namespace setting {
inline constexpr int kMicrIpAddressFixed = 0;
inline constexpr int kMicrIpAddressSource = 1;
inline constexpr int kMicrIpMaskFixed = 2;
inline constexpr int kMicrIpMaskSource = 3;
inline constexpr int kRouterIpAddressFixed = 4;
inline constexpr int kRouterIpAddressSource = 5;
inline constexpr int kFtpIpAddressFixed = 6;
inline constexpr int kFtpIpAddressSource = 7;
inline constexpr int kFtpUserIdFixed = 8;
inline constexpr int kFtpUserIdSource = 9;
inline constexpr int kFtpPasswordFixed = 10;
inline constexpr int kFtpPasswordSource = 11;
inline constexpr int kFileName = 12;
inline constexpr int kDns1Address = 13;
inline constexpr int kDns2Address = 14;
inline constexpr int kDnsSource = 15;
inline constexpr int kPhoneNumber = 16;
inline constexpr int kUserId = 17;
inline constexpr int kUserPassword = 18;
inline constexpr int kFtpFileDir = 19;
inline constexpr int kSnippet0 = 20;  // snippets 0-9 are settings 20-29
inline constexpr int kSnippetCount = 10;
inline constexpr int kMinLength = 30;
inline constexpr int kMinHeight = 31;
inline constexpr int kMaxLength = 32;
inline constexpr int kMaxHeight = 33;
inline constexpr int kMicrThreshold = 34;
inline constexpr int kMicrAmpScale = 35;
inline constexpr int kModemInit = 36;
}  // namespace setting

enum class SettingKind : std::uint8_t {
  IpAddress,  // text that must be a valid IPv4 address (IsValidIpAddress)
  Source,     // one byte exchanged as "%u": 0 = "DHCP", 1 = "Fixed"
  Text,       // free text of at most `limit` characters (no limit when kNoLimit)
  Number,     // decimal text from 0 to `limit`
};

inline constexpr int kNoLimit = -1;

struct ExtendedSetting {
  int number;
  std::string_view name;           // as upload messages name it
  std::string_view download_name;  // as download messages name it
  SettingKind kind;
  int limit;                      // see SettingKind; 1 for sources, unused for addresses
  std::string_view type_default;  // what ApplyTypeDefaults puts in ("0" for sources)
};

// The size and signal settings, which an upload reads and a download writes after the
// snippets, in that order.
inline constexpr std::array<int, 8> kSizeAndSignalSettings = {
    setting::kMinLength,   setting::kMinHeight,      setting::kMaxLength,     setting::kMaxHeight,
    setting::kFtpFileDir, setting::kMicrThreshold, setting::kMicrAmpScale, setting::kModemInit};

// Every extended setting, indexed by its number.
extern const std::array<ExtendedSetting, kExtendedSettingCount> kExtendedSettings;

// A reader that lacks a setting or register gets this in place of the value.
inline constexpr char kNotPresentChar = '\x04';
inline constexpr std::uint8_t kNotPresentSource = 4;
inline const std::string kNotPresentText(1, kNotPresentChar);

// A text counts as not present when it begins with the marker character.
inline bool IsNotPresentText(std::string_view text) {
  return !text.empty() && text.front() == kNotPresentChar;
}
inline bool IsNotPresentSource(std::uint8_t value) {
  return value == kNotPresentSource;
}

// The settings that hold passwords, which are shown masked unless asked for.
inline bool IsSecretSetting(int number) {
  return number == setting::kFtpPasswordFixed || number == setting::kUserPassword;
}

// A saved document keeps MICR Threshold, MICR Amp Scale and Modem Init as tagged texts: each
// ends at white space and holds at most kTaggedValueLimit characters, and an empty threshold
// or amp scale reads back as its default.
inline constexpr std::size_t kTaggedValueLimit = 199;
inline bool IsTaggedSetting(int number) {
  return number == setting::kMicrThreshold || number == setting::kMicrAmpScale || number == setting::kModemInit;
}
// True when a saved document gives back `value` of tagged setting `number` exactly.
bool DocumentKeepsTaggedText(int number, std::string_view value);
// What such a value must be, e.g. "a text without white space of at most 199 characters".
std::string TaggedTextRule(int number);

// "DHCP" for 0, "Fixed" for 1, empty for anything else.
std::string_view IpModeName(std::uint8_t source);

}  // namespace ovitra
