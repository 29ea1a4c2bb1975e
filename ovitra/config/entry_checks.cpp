/*
 * Checks what is typed into extended-setting entries. Settings that have a message are checked
 * either as IP addresses or by length against their row's limit. Byte entries are rewritten as
 * plain decimal numbers below 256. The length and height settings are checked against their limit,
 * and on OK an out-of-range value is replaced by that limit.
 */
#include "ovitra/config/entry_checks.h"

#include <cstdint>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"

namespace ovitra {
namespace {

// Far above every limit; longer numbers are held here rather than overflowing.
constexpr std::int64_t kHeldAbove = 1'000'000'000;

// A whole text of an optional sign and decimal digits, or nothing.
std::optional<std::int64_t> ReadDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Once the value reaches kHeldAbove it stops growing, so it stays below ten times that and far
    // from int64 overflow.
    value = value < kHeldAbove ? value * 10 + (c - '0') : kHeldAbove;
  }
  // A sign with no digits after it gives nothing.
  return negative ? -value : value;
}

// Only the settings listed here have an entry check; an empty message means there is none.
std::string_view EntryMessage(int number) {
  switch (number) {
    case setting::kMicrIpAddressFixed:
      return "Bad MICR IP Address entered!";
    case setting::kMicrIpMaskFixed:
      return "Bad MICR IP Mask entered!";
    case setting::kRouterIpAddressFixed:
      return "Bad Router IP Address entered!";
    case setting::kFtpIpAddressFixed:
      return "FTP IP address too long--100 characters max";
    case setting::kFtpUserIdFixed:
      return "FTP User ID too long--16 characters max";
    case setting::kFtpPasswordFixed:
      return "FTP Password too long--16 characters max";
    case setting::kFileName:
      return "Filename too long--32 characters max";
    case setting::kDns1Address:
      return "Bad DNS1 Address entered!";
    case setting::kDns2Address:
      return "Bad DNS2 Address entered!";
    case setting::kPhoneNumber:
      return "Phone number too long--30 characters max";
    case setting::kUserId:
      return "User ID too long--40 characters max";
    case setting::kUserPassword:
      return "User Password too long--40 characters max";
    case setting::kFtpFileDir:
      return "FTP File Directory too long--32 characters max";
    case setting::kModemInit:
      return "Modem Init too long--40 characters max";
    default:
      return {};
  }
}

bool IsSizeLimit(int number) {
  // Counts every setting numbered from kMinLength to kMaxHeight as a size limit.
  return number >= setting::kMinLength && number <= setting::kMaxHeight;
}

bool OutsideSizeLimit(int number, std::int64_t value) {
  // The limit comes from the setting's row in kExtendedSettings.
  return value < 0 || value > kExtendedSettings[static_cast<std::size_t>(number)].limit;
}

}  // namespace

std::string_view SettingEntryProblem(int number, std::string_view text) {
  const std::string_view message = EntryMessage(number);
  // A setting without a message passes unchecked.
  if (message.empty()) return {};
  const ExtendedSetting& row = kExtendedSettings[static_cast<std::size_t>(number)];
  const bool passes =
      row.kind == SettingKind::IpAddress ? IsValidIpAddress(text) : text.size() <= static_cast<std::size_t>(row.limit);
  return passes ? std::string_view{} : message;
}

std::optional<std::string> ByteEntryRewrite(std::string_view text) {
  // Text that is not a number reads as 0, so "abc" becomes "0". "007" becomes "7", and "300" gives
  // nothing.
  const std::int64_t value = ReadDecimal(text).value_or(0);
  if (value >= 256) return std::nullopt;
  return std::to_string(value);
}

std::string_view SizeLimitProblem(int number, std::string_view text) {
  // Text that cannot be read counts as 0, which always passes.
  if (!IsSizeLimit(number) || !OutsideSizeLimit(number, ReadDecimal(text).value_or(0))) return {};
  const bool length = number == setting::kMinLength || number == setting::kMaxLength;
  // The message is chosen by setting: the two length settings get the length message, and every
  // other size setting gets the height message.
  return length ? "Length cannot exceed 1800" : "Height cannot exceed 800";
}

std::string SizeLimitOnOk(int number, std::string text) {
  const std::optional<std::int64_t> value = ReadDecimal(text);
  // On OK, text that cannot be read is kept as typed; only a readable value outside the limit is
  // replaced by the limit.
  if (!IsSizeLimit(number) || !value || !OutsideSizeLimit(number, *value)) return text;
  return std::to_string(kExtendedSettings[static_cast<std::size_t>(number)].limit);
}

}  // namespace ovitra
