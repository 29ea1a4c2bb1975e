/*
 * Turns the library's INI file into LibrarySettings: the semicolon-separated connection module
 * list, the readers' USB vendor ID and the 14-byte Bluetooth LE service ID base. Each setting
 * starts at its default and is replaced only when its key is present and parses. A malformed
 * vendor ID or base keeps the default and emits a warning, while a missing or unloadable file
 * yields all defaults.
 */
#include "dravik/connections/library_settings.h"

#include <cctype>
#include <charconv>

#include "dravik/connections/diagnostics.h"
#include "dravik/framing/hex_text.h"

namespace dravik {
namespace {

std::string Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

std::optional<std::uint16_t> ParseVendorId(std::string_view text) {
  // The 0x or 0X prefix is stripped only when something follows it, so "0x" alone stays and then
  // fails at the 'x'.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // Rejects empty text, trailing non-hex characters and values above 0xFFFF: "3E7A" gives 0x3E7A,
  // while "1FFFF" parses to 0x1FFFF and is refused.
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

}  // namespace

LibrarySettings LibrarySettingsFrom(const platform::IniFile& ini) {
  LibrarySettings settings;
  if (const auto modules = ini.Value("MODULE", "CONNECTION")) {
    std::string_view list(*modules);
    // The cut comes before splitting, so a name that straddles the 259-character limit is kept in
    // truncated form.
    if (list.size() > kModuleListLimit) list = list.substr(0, kModuleListLimit);
    while (!list.empty()) {
      const auto separator = list.find(';');
      std::string name = Trimmed(list.substr(0, separator));
      list = separator == std::string_view::npos ? std::string_view{} : list.substr(separator + 1);
      // Empty items, as in "a.so;;b.so" or after a trailing ';', are skipped; duplicate names are
      // kept in order.
      if (!name.empty()) settings.connection_modules.push_back(std::move(name));
    }
  }
  if (const auto vendor = ini.Value("READERS", "VENDORID")) {
    if (const auto id = ParseVendorId(*vendor)) {
      settings.reader_vendor_id = *id;
    } else {
      Warn(std::string(kLibraryIniFile) + ": [READERS] VENDORID=" + *vendor +
           " is not a 16-bit hexadecimal number such as 0x3E7A; the default is used.");
    }
  }
  if (const auto base = ini.Value("READERS", "SERVICEIDBASE")) {
    const auto bytes = ParseHex(*base);
    // ParseHex must succeed and give exactly 14 bytes (28 digits); any other length keeps the
    // default.
    if (bytes && bytes->size() == settings.service_id_base.size()) {
      std::copy(bytes->begin(), bytes->end(), settings.service_id_base.begin());
    } else {
      Warn(std::string(kLibraryIniFile) + ": [READERS] SERVICEIDBASE=" + *base +
           " is not 28 hexadecimal digits (14 bytes); the default is used.");
    }
  }
  return settings;
}

LibrarySettings ReadLibrarySettings(const std::filesystem::path& ini_path) {
  const auto ini = platform::IniFile::Load(ini_path);
  return ini ? LibrarySettingsFrom(*ini) : LibrarySettings{};
}

}  // namespace dravik
