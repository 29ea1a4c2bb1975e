// The option table against the switch encoding: the bits the table names for an option
// are the bits that setting it by name changes, for every type that shows it.
#include <gtest/gtest.h>

#include <set>

#include "ovitra/config/option_editing.h"
#include "ovitra/config/option_table.h"

namespace ovitra {
namespace {

const std::string& RegisterOf(const ReaderConfiguration& c, std::string_view reg) {
  static const std::string kNone;
  if (reg == "SWA") return c.SWA;
  if (reg == "SWB") return c.SWB;
  if (reg == "SWC") return c.SWC;
  if (reg == "SWD") return c.SWD;
  if (reg == "SWE") return c.SWE;
  if (reg == "SWF") return c.SWF;
  if (reg == "SWI") return c.SWI;
  if (reg == "HW") return c.HW;
  return kNone;
}

int FieldValue(const std::string& text, const RegisterField& field) {
  int value = 0;
  for (int b = field.high; b >= field.low; --b) value = value * 2 + (text[static_cast<std::size_t>(7 - b)] == '1');
  return value;
}

// The registers with the field's bits blanked, to compare what lies outside it.
std::string OutsideField(const ReaderConfiguration& c, const RegisterField& field) {
  std::string all;
  for (const std::string_view reg : {"SWA", "SWB", "SWC", "SWD", "SWE", "SWF", "SWI", "HW"}) {
    std::string text = RegisterOf(c, reg);
    if (reg == field.reg) {
      for (int b = field.low; b <= field.high; ++b) text[static_cast<std::size_t>(7 - b)] = '.';
    }
    all += text + "|";
  }
  return all;
}

ReaderConfiguration Defaults(MicrType type, SettingPresence& presence) {
  ReaderConfiguration c;
  ApplyTypeDefaults(c, type, presence);
  c.micr_type = type;
  return c;
}

TEST(OptionTable, EachValueOfASwitchOptionLandsInTheBitsTheTableNames) {
  for (const OptionInfo& option : Options()) {
    if (!option.IsSwitchOption()) continue;
    for (std::size_t t = 0; t < kMicrTypeCount; ++t) {
      const auto type = static_cast<MicrType>(t);
      const RegisterField& field = option.FieldFor(type);
      if (!ShownForType(option.shown, type) || !field.Present() || field.coded) continue;
      SCOPED_TRACE(std::string(option.name) + " on type " + std::to_string(t));
      SettingPresence presence;
      const ReaderConfiguration defaults = Defaults(type, presence);
      // An option another one fixes (the keypad without the NCR keyboard) is not set alone.
      if (!DescribeOption(option, defaults, presence)->changeable) continue;
      std::vector<std::string> values;
      if (option.kind == OptionKind::Flag) {
        values = {"on", "off"};
      } else {
        for (const std::string_view v : option.values(type)) values.emplace_back(v);
      }
      std::string outside;
      for (std::size_t i = 0; i < values.size(); ++i) {
        ReaderConfiguration c = defaults;
        const OptionAssignment assignment{std::string(option.name), values[i]};
        const auto refusal = SetOptions(c, presence, std::span(&assignment, 1));
        ASSERT_FALSE(refusal) << refusal->message;
        const int held = FieldValue(RegisterOf(c, field.reg), field);
        if (option.kind == OptionKind::Flag) {
          const bool on = i == 0;
          // An inverted field reads "on" when it is all zeros.
          EXPECT_EQ(field.inverted ? held == 0 : held == (1 << field.Width()) - 1, on) << values[i];
        } else if (option.kind == OptionKind::List || field.Width() == 1) {
          EXPECT_EQ(held, static_cast<int>(i)) << values[i];
        }
        // Nothing outside the field depends on the value chosen.
        if (i == 0) outside = OutsideField(c, field);
        EXPECT_EQ(OutsideField(c, field), outside) << values[i];
        // The option reads back as the value set.
        const auto described = DescribeOption(option, c, presence);
        ASSERT_TRUE(described);
        if (option.kind != OptionKind::Radio || field.Width() == 1) {
          EXPECT_EQ(described->value, values[i]);
        }
      }
    }
  }
}

TEST(OptionTable, NamesAreUniqueLowerCaseWordsJoinedByHyphens) {
  std::set<std::string_view> seen;
  for (const OptionInfo& option : Options()) {
    EXPECT_TRUE(seen.insert(option.name).second) << option.name;
    EXPECT_FALSE(option.name.empty());
    for (const char c : option.name) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') << option.name;
    EXPECT_FALSE(option.name.starts_with('-') || option.name.ends_with('-') || option.name.find("--") != std::string_view::npos);
    EXPECT_EQ(FindOption(option.name), &option);
  }
  EXPECT_EQ(FindOption("no-such-option"), nullptr);
}

TEST(OptionTable, EveryExtendedSettingHasOneOption) {
  std::vector<int> count(kExtendedSettingCount, 0);
  for (const OptionInfo& option : Options()) {
    if (option.IsExtendedSetting()) ++count[static_cast<std::size_t>(option.setting)];
  }
  for (int n = 0; n < kExtendedSettingCount; ++n) EXPECT_EQ(count[static_cast<std::size_t>(n)], 1) << n;
}

}  // namespace
}  // namespace ovitra
