/*
 * Holds the table of extended settings, one row per setting number, and two helpers built on the
 * header's constants. Each row gives the setting's number, its upload and download names, its
 * kind, its limit and the text ApplyTypeDefaults puts in. DocumentKeepsTaggedText and
 * TaggedTextRule apply the same two rules: the kTaggedValueLimit length and Modem Init as the only
 * tagged setting that may be empty. Because they share these rules, the refusal wording stays in
 * step with the check.
 */
#include "ovitra/config/extended_settings.h"

namespace ovitra {

using enum SettingKind;

// Row i must carry number i, because callers such as NeedWords index the array by setting number.
// The snippet rows share the upload name "Snippet" and differ only in their download name. FTP IP
// Address Fixed is a Text row with limit 100, so option editing applies a length check to it, not
// the IPv4 check.
const std::array<ExtendedSetting, kExtendedSettingCount> kExtendedSettings{{
    {0, "MICR IP Address Fixed", "MICR IP Address Fixed", IpAddress, 0, "0.0.0.0"},
    {1, "MICR IP Address Source", "MICR IP Address Source", Source, 1, "0"},
    {2, "MICR IP Mask Fixed", "MICR IP Mask Fixed", IpAddress, 0, "255.255.255.0"},
    {3, "MICR IP Mask Source", "MICR IP Mask Source", Source, 1, "0"},
    {4, "Router IP Address Fixed", "Router IP Address Fixed", IpAddress, 0, "0.0.0.0"},
    {5, "Router IP Address Source", "Router IP Address Source", Source, 1, "0"},
    {6, "FTP IP Address Fixed", "FTP IP Address Fixed", Text, 100, "0.0.0.0"},
    {7, "FTP IP Address Source", "FTP IP Address Source", Source, 1, "0"},
    {8, "FTP User ID Fixed", "FTP User ID Fixed", Text, 16, ""},
    {9, "FTP User ID Source", "FTP User ID Source", Source, 1, "0"},
    {10, "FTP Password Fixed", "FTP Password Fixed", Text, 16, ""},
    {11, "FTP Password Source", "FTP Password Source", Source, 1, "0"},
    {12, "File Name", "File Name", Text, 32, ""},
    {13, "DNS 1 Address", "DNS 1 Address Fixed", IpAddress, 0, "0.0.0.0"},
    {14, "DNS 2 Address", "DNS 2 Address Fixed", IpAddress, 0, "0.0.0.0"},
    {15, "DNS Source", "DNS Address Source", Source, 1, "0"},
    {16, "Phone Number", "Phone Number", Text, 30, ""},
    {17, "User ID", "User ID", Text, 40, ""},
    {18, "User Password", "User Password", Text, 40, ""},
    {19, "FTP File Dir", "FTP File Dir", Text, 32, ""},
    {20, "Snippet", "Snippet 0", Text, kNoLimit, ""},
    {21, "Snippet", "Snippet 1", Text, kNoLimit, ""},
    {22, "Snippet", "Snippet 2", Text, kNoLimit, ""},
    {23, "Snippet", "Snippet 3", Text, kNoLimit, ""},
    {24, "Snippet", "Snippet 4", Text, kNoLimit, ""},
    {25, "Snippet", "Snippet 5", Text, kNoLimit, ""},
    {26, "Snippet", "Snippet 6", Text, kNoLimit, ""},
    {27, "Snippet", "Snippet 7", Text, kNoLimit, ""},
    {28, "Snippet", "Snippet 8", Text, kNoLimit, ""},
    {29, "Snippet", "Snippet 9", Text, kNoLimit, ""},
    {30, "Min Length", "Min Length", Number, 1800, "0"},
    {31, "Min Height", "Min Height", Number, 800, "0"},
    {32, "Max Length", "Max Length", Number, 1800, "0"},
    {33, "Max Height", "Max Height", Number, 800, "0"},
    {34, "MICR Threshold", "MICR Threshold", Number, 255, "15"},
    {35, "MICR Amp Scale", "MICR Amp Scale", Number, 255, "128"},
    {36, "Modem Init", "Modem Init", Text, 40, ""},
}};

// Only 0 and 1 have names. Any other byte, kNotPresentSource included, gives an empty view, which
// CurrentValue turns into no value.
std::string_view IpModeName(std::uint8_t source) {
  switch (source) {
    case 0:
      return "DHCP";
    case 1:
      return "Fixed";
    default:
      return {};
  }
}

// An empty value survives only for Modem Init, since an empty threshold or amp scale reads back as
// its default. Any other value must be at most 199 characters with none of the six C white-space
// characters. For example, "15" passes and "1 5" fails at the space.
bool DocumentKeepsTaggedText(int number, std::string_view value) {
  if (value.empty()) return number == setting::kModemInit;
  return value.size() <= kTaggedValueLimit && value.find_first_of(" \t\n\v\f\r") == std::string_view::npos;
}

// For setting 34 this gives "a non-empty text without white space of at most 199 characters";
// Modem Init drops "non-empty".
std::string TaggedTextRule(int number) {
  return std::string(number == setting::kModemInit ? "a text" : "a non-empty text") +
         " without white space of at most " + std::to_string(kTaggedValueLimit) + " characters";
}

}  // namespace ovitra
