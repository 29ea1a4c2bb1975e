/*
 * Holds the Configure dialog's format-code completion, the tessel check on the format code, and
 * the address normalising done before More Options opens, all without a window.
 */
#include "ovitra/config/configure_rules.h"

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"

namespace ovitra {
namespace {

// The number the leading decimal digits of a text spell (0 without any).
int LeadingNumber(std::string_view text) {
  // No guard against overflow; here it is called only on two-character pieces, so the result is at
  // most 99.
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::optional<std::string> CompleteFormatCode(std::string_view typed) {
  switch (typed.size()) {
    case 1:
      // For example, "5" becomes "0500" and "12" becomes "1200".
      return "0" + std::string(typed) + "00";
    case 2:
      return std::string(typed) + "00";
    case 4:
      // "0132" is rejected, since 01 reads as 1 and 32 is at least 32. "0040" is kept because its
      // first two read as 0. Pieces that are not digits read as 0, so "AB40" is kept.
      if (LeadingNumber(typed.substr(0, 2)) != 0 && LeadingNumber(typed.substr(2, 2)) >= 32) return std::nullopt;
      return std::string(typed);
    default:
      return std::nullopt;
  }
}

bool TesselWantsFormatCode(std::string_view tessel, std::string_view format_code) {
  return !tessel.empty() && !format_code.starts_with("77");
}

std::string TesselFormatCodeQuestion(std::string_view format_code) {
  return "To enable the tessel feature, the  MICR format code should be set to '7700'.  "
         "Do you want to change the format code from '" +
         std::string(format_code) + "' to '7700'?";
}

void NormaliseAddressesForMoreOptions(ReaderConfiguration& configuration, const SettingPresence& presence) {
  ExtendedSettingValues& settings = configuration.settings;
  const auto normalise = [&](int number) {
    if (!IsValidIpAddress(settings.Text(number))) settings.SetText(number, "0.0.0.0");
  };
  // The MICR IP address is tested through the settings' own presence, and the DNS addresses
  // through the presence passed in.
  if (settings.IsPresent(setting::kMicrIpAddressFixed)) normalise(setting::kMicrIpAddressFixed);
  for (const int number : {setting::kDns1Address, setting::kDns2Address}) {
    if (presence.Has(static_cast<std::size_t>(number))) normalise(number);
  }
}

}  // namespace ovitra
