/*
 * Lists what differs between two configurations. The MICR type is compared first, then each option
 * is compared by the value DescribeOption gives it on each side. Last, when both types match, the
 * raw register texts are compared for the registers no differing switch option has already
 * accounted for.
 */
#include "ovitra/config/configuration_diff.h"

#include <algorithm>
#include <array>

#include "ovitra/config/option_editing.h"

namespace ovitra {
namespace {

// Gives nothing when DescribeOption gives nothing, so an option present on one side only counts as
// a difference.
std::optional<std::string> ValueOf(const OptionInfo& option, const ReaderConfiguration& c,
                                   const SettingPresence& presence) {
  const auto described = DescribeOption(option, c, presence);
  if (!described) return std::nullopt;
  return described->value;
}

}  // namespace

std::vector<OptionDifference> DiffConfigurations(const ReaderConfiguration& a, const SettingPresence& pa,
                                                 const ReaderConfiguration& b, const SettingPresence& pb,
                                                 bool reader_values) {
  std::vector<OptionDifference> differences;
  // A type change is listed first and is never marked secret.
  if (a.micr_type != b.micr_type) {
    differences.push_back({"micr-type", std::to_string(static_cast<int>(a.micr_type)),
                           std::to_string(static_cast<int>(b.micr_type)), false});
  }
  std::vector<std::string_view> registers_shown;
  for (const OptionInfo& option : Options()) {
    // reader_values leaves out download-option.
    if (reader_values && option.name == "download-option") continue;
    auto old_value = ValueOf(option, a, pa);
    auto new_value = ValueOf(option, b, pb);
    // Compares the two optionals, so an option missing on both sides counts as equal.
    if (old_value == new_value) continue;
    // Records the register of the option's field under the new type, so that register's raw text
    // is not listed a second time.
    if (option.IsSwitchOption()) registers_shown.push_back(option.FieldFor(b.micr_type).reg);
    differences.push_back({std::string(option.name), std::move(old_value), std::move(new_value), option.IsExtendedSetting() && IsSecretSetting(option.setting)});
  }
  // Bits that no option shows (kept bits) still make the registers differ.
  if (a.micr_type == b.micr_type) {
    const std::array<std::pair<std::string_view, std::string ReaderConfiguration::*>, 8> registers = {{
        {"SWA", &ReaderConfiguration::SWA},
        {"SWB", &ReaderConfiguration::SWB},
        {"SWC", &ReaderConfiguration::SWC},
        {"HW", &ReaderConfiguration::HW},
        {"SWD", &ReaderConfiguration::SWD},
        {"SWE", &ReaderConfiguration::SWE},
        {"SWF", &ReaderConfiguration::SWF},
        {"SWI", &ReaderConfiguration::SWI},
    }};
    for (const auto& [name, text] : registers) {
      // Skips registers whose texts are equal, and those already covered by an option in the list.
      if (a.*text == b.*text || std::ranges::find(registers_shown, name) != registers_shown.end()) continue;
      // An empty register text is shown as nothing. For example, SWB "" against "0d" gives old
      // nothing and new "0d".
      const auto value = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional<std::string>(t); };
      differences.push_back({std::string(name), value(a.*text), value(b.*text), false});
    }
  }
  return differences;
}

}  // namespace ovitra
