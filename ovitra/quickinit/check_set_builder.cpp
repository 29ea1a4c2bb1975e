#include "ovitra/quickinit/check_set_builder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ovitra/quickinit/quickinit_checksum.h"
#include "ovitra/quickinit/switch_description.h"

namespace ovitra {
namespace {

// For example, a tessel string of 100 characters makes 3 SFL checks, holding 42, 42 and 16
// characters.
constexpr std::size_t kSflCheckChunk = 42;  // tessel characters per SFL check
constexpr std::size_t kSflItemPiece = 30;   // tessel characters per barcode item
constexpr std::size_t kSflItemPieceHiRes = 66;
constexpr std::size_t kSnippetBarcodeLimit = 30;  // longest snippet on a barcode without HiRes
constexpr std::string_view kDefaultFormatCode = "0000";

CheckSetResult Refuse(std::string message) {
  return {std::nullopt, std::move(message)};
}

// Reads the switch values a set carries, remembering the first register that has none;
// its value then reads as 0 and the set is refused once built.
class SwitchReader {
 public:
  // `box` is the checked box that asks for the register; empty for the HW kind.
  std::uint8_t Read(std::string_view box, std::string_view register_name, std::string_view text) {
    // The first register without a value decides the refusal; later missing registers still read
    // as 0 but leave the message unchanged.
    if (const auto value = SwitchValue(text)) return *value;
    if (refusal_.empty()) refusal_ = MissingMessage(box, register_name, text);
    return 0;
  }
  const std::string& refusal() const { return refusal_; }

 private:
  static std::string MissingMessage(std::string_view box, std::string_view register_name, std::string_view text) {
    std::string message = "The configuration has no " + std::string(register_name) + " switch setting";
    // The text is quoted only when it is not empty, since an empty text simply has no value.
    if (!text.empty()) message += " (its text \"" + std::string(text) + "\" is not eight characters)";
    if (box.empty()) {
      message +=
          ", so no HW check can be made.\rGive the configuration its switch settings in Configure and try again.";
    } else {
      message += ", so the \"" + std::string(box) + "\" box cannot be put on the check.\r" +
                 "Uncheck the box, or give the configuration its switch settings in Configure, and try again.";
    }
    return message;
  }

  std::string refusal_;
};

// The text an item of setting `number` carries.
std::string SettingItemValue(const ExtendedSettingValues& settings, int number) {
  // A Source setting is carried as "1" for any nonzero source and "0" otherwise.
  if (kExtendedSettings[static_cast<std::size_t>(number)].kind == SettingKind::Source)
    return settings.Source(number) != 0 ? "1" : "0";
  return settings.Text(number);
}

bool IsSnippet(int number) {
  return number >= setting::kSnippet0 && number < setting::kSnippet0 + setting::kSnippetCount;
}

// The barcode items of a Pictavo or Kestiv set, in printing order; snippets too long for a
// barcode go to `too_long` instead.
std::vector<std::string> BarCodeItems(const QuickInitChoices& choices, const ReaderConfiguration& configuration,
                                      std::vector<int>& too_long) {
  std::vector<std::string> items;
  // Each tessel piece starts with "S", which UnprintableItemMessage uses to recognise it. Without
  // HiRes, 70 characters become pieces of 30, 30 and 10.
  if (choices.bar_codes.SFL) {
    const std::size_t piece = choices.flags.hires ? kSflItemPieceHiRes : kSflItemPiece;
    for (std::size_t start = 0; start < configuration.tessel.size(); start += piece)
      items.push_back("S" + configuration.tessel.substr(start, piece));
  }
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    if (!choices.bar_codes.settings[static_cast<std::size_t>(n)]) continue;
    std::string value = SettingItemValue(configuration.settings, n);
    // Only without HiRes are snippets longer than 30 characters left out; with HiRes a snippet of
    // any length is kept.
    if (IsSnippet(n) && !choices.flags.hires && value.size() > kSnippetBarcodeLimit) {
      too_long.push_back(n);
      continue;
    }
    // An item has the form "n=value", for example "20=abc", which SettingNumberOf reads back.
    items.push_back(std::to_string(n) + "=" + value);
  }
  return items;
}

// Groups the items into checks of at most four: each check is its MICR line, holding
// `prefix` and "-" with its item count, followed by its items. Line 0 is left for the
// caller to complete; the others get "02XXU$" and their checksum. Returns the check count.
int GroupItems(const std::vector<std::string>& items, const std::string& prefix, std::vector<std::string>& lines) {
  lines.assign(1, prefix);
  if (items.empty()) return 1;
  int checks = 0;
  std::size_t header = 0;
  std::size_t count = 0;
  const auto close_check = [&] {
    // Putting "-n" right after the two-character prefix places the dash and the digit at the third
    // and fourth characters, where ItemCountOf reads them.
    lines[header] += "-" + std::to_string(count);
    if (header != 0) lines[header] = QuickInitChecksum(lines[header] + "02XXU$");
    ++checks;
  };
  for (const std::string& item : items) {
    lines.push_back(item);
    if (++count == kItemsPerCheck) {
      close_check();
      header = lines.size();
      lines.push_back(prefix);
      count = 0;
    }
  }
  if (count > 0) {
    close_check();
  } else {
    lines.pop_back();  // the check opened after the last full one has no items
  }
  return checks;
}

struct SwitchPart {
  std::string micr;         // appended to line 0 before its "$"
  std::string description;  // the format description
};

SwitchPart KestivSwitchPart(const MicrLineBoxes& boxes, const ReaderConfiguration& c, std::string_view fc,
                            SwitchReader& reader) {
  // The parts are appended in a fixed order: U with SWA and SWB, then T with the format code, then
  // "-" with SWC. Without SWA,B the description starts with a backslash, which gives it an empty
  // first line.
  SwitchPart part{"01XX", {}};
  if (boxes.SWA_B) {
    const std::uint8_t swa = reader.Read("SWA,B", "SWA", c.SWA);
    const std::uint8_t swb = reader.Read("SWA,B", "SWB", c.SWB);
    part.micr += "U" + SwitchOctalForm(swa) + SwitchOctalForm(swb);
    part.description = "Host: " + HostPortText(swa) + "\\" + CommModeText(swb);
  }
  if (boxes.FC) {
    part.micr += "T" + std::string(fc);
    part.description += "\\Format: " + std::string(fc);
  }
  if (boxes.SWC) {
    const std::uint8_t swc = reader.Read("SWC", "SWC", c.SWC);
    part.micr += "-" + SwitchOctalForm(swc);
    part.description += "\\" + OptionsText(swc);
  }
  return part;
}

SwitchPart PictavoSwitchPart(const MicrLineBoxes& boxes, const ReaderConfiguration& c, std::string_view fc,
                             SwitchReader& reader) {
  // Each checked register adds its digit and octal form in the fixed order 1 to 8. Without FC, the
  // description starts with a backslash, so its first printed line is empty.
  SwitchPart part{"02XXU", {}};
  if (boxes.FC) {
    part.micr += "0" + std::string(fc);
    part.description += "Format: " + std::string(fc);
  }
  // One register of the "U" part: its digit, its octal form, and its description line.
  const auto add = [&](bool checked, std::string_view name, const std::string& text, char digit, std::string_view label,
                       std::string (*describe)(std::uint8_t)) {
    if (!checked) return;
    const std::uint8_t value = reader.Read(name, name, text);
    part.micr += digit + SwitchOctalForm(value);
    part.description += "\\" + std::string(label) + describe(value);
  };
  add(boxes.SWA, "SWA", c.SWA, '1', "Host: ", HostPortText);
  add(boxes.SWB, "SWB", c.SWB, '2', "", CommModeText);
  add(boxes.SWC, "SWC", c.SWC, '3', "", OptionsText);
  add(boxes.SWD, "SWD", c.SWD, '4', "Aux: ", HostPortText);
  add(boxes.SWE, "SWE", c.SWE, '5', "", PortsText);
  add(boxes.HW, "HW", c.HW, '6', "", TracksText);
  add(boxes.SWI, "SWI", c.SWI, '7', "", ImageText);
  add(boxes.SWF, "SWF", c.SWF, '8', "", ScanText);
  return part;
}

// Any value outside the three enumerators also gives "0".
std::string_view ParseActionDigit(ParseAction action) {
  switch (action) {
    case ParseAction::Clear:
      return "0";
    case ParseAction::DeleteFrom:
      return "1";
    case ParseAction::AddChange:
      return "2";
  }
  return "0";
}

std::string TooManyLinesMessage(CheckKind kind, std::size_t needed) {
  std::string message = "These checks need " + std::to_string(needed) + " lines, but a set of checks holds at most " +
                        std::to_string(kCheckSetLineLimit) + " (counting the empty line that ends it).\r";
  if (kind == CheckKind::Sfl)
    message += "The tessel string is too long for one set of SFL checks; shorten it and try again.";
  else
    message += "Check fewer Bar Codes boxes (or leave out the SFL box) and try again.";
  return message;
}

}  // namespace

CheckSetResult BuildCheckSet(const QuickInitChoices& choices, ReaderConfiguration& configuration) {
  CheckSet set;
  set.kind = choices.kind;
  set.texts = choices.texts;
  set.flags = choices.flags;

  const std::string prefix = choices.flags.permanent ? "$$" : "$T";
  // The default code is used in the lines straight away, but the configuration itself takes it
  // only after the set succeeds.
  const std::string fc = configuration.FC.empty() ? std::string(kDefaultFormatCode) : configuration.FC;
  bool carries_fc = false;
  SwitchReader reader;
  std::vector<std::string> lines{prefix};

  switch (choices.kind) {
    case CheckKind::MonitorMode:
      lines[0] = "$$9095C01$";
      break;
    case CheckKind::Calibrate:
      lines[0] = "$$7011$";
      break;
    case CheckKind::Hw:
      // The empty box name makes a missing HW register produce the HW-check wording of the
      // refusal.
      lines[0] = QuickInitChecksum(prefix + "90XXU04" + SwitchOctalForm(reader.Read("", "HW", configuration.HW)) + "$");
      break;
    case CheckKind::Custom:
      // The Custom text is taken as it is; when it is empty, the trimming below leaves the set
      // with no lines.
      lines[0] = choices.custom_text;
      break;
    case CheckKind::ParseInit: {
      std::string line = prefix + "50XXT" + std::string(ParseActionDigit(choices.parse_action));
      // The parse text is added only when the action is DeleteFrom or AddChange.
      if (choices.parse_action != ParseAction::Clear) line += choices.parse_text;
      lines[0] = QuickInitChecksum(line + "$");
      break;
    }
    case CheckKind::Sfl: {
      const std::string& tessel = configuration.tessel;
      if (tessel.empty()) return Refuse(std::string(kNoSflDataMessage));
      // This is a ceiling division, so a final partial chunk still gets its own check.
      const std::size_t count = (tessel.size() + kSflCheckChunk - 1) / kSflCheckChunk;
      lines.clear();
      for (std::size_t k = 1; k <= count; ++k) {
        const std::string chunk = tessel.substr((k - 1) * kSflCheckChunk, kSflCheckChunk);
        lines.push_back(QuickInitChecksum(prefix + "60XXT" + std::to_string(k) + std::to_string(count) + chunk + "$"));
      }
      set.check_count = static_cast<int>(count);
      // The FC check is added as the last line and counts as one more check; the set's kind
      // changes so that the layout gives each check a page of its own.
      if (choices.micr_line.FC) {
        lines.push_back(QuickInitChecksum(prefix + "00XXT" + fc + "$"));
        set.format_description = "\\Format: " + fc;
        set.check_count += 1;
        set.kind = CheckKind::SflWithFc;
        carries_fc = true;
      }
      break;
    }
    case CheckKind::Kestiv:
    case CheckKind::Pictavo: {
      // GroupItems replaces the lines with the prefix line and the grouped items, and fills
      // too_long with the snippets it leaves out.
      set.check_count = GroupItems(BarCodeItems(choices, configuration, set.too_long), prefix, lines);
      const SwitchPart part = choices.kind == CheckKind::Kestiv
                                  ? KestivSwitchPart(choices.micr_line, configuration, fc, reader)
                                  : PictavoSwitchPart(choices.micr_line, configuration, fc, reader);
      lines[0] = QuickInitChecksum(lines[0] + part.micr + "$");
      set.format_description = part.description;
      carries_fc = choices.micr_line.FC;
      break;
    }
    default:
      return Refuse(
          "No type of check is chosen.\rChoose Pictavo, Calibrate, HW, Monitor Mode, Kestiv, SFL, Parse Init or "
          "Custom and try again.");
  }

  // The refusal waits until here, so it always names the first register that was found missing.
  if (!reader.refusal().empty()) return Refuse(reader.refusal());
  // For example, 49 lines plus the ending empty line make 50, which is allowed; 50 lines are
  // refused.
  if (lines.size() + 1 > kCheckSetLineLimit) return Refuse(TooManyLinesMessage(choices.kind, lines.size() + 1));

  // An empty line ends the set (a Custom line may be empty).
  std::size_t used = 0;
  while (used < lines.size() && !lines[used].empty()) ++used;
  // Everything from the first empty line onward is dropped.
  lines.resize(used);
  set.lines = std::move(lines);

  // The barcode check runs on the trimmed lines, so items after an empty line are never checked.
  if (std::string message = CheckBarcodeItems(set); !message.empty()) return Refuse(std::move(message));

  // The configuration is changed only here, after every check has passed.
  if (carries_fc && configuration.FC.empty()) configuration.FC = kDefaultFormatCode;
  return {std::move(set), {}};
}

}  // namespace ovitra
