#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/micr_type.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/tessel/field_design.h"

namespace ovitra {

// The values of the 37 extended settings: a text for text, address and number
// settings, a byte for source settings (kExtendedSettings says which is which).
class ExtendedSettingValues {
 public:
  // The values of a new configuration: every text empty but threshold "15" and
  // amp scale "128", every source 0.
  ExtendedSettingValues();

  const std::string& Text(int number) const { return texts_.at(static_cast<std::size_t>(number)); }
  void SetText(int number, std::string value) { texts_.at(static_cast<std::size_t>(number)) = std::move(value); }
  std::uint8_t Source(int number) const { return sources_.at(static_cast<std::size_t>(number)); }
  void SetSource(int number, std::uint8_t value) { sources_.at(static_cast<std::size_t>(number)) = value; }

  // False when the value is the not-present marker (a text beginning with it, or a source of 4).
  bool IsPresent(int number) const;

  bool operator==(const ExtendedSettingValues&) const = default;

 private:
  std::array<std::string, kExtendedSettingCount> texts_;       // entries of source settings stay empty
  std::array<std::uint8_t, kExtendedSettingCount> sources_{};  // entries of text settings stay 0
};

inline constexpr std::uint8_t kDownloadAll = 0;
inline constexpr std::uint8_t kDownloadOnlyFormatTessel = 1;

// Where the values of a configuration came from, as the Configure dialog shows it.
namespace configuration_source {
inline constexpr std::string_view kDefault = "Default";
inline constexpr std::string_view kUpload = "Upload";
inline constexpr std::string_view kDownload = "Download";
inline constexpr std::string_view kFile = "File";
}  // namespace configuration_source

inline constexpr std::uint8_t kMaxFieldCount = kFieldDesignCount;

// One reader configuration. Switch texts are empty or eight "0"/"1" characters, bit 7
// first; the format code is four decimal digits or empty; the tessel string is in its
// stored form (three digits per byte, no spaces). A default-constructed record holds the
// values of a new configuration.
struct ReaderConfiguration {
  MicrType micr_type = MicrType::None;
  std::uint8_t download_option = kDownloadAll;  // 1 = "Only Format/Tessel", any other value = "All"
  std::string last_source;                      // one of configuration_source, or empty
  std::string SWA, SWB, SWC, SWD, SWE, SWF, SWI, HW;
  std::string FC;
  std::string tessel;
  std::uint8_t field_count = 1;  // designs in use, 1 to 10
  FieldDesigns field_designs{};
  ExtendedSettingValues settings;

  bool operator==(const ReaderConfiguration&) const = default;
};

// Whether a text is a switch text: empty, or exactly eight characters "0" and "1".
bool IsSwitchText(std::string_view text);

// Back to one field design with every design at its default: they no longer describe a
// tessel string that came from elsewhere.
void ResetFieldDesigns(ReaderConfiguration& configuration);

// The presence flags a configuration's own values give, by the rule a saved document is
// read back with: a register when its text is not empty, a setting when its value is not
// the not-present marker, the snippets' flag 20 when every snippet is there. An upload ends
// with these flags, so that what it shows is what its saved document shows.
SettingPresence PresenceOfValues(const ReaderConfiguration& configuration);

// Puts the defaults of `type` into the switch texts, format code, tessel, field designs,
// extended settings and last source ("Default"), and sets every presence flag when
// `type` is the image type, else clears them. The MICR type and download option stay.
void ApplyTypeDefaults(ReaderConfiguration& configuration, MicrType type, SettingPresence& presence);

}  // namespace ovitra
