#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dravik/connections/reader_identity.h"
#include "platform/ini_file.h"

namespace dravik {

// The library's INI file, read from the process's current directory. It holds settings
// only; module names in it load modules only from the module directory (ModuleLoader).
//   [MODULE]
//   CONNECTION=first.so;second.so     connection modules, tried in this order
//   [READERS]
//   VENDORID=0x3E7A                   the readers' USB vendor ID (ReaderVendorId)
//   SERVICEIDBASE=<28 hex digits>     the first 14 bytes of the readers' Bluetooth LE
//                                     service identifiers (ReaderServiceIdBase)
inline constexpr const char* kLibraryIniFile = "Dravox.INI";

struct LibrarySettings {
  std::uint16_t reader_vendor_id = kDefaultReaderVendorId;
  std::array<std::uint8_t, 14> service_id_base = kDefaultReaderServiceIdBase;
  std::vector<std::string> connection_modules;
};

// The settings an INI file gives; defaults for whatever it lacks or gets wrong (with a warning).
LibrarySettings LibrarySettingsFrom(const platform::IniFile& ini);
// Dravox.INI of the current directory, or the defaults when there is none.
LibrarySettings ReadLibrarySettings(const std::filesystem::path& ini_path = kLibraryIniFile);

// The CONNECTION value is read as into a 260-character buffer: longer text is cut.
inline constexpr std::size_t kModuleListLimit = 259;

}  // namespace dravik
