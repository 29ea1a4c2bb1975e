#pragma once

#include <optional>
#include <string>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/document/json.h"

namespace ovitra {

// The JSON form of a whole configuration, for version control and scripts. Every value
// the .mic document holds is in it, so a document written from an imported
// configuration is byte for byte the document it was exported from. Keys:
//   schema_version, kind ("configuration"), micr_type, download_option, format_code,
//   tessel, registers {SWA, SWB, SWC, HW, and for MICR type 6 also SWD, SWE, SWF, SWI},
//   field_count, field_designs [10 × {field_type, prefix, suffix, translate, into,
//   max_length, remove_dashes, remove_spaces, remove_leading_zeros, fill_length,
//   fill_character, fill_direction, fill}], and for MICR type 6 settings {one key per
//   extended setting, named as `ovitra-cli set` names it}.
// A setting the reader does not have is null; texts are UTF-8 of the 8-bit code page.
inline constexpr int kJsonSchemaVersion = 1;

// With `show_secrets` false the passwords are asterisks of their length (for showing, not
// for importing again).
json::Value ConfigurationToJson(const ReaderConfiguration& configuration, bool show_secrets = true);

struct JsonImportError {
  std::string key;      // the key at fault, as a path ("settings.micr-ip-address-fixed"), or empty
  std::string message;  // a sentence naming the key and what it takes
};

// The configuration a JSON form describes; nothing, with `error` set, when a key is
// unknown or missing or a value is of the wrong kind or out of range.
std::optional<ReaderConfiguration> ConfigurationFromJson(const json::Value& value, JsonImportError& error);

// The extended settings as JSON values (the `settings` object), secrets masked unless asked.
json::Value SettingsToJson(const ExtendedSettingValues& settings, bool show_secrets);

}  // namespace ovitra
