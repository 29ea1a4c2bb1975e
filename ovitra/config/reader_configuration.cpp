/*
 * Builds, resets and inspects ReaderConfiguration records. The extended-setting store starts from
 * fixed texts. ApplyTypeDefaults overwrites a configuration from its MICR type's default registers
 * and per-row defaults. PresenceOfValues derives presence flags from the values a configuration
 * already holds.
 */
#include "ovitra/config/reader_configuration.h"

namespace ovitra {

// Only these two texts are set here; the other texts stay empty and every source byte stays 0 from
// the array's value-initialisation.
ExtendedSettingValues::ExtendedSettingValues() {
  SetText(setting::kMicrThreshold, "15");
  SetText(setting::kMicrAmpScale, "128");
}

// The row is found by position, with the setting number as its index. Its kind decides whether the
// source byte or the text is tested against the not-present marker.
bool ExtendedSettingValues::IsPresent(int number) const {
  const ExtendedSetting& row = kExtendedSettings.at(static_cast<std::size_t>(number));
  return row.kind == SettingKind::Source ? !IsNotPresentSource(Source(number)) : !IsNotPresentText(Text(number));
}

// For example "10100000" passes, while "1010000" (seven characters) and "1010000x" do not.
bool IsSwitchText(std::string_view text) {
  return text.empty() || (text.size() == 8 && text.find_first_not_of("01") == std::string_view::npos);
}

SettingPresence PresenceOfValues(const ReaderConfiguration& configuration) {
  SettingPresence presence;
  for (const ExtendedSetting& row : kExtendedSettings) {
    presence.Set(static_cast<std::size_t>(row.number), configuration.settings.IsPresent(row.number));
  }
  // Only these four registers get flags; SWA, SWB, SWC, HW and the format code have none.
  presence.Set(SettingPresence::kSwd, !configuration.SWD.empty());
  presence.Set(SettingPresence::kSwe, !configuration.SWE.empty());
  presence.Set(SettingPresence::kSwf, !configuration.SWF.empty());
  presence.Set(SettingPresence::kSwi, !configuration.SWI.empty());
  // Runs last, so flag 20 ends set only when flags 20 to 29 all came out set above.
  presence.JoinSnippetFlags();
  return presence;
}

void ResetFieldDesigns(ReaderConfiguration& configuration) {
  configuration.field_count = 1;
  configuration.field_designs = FieldDesigns{};
}

void ApplyTypeDefaults(ReaderConfiguration& configuration, MicrType type, SettingPresence& presence) {
  const MicrTypeInfo* info = FindMicrType(type);
  // A type with no entry gets default-constructed registers.
  const TypeDefaultRegisters registers = info ? info->defaults : TypeDefaultRegisters{};
  configuration.SWA = registers.SWA;
  configuration.SWB = registers.SWB;
  configuration.SWC = registers.SWC;
  configuration.SWD = registers.SWD;
  configuration.SWE = registers.SWE;
  configuration.SWF = registers.SWF;
  configuration.SWI = registers.SWI;
  configuration.HW = registers.HW;
  configuration.FC = registers.FC;
  configuration.tessel.clear();
  ResetFieldDesigns(configuration);
  configuration.last_source = configuration_source::kDefault;
  for (const ExtendedSetting& row : kExtendedSettings) {
    if (row.kind == SettingKind::Source) {
      configuration.settings.SetSource(row.number, 0);
    } else {
      // This also replaces the constructor's threshold and amp scale texts with the row's own
      // default.
      configuration.settings.SetText(row.number, std::string(row.type_default));
    }
  }
  presence.SetAll(IsImage(type));
}

}  // namespace ovitra
