/*
 * Reads and writes reader options by name over a ReaderConfiguration. To describe an option, it
 * decodes the switch registers into SwitchOptions and reads the extended settings, format code and
 * tessel directly. SetOptions works on a copy. Each assignment is checked and written either into
 * the decoded options or into the copy's fields. The cross-option rules (controls fixed by other
 * options, a tessel needing a 77 format code) are checked only after all assignments. Then the
 * switch registers are re-encoded and the copy is moved into the caller's configuration.
 * OptionUnavailable gates both describing and setting, so the two agree on which options exist.
 */
#include "ovitra/config/option_editing.h"

#include <algorithm>

#include "ovitra/config/configure_rules.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"
#include "ovitra/config/switch_encoding.h"
#include "ovitra/tessel/tessel.h"
#include "ovitra/config/tessel_acceptance.h"

namespace ovitra {
namespace {

// A register counts only as exactly eight '0'/'1' characters. An empty text (an absent register in
// the type defaults) or any other length fails.
bool ValidSwitchText(std::string_view text) {
  return text.size() == 8 && std::ranges::all_of(text, [](char c) { return c == '0' || c == '1'; });
}

// Any name not listed, "FC" included, gives nullptr, which OptionUnavailable reports as a missing
// register.
const std::string* RegisterText(const ReaderConfiguration& c, std::string_view reg) {
  if (reg == "SWA") return &c.SWA;
  if (reg == "SWB") return &c.SWB;
  if (reg == "SWC") return &c.SWC;
  if (reg == "SWD") return &c.SWD;
  if (reg == "SWE") return &c.SWE;
  if (reg == "SWF") return &c.SWF;
  if (reg == "SWI") return &c.SWI;
  if (reg == "HW") return &c.HW;
  return nullptr;
}

// For example, "MICR type 4 (Wedge (Fullset))".
std::string TypeWords(MicrType type) {
  return "MICR type " + std::to_string(static_cast<int>(type)) + " (" + std::string(MicrTypeListText(type)) + ")";
}

// The four image-register flags get register words. Any other flag is taken as a setting number
// and indexes kExtendedSettings, so it must lie from 0 to 36.
std::string NeedWords(int flag) {
  switch (flag) {
    case static_cast<int>(SettingPresence::kSwd):
      return "the SWD register";
    case static_cast<int>(SettingPresence::kSwe):
      return "the SWE register";
    case static_cast<int>(SettingPresence::kSwf):
      return "the SWF register";
    case static_cast<int>(SettingPresence::kSwi):
      return "the SWI register";
    default:
      return "the setting \"" + std::string(kExtendedSettings[static_cast<std::size_t>(flag)].name) + "\"";
  }
}

// The options the dialogs would show for a configuration: all off, then decoded.
SwitchOptions DecodedOptions(const ReaderConfiguration& c, const SettingPresence& presence) {
  // Both type arguments are the configuration's own type, since the application's type is taken to
  // be the document's.
  SwitchOptions options;
  DecodeSwitches(c.micr_type, c.micr_type, SwitchTextsOf(c), options);
  DecodeImageSwitches(ImageSwitchTextsOf(c), presence, options);
  return options;
}

// Flags always offer the two kFlagValues texts. Other kinds offer the type's value list, or
// nothing when there is none, as for text, address and number entries.
std::vector<std::string> ValueTexts(const OptionInfo& option, MicrType type) {
  if (option.kind == OptionKind::Flag) return {std::string(kFlagValues[0]), std::string(kFlagValues[1])};
  std::vector<std::string> texts;
  if (option.values != nullptr) {
    for (const std::string_view text : option.values(type)) texts.emplace_back(text);
  }
  return texts;
}

// Joins with commas and an "or" before the last text, so {"a","b","c"} gives "a", "b" or "c" with
// each in quotes. One text gives just that text quoted; no texts give an empty string.
std::string Quoted(const std::vector<std::string>& texts) {
  std::string words;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) words += i + 1 == texts.size() ? " or " : ", ";
    words += "\"" + texts[i] + "\"";
  }
  return words;
}

// Refuse and DescribeOption both use these words. Value-list kinds quote their texts; entry kinds
// describe their form.
std::string AcceptsWords(const OptionInfo& option, MicrType type) {
  switch (option.kind) {
    case OptionKind::Flag:
    case OptionKind::List:
    case OptionKind::Radio:
    case OptionKind::Source:
      return Quoted(ValueTexts(option, type));
    case OptionKind::Text:
      return option.max_length == kNoLimit ? "any text"
                                           : "a text of at most " + std::to_string(option.max_length) + " characters";
    case OptionKind::IpAddress:
      return "an IPv4 address such as 192.168.1.10 (four numbers up to 255, no leading zeros)";
    case OptionKind::Number:
      return "a whole number from 0 to " + std::to_string(option.max_number);
    case OptionKind::FormatCode:
      return "four digits (when the first two are not 00, the last two are below 32), or one digit d for 0d00, or two "
             "digits dd for dd00";
    case OptionKind::Tessel:
      return "a tessel string of three-digit codes (spaces allowed) that compiles to at most " +
             std::to_string(LargestTesselSize(type)) + " bytes, or an empty text for none";
  }
  return {};
}

std::optional<std::string> CurrentValue(const OptionInfo& option, const ReaderConfiguration& c,
                                        const SwitchOptions& decoded) {
  // The accessors are called on a non-const SwitchOptions, so a copy of the decoded options is
  // used.
  SwitchOptions o = decoded;
  const MicrType type = c.micr_type;
  // True shows kFlagValues[0] and false shows [1], which matches SetOptions treating index 0 as
  // on.
  if (option.flag != nullptr) return std::string(kFlagValues[*option.flag(o) ? 0 : 1]);
  if (option.list != nullptr) {
    const ListSelection selection = *option.list(o);
    const ValueList items = option.values(type);
    // An unset selection, or one outside this type's value list, gives no value instead of reading
    // out of range.
    if (!selection || *selection < 0 || static_cast<std::size_t>(*selection) >= items.size()) return std::nullopt;
    return std::string(items[static_cast<std::size_t>(*selection)]);
  }
  if (option.radio != nullptr) {
    const int index = option.radio(o);
    // A negative index means no member of the radio group is set.
    if (index < 0) return std::nullopt;
    return std::string(option.values(type)[static_cast<std::size_t>(index)]);
  }
  switch (option.kind) {
    case OptionKind::FormatCode:
      return c.FC;
    case OptionKind::Tessel:
      return c.tessel;
    // A List option without a list accessor is the download option. Any download_option other than
    // kDownloadOnlyFormatTessel shows the first value.
    case OptionKind::List:  // the download option
      return std::string(kDownloadOptionValues[c.download_option == kDownloadOnlyFormatTessel ? 1 : 0]);
    case OptionKind::Source: {
      // A not-present or unknown source byte has no name, so the option has no value.
      const std::string_view name = IpModeName(c.settings.Source(option.setting));
      if (name.empty()) return std::nullopt;
      return std::string(name);
    }
    default:
      // The remaining kinds (address, text and number) show the stored setting text as it is.
      return c.settings.Text(option.setting);
  }
}

// Why an option cannot be changed now, given the other options: a fixed comm mode holds
// the framing characters; the keypad needs the NCR keyboard.
std::string FixedBy(const OptionInfo& option, MicrType type, const SwitchOptions& o) {
  // The framing options are fixed only outside wedge types and the USB KB rule, and only while
  // comm_mode has a selection above 0. The returned word is both DescribeOption's fixed_by and the
  // key that SetOptions turns into its message.
  if (IsFramingOption(option) && !IsWedge(type) && !UsbKbRuleApplies(type) && o.comm_mode && *o.comm_mode > 0)
    return "comm-mode";
  // The keypad is recognised by its option name alone.
  if (option.name == "keypad" && o.keyboard != WedgeKeyboard::Ncr) return "keyboard";
  return {};
}

// The message has the form name: "value" problem; it takes <accepted values in words>.
OptionRefusal Refuse(const OptionInfo& option, MicrType type, const std::string& value, const std::string& problem) {
  return {std::string(option.name), std::string(option.name) + ": \"" + value + "\" " + problem + "; it takes " +
                                        AcceptsWords(option, type)};
}

// The first exact, case-sensitive match wins.
std::optional<int> IndexOf(const std::vector<std::string>& texts, const std::string& value) {
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == value) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Both classifiers look at the serial field's register. SetOptions uses them to choose which
// encoder runs.
bool IsSwfOption(const OptionInfo& option) {
  return option.serial.reg == "SWF";
}

bool IsImageSwitchOption(const OptionInfo& option) {
  return option.serial.reg == "SWD" || option.serial.reg == "SWE" || option.serial.reg == "SWI";
}

}  // namespace

// Runs the checks in order: shown for the type, each needed presence flag, a valid register text,
// the extended setting being present, then the earlier snippets. The first failure's message is
// returned; empty means the option is available.
std::string OptionUnavailable(const OptionInfo& option, const ReaderConfiguration& c, const SettingPresence& presence) {
  const MicrType type = c.micr_type;
  if (!ShownForType(option.shown, type)) return std::string(option.name) + " is not an option of " + TypeWords(type);
  for (const int flag : option.needs) {
    // kNoFlag entries in `needs` are skipped.
    if (flag != kNoFlag && !presence.Has(static_cast<std::size_t>(flag)))
      return std::string(option.name) + " is not available: the document's reader does not have " + NeedWords(flag);
  }
  if (option.IsSwitchOption()) {
    // The register comes from this type's field, so the check follows the type's layout.
    const RegisterField& field = option.FieldFor(type);
    const std::string* text = RegisterText(c, field.reg);
    if (text == nullptr || !ValidSwitchText(*text))
      return std::string(option.name) + " is not available: the document has no " + std::string(field.reg) +
             " register";
  }
  if (option.IsExtendedSetting() && !c.settings.IsPresent(option.setting))
    return std::string(option.name) + " is not available: the document's reader does not have it";
  // The snippets are shown one after another up to the first one the reader lacks.
  if (option.IsExtendedSetting() && option.setting >= setting::kSnippet0 &&
      option.setting < setting::kSnippet0 + setting::kSnippetCount) {
    // For example, snippet 3 (setting 23) needs settings 20, 21 and 22. If 21 is missing, the
    // message reads "does not have snippet 1".
    for (int n = setting::kSnippet0; n < option.setting; ++n) {
      if (!presence.Has(static_cast<std::size_t>(n)))
        return std::string(option.name) + " is not available: the document's reader does not have snippet " +
               std::to_string(n - setting::kSnippet0);
    }
  }
  return {};
}

std::optional<OptionValue> DescribeOption(const OptionInfo& option, const ReaderConfiguration& c,
                                          const SettingPresence& presence) {
  // An unavailable option yields nothing, which is how DescribeOptions leaves it out.
  if (!OptionUnavailable(option, c, presence).empty()) return std::nullopt;
  const SwitchOptions decoded = DecodedOptions(c, presence);
  OptionValue value;
  value.option = &option;
  value.label = option.name == "trailing-lf" ? std::string(TrailingLfLabel(c.micr_type)) : std::string(option.label);
  value.value = CurrentValue(option, c, decoded);
  // Only flags and options with a value list fill `accepted`; entries leave it empty.
  if (option.kind == OptionKind::Flag || option.values != nullptr) value.accepted = ValueTexts(option, c.micr_type);
  value.accepts = AcceptsWords(option, c.micr_type);
  value.fixed_by = FixedBy(option, c.micr_type, decoded);
  // Both fields come from one FixedBy result, so they cannot disagree.
  value.changeable = value.fixed_by.empty();
  return value;
}

std::vector<OptionValue> DescribeOptions(const ReaderConfiguration& c, const SettingPresence& presence) {
  std::vector<OptionValue> values;
  // The output keeps the order of Options().
  for (const OptionInfo& option : Options()) {
    if (auto value = DescribeOption(option, c, presence)) values.push_back(std::move(*value));
  }
  return values;
}

std::optional<OptionRefusal> SetOptions(ReaderConfiguration& configuration, const SettingPresence& presence,
                                        std::span<const OptionAssignment> assignments) {
  // All edits go to this copy. Every early return leaves the caller's configuration untouched.
  ReaderConfiguration c = configuration;
  const MicrType type = c.micr_type;
  // Decoded once. Switch assignments edit these options, which are encoded back only after the
  // loop.
  SwitchOptions options = DecodedOptions(c, presence);
  bool configure_switches = false;  // a Configure dialog option other than SWF's changed
  bool swf_switches = false;
  bool image_switches = false;
  bool format_code_given = false;
  const OptionInfo* tessel_option = nullptr;
  // Kept so the fixed-control check can run against the final options, after every assignment in
  // the call.
  std::vector<const OptionInfo*> assigned;

  for (const OptionAssignment& a : assignments) {
    const OptionInfo* option = FindOption(a.name);
    if (option == nullptr) {
      return OptionRefusal{a.name, "there is no option \"" + a.name +
                                       "\"; `ovitra-cli options FILE.mic` lists the options of a document"};
    }
    if (const std::string why = OptionUnavailable(*option, c, presence); !why.empty()) {
      return OptionRefusal{a.name, why};
    }
    assigned.push_back(option);
    const std::vector<std::string> texts = ValueTexts(*option, type);
    switch (option->kind) {
      case OptionKind::Flag: {
        const auto index = IndexOf(texts, a.value);
        if (!index) return Refuse(*option, type, a.value, "is not a value of this option");
        *option->flag(options) = *index == 0;
        break;
      }
      case OptionKind::List:
      case OptionKind::Radio: {
        const auto index = IndexOf(texts, a.value);
        if (!index) return Refuse(*option, type, a.value, "is not a value of this option");
        // A list stores the index and a radio group goes through set_radio. Otherwise this is the
        // download option, where index 1 selects kDownloadOnlyFormatTessel.
        if (option->list != nullptr) {
          *option->list(options) = *index;
        } else if (option->set_radio != nullptr) {
          option->set_radio(options, *index);
        } else {
          c.download_option = static_cast<std::uint8_t>(*index == 1 ? kDownloadOnlyFormatTessel : kDownloadAll);
        }
        break;
      }
      case OptionKind::Source: {
        const auto index = IndexOf(texts, a.value);
        if (!index) return Refuse(*option, type, a.value, "is not a value of this option");
        // The value's position in the option's value list becomes the stored source byte.
        c.settings.SetSource(option->setting, static_cast<std::uint8_t>(*index));
        break;
      }
      case OptionKind::IpAddress:
        if (!IsValidIpAddress(a.value)) return Refuse(*option, type, a.value, "is not an IPv4 address");
        c.settings.SetText(option->setting, a.value);
        break;
      case OptionKind::Text:
        // Options with kNoLimit skip the length check.
        if (option->max_length != kNoLimit && a.value.size() > static_cast<std::size_t>(option->max_length))
          return Refuse(*option, type, a.value, "is " + std::to_string(a.value.size()) + " characters long");
        // A tagged setting must also be a text a saved document gives back exactly.
        if (IsTaggedSetting(option->setting) && !DocumentKeepsTaggedText(option->setting, a.value))
          return Refuse(*option, type, a.value, "holds white space, which a .mic document cannot keep in it");
        c.settings.SetText(option->setting, a.value);
        break;
      case OptionKind::Number: {
        // Empty, signed or non-digit text is refused before stoi runs. Six digits at most keeps
        // stoi within int range. For example, "007" passes and is stored as "7"; "-1" and "1e3"
        // are refused.
        const bool digits = !a.value.empty() && a.value.size() <= 6 &&
                            std::ranges::all_of(a.value, [](char ch) { return ch >= '0' && ch <= '9'; });
        if (!digits || std::stoi(a.value) > option->max_number)
          return Refuse(*option, type, a.value, "is not in range");
        c.settings.SetText(option->setting, std::to_string(std::stoi(a.value)));
        break;
      }
      case OptionKind::FormatCode: {
        const bool digits = std::ranges::all_of(a.value, [](char ch) { return ch >= '0' && ch <= '9'; });
        // Text with non-digits never reaches CompleteFormatCode. Short codes are widened as
        // AcceptsWords describes, for example "77" to "7700".
        const auto completed = digits ? CompleteFormatCode(a.value) : std::nullopt;
        if (!completed) return Refuse(*option, type, a.value, "is not a format code");
        c.FC = *completed;
        format_code_given = true;
        break;
      }
      case OptionKind::Tessel: {
        std::string tessel = a.value;
        // Spaces are removed before any check, so "001 002" is checked and stored as "001002".
        std::erase(tessel, ' ');
        if (!std::ranges::all_of(tessel, [](char ch) { return ch >= '0' && ch <= '9'; }))
          return Refuse(*option, type, a.value, "holds characters other than digits and spaces");
        const TesselAcceptance accepted = CheckTessel(tessel, LargestTesselSize(type), TesselSource::Editor);
        if (!accepted.Accepted()) {
          std::string why;
          for (const std::string& message : accepted.messages) why += (why.empty() ? "" : "; ") + message;
          // The dialogs' line breaks, on one line.
          for (auto at = why.find('\r'); at != std::string::npos; at = why.find('\r', at)) {
            const auto end = why.find_first_not_of('\r', at);
            why.replace(at, (end == std::string::npos ? why.size() : end) - at, "; ");
          }
          return Refuse(*option, type, a.value, "is refused (" + why + ")");
        }
        // As after the tessel editor: a different string no longer matches the field designs.
        if (tessel != c.tessel) {
          ResetFieldDesigns(c);
          c.tessel = tessel;
        }
        tessel_option = option;
        break;
      }
    }
    if (option->IsSwitchOption()) {
      if (IsImageSwitchOption(*option)) {
        image_switches = true;
      } else if (IsSwfOption(*option)) {
        swf_switches = true;
      } else {
        configure_switches = true;
      }
      // Marks on the options that a framing choice was assigned, so the encoding step sees it.
      if (ChoosesFraming(*option)) options.framing_touched = true;
    }
  }

  // The controls that the dialogs grey out while another option fixes them.
  for (const OptionInfo* option : assigned) {
    // This runs against the final options, so assignment order within one call does not matter.
    // For example, comm-mode=None given after a framing option still frees that framing option.
    if (const std::string by = FixedBy(*option, type, options); !by.empty()) {
      const std::string why = by == "comm-mode"
                                  ? " is fixed by comm-mode while it names a mode; set comm-mode=None to choose the "
                                    "framing characters one by one"
                                  : " can be chosen only with keyboard=NCR";
      return OptionRefusal{std::string(option->name), std::string(option->name) + why};
    }
  }
  // Applies only when this call assigned a tessel but no format code; TesselWantsFormatCode judges
  // the pair.
  if (tessel_option != nullptr && !format_code_given && TesselWantsFormatCode(c.tessel, c.FC)) {
    return OptionRefusal{"tessel", "tessel: a tessel works only with a format code beginning with 77, and the "
                                   "format code is " +
                                       c.FC + "; add format-code=7700 (or format-code=" + c.FC + " to keep it)"};
  }

  // Any Configure-dialog switch change re-encodes every serial register. When only SWF options
  // changed, only SWF is encoded and the other registers' texts stay as they were. Image switches
  // are encoded on their own.
  if (configure_switches) {
    SwitchTexts texts = SwitchTextsOf(c);
    EncodeSwitches(type, type, options, texts);
    StoreSwitchTexts(texts, c);
  } else if (swf_switches) {
    EncodeSwf(options, c.SWF);
  }
  if (image_switches) {
    ImageSwitchTexts texts = ImageSwitchTextsOf(c);
    EncodeImageSwitches(options, presence, texts);
    StoreImageSwitchTexts(texts, c);
  }
  // The commit point, reached only when every assignment and cross-check passed.
  configuration = std::move(c);
  return std::nullopt;
}

}  // namespace ovitra
