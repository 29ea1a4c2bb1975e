/*
 * Converts a ReaderConfiguration to and from a json::Value tree. Export builds objects key by key
 * through Value::operator[], so keys come out in the order they are written. Import walks the same
 * keys through ObjectReader, which marks each key it asks for, checks its kind and range, and
 * records only the first problem in the caller's JsonImportError. Registers SWD to SWI and the
 * settings object are written and required only when IsImageDocument holds for the MICR type, so
 * each form carries only its own set of keys. Any failure stops the import and yields nullopt.
 */
#include "ovitra/document/configuration_json.h"

#include <algorithm>
#include <array>
#include <set>

#include "ovitra/app/code_page.h"
#include "ovitra/config/extended_settings.h"
#include "ovitra/config/option_table.h"
#include "ovitra/document/mic_format.h"

namespace ovitra {
namespace {

// The only value the "kind" key may hold; ConfigurationFromJson refuses any other text.
constexpr std::string_view kKind = "configuration";

// Texts are held in the reader's code page and turned into UTF-8 here; ObjectReader::String does
// the reverse on import.
json::Value Text(std::string_view code_page) {
  return json::Value(CodePageToUtf8(code_page));
}

// The option name of each extended setting.
std::string_view SettingName(int number) {
  // Linear search of the option table. A setting number that no option carries gives an empty
  // name, and that empty text then becomes the JSON key.
  for (const OptionInfo& option : Options()) {
    if (option.setting == number) return option.name;
  }
  return {};
}

// Decides whether the image-only registers and the settings object are written and required for
// this MICR type.
bool IsImageDocument(MicrType type) {
  return MicVersionFor(type) == kMicLastVersion;
}

// One switch register: its JSON key, the configuration member holding its text, and whether it
// exists only in image documents.
struct RegisterSlot {
  std::string_view name;
  std::string ReaderConfiguration::*text;
  bool image_only;
};
// Export and import both loop over this table, so the key order and the image-only rule are the
// same in both directions.
constexpr std::array<RegisterSlot, 8> kRegisters = {{
    {"SWA", &ReaderConfiguration::SWA, false},
    {"SWB", &ReaderConfiguration::SWB, false},
    {"SWC", &ReaderConfiguration::SWC, false},
    {"HW", &ReaderConfiguration::HW, false},
    {"SWD", &ReaderConfiguration::SWD, true},
    {"SWE", &ReaderConfiguration::SWE, true},
    {"SWF", &ReaderConfiguration::SWF, true},
    {"SWI", &ReaderConfiguration::SWI, true},
}};

// Writes every member of a design, which is exactly the set of keys ReadDesign requires. Any fill
// direction other than Right is written as "Left".
json::Value DesignToJson(const FieldDesign& d) {
  json::Value o = json::Value::MakeObject();
  o["field_type"] = static_cast<int>(d.field_type);
  o["prefix"] = Text(d.prefix);
  o["suffix"] = Text(d.suffix);
  o["translate"] = Text(d.translate);
  o["into"] = Text(d.into);
  o["max_length"] = Text(d.max_length);
  o["remove_dashes"] = d.remove_dashes;
  o["remove_spaces"] = d.remove_spaces;
  o["remove_leading_zeros"] = d.remove_leading_zeros;
  o["fill_length"] = Text(d.fill_length);
  o["fill_character"] = Text(d.fill_character);
  o["fill_direction"] = d.fill_direction == FieldDesign::FillDirection::Right ? "Right" : "Left";
  o["fill"] = d.fill;
  return o;
}

// Reads one JSON object against the keys it must have; reports the first problem.
class ObjectReader {
 public:
  // path_ is the prefix for this object's keys: empty for the root, or "registers", "settings" or
  // "field_designs[3]" for nested objects. Messages therefore name keys such as
  // "field_designs[3].prefix".
  ObjectReader(const json::Value& value, std::string path, JsonImportError& error)
      : value_(value), path_(std::move(path)), error_(error) {}

  // Must succeed before NoOtherKeys is called, because NoOtherKeys reads the value through
  // AsObject.
  bool IsObject() {
    if (value_.IsObject()) return true;
    return Fail(path_, (path_.empty() ? std::string("the document") : path_) + " must be a JSON object, not " +
                           std::string(value_.TypeName()));
  }

  // The key is marked as used even when it is missing, and a missing key is itself reported.
  // Callers stop as soon as this returns nullptr.
  const json::Value* Get(std::string_view key) {
    used_.insert(std::string(key));
    const json::Value* v = value_.Find(key);
    if (v == nullptr) Fail(Path(key), Path(key) + " is missing");
    return v;
  }

  // Call this after every expected key has been read. The first key never asked for through Get is
  // reported as unknown.
  bool NoOtherKeys() {
    for (const auto& [key, v] : value_.AsObject()) {
      if (!used_.contains(key)) return Fail(Path(key), Path(key) + " is not a key of this form (unknown key)");
    }
    return true;
  }

  // A non-string is reported with its JSON type. A string with a character the code page cannot
  // take is refused rather than altered.
  std::optional<std::string> String(std::string_view key) {
    const json::Value* v = Get(key);
    if (v == nullptr) return std::nullopt;
    if (!v->IsString()) return Wrong(key, "a string", *v);
    auto text = Utf8ToCodePage(v->AsString());
    if (!text) {
      Fail(Path(key), Path(key) + " holds a character that the reader's 8-bit texts cannot hold");
      return std::nullopt;
    }
    return text;
  }

  std::optional<bool> Bool(std::string_view key) {
    const json::Value* v = Get(key);
    if (v == nullptr) return std::nullopt;
    if (!v->IsBool()) return Wrong(key, "true or false", *v);
    return v->AsBool();
  }

  // Both bounds are inclusive. Passing one value as both low and high, as the schema_version check
  // does, accepts that value only; field_count with a low of 1 refuses 0.
  std::optional<std::int64_t> Number(std::string_view key, std::int64_t low, std::int64_t high) {
    const json::Value* v = Get(key);
    if (v == nullptr) return std::nullopt;
    if (!v->IsNumber() || v->AsNumber() < low || v->AsNumber() > high) {
      Fail(Path(key), Path(key) + " must be a whole number from " + std::to_string(low) + " to " +
                          std::to_string(high) + ", not " + v->Write(false));
      return std::nullopt;
    }
    return v->AsNumber();
  }

  // One of `texts` (giving its index), or a whole number from 0 to 255 for a byte that
  // holds another value.
  std::optional<std::uint8_t> TextOrByte(std::string_view key, std::span<const std::string_view> texts,
                                         bool null_is_marker) {
    // A string found in `texts` gives its index, so texts[1] gives 1. A number from 0 to 255 is
    // taken as the byte itself, so 1 and texts[1] read the same. With null_is_marker, null gives
    // kNotPresentSource. An unknown string or 256 fails, and the message lists every accepted
    // text.
    const json::Value* v = Get(key);
    if (v == nullptr) return std::nullopt;
    if (null_is_marker && v->IsNull()) return kNotPresentSource;
    if (v->IsString()) {
      for (std::size_t i = 0; i < texts.size(); ++i) {
        if (v->AsString() == texts[i]) return static_cast<std::uint8_t>(i);
      }
    }
    if (v->IsNumber() && v->AsNumber() >= 0 && v->AsNumber() <= 255) return static_cast<std::uint8_t>(v->AsNumber());
    std::string accepted;
    for (const std::string_view t : texts) accepted += "\"" + std::string(t) + "\", ";
    Fail(Path(key), Path(key) + " takes " + accepted + (null_is_marker ? "null (not present), " : "") +
                        "or a byte value 0 to 255, not " + v->Write(false));
    return std::nullopt;
  }

  // For example, "field_designs[2]" and "fill" give "field_designs[2].fill"; at the root the key
  // stands alone.
  std::string Path(std::string_view key) const { return path_.empty() ? std::string(key) : path_ + "." + std::string(key); }

  // Only the first failure is kept: once a message is set, later calls leave error_ alone. That is
  // why ConfigurationFromJson clears the error first. It always returns false, so callers can
  // return its result directly.
  bool Fail(const std::string& key, const std::string& message) {
    if (error_.message.empty()) error_ = {key, message};
    return false;
  }

 private:
  // std::nullopt_t converts to any std::optional, so String and Bool can both return this.
  std::nullopt_t Wrong(std::string_view key, std::string_view wanted, const json::Value& v) {
    Fail(Path(key), Path(key) + " must be " + std::string(wanted) + ", not " + std::string(v.TypeName()));
    return std::nullopt;
  }

  // value_ and error_ are references, so a reader must not outlive the JSON value it reads or the
  // error it reports into.
  const json::Value& value_;
  std::string path_;
  JsonImportError& error_;
  // Every key asked for through Get; NoOtherKeys treats any key not in this set as unknown.
  std::set<std::string> used_;
};

// An empty text counts as all digits, so an empty format code or tessel passes this test.
bool AllDigits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// Reads field_type, then the texts, the flags and the direction, and finally checks for unknown
// keys. It stops at the first fault and leaves `d` partly filled; the caller then discards the
// whole configuration.
bool ReadDesign(const json::Value& value, std::string path, FieldDesign& d, JsonImportError& error) {
  ObjectReader in(value, std::move(path), error);
  if (!in.IsObject()) return false;
  const auto type = in.Number("field_type", 0, kHighestFieldType);
  if (!type) return false;
  d.field_type = static_cast<std::uint8_t>(*type);
  const std::pair<std::string_view, std::string FieldDesign::*> texts[] = {
      {"prefix", &FieldDesign::prefix},           {"suffix", &FieldDesign::suffix},
      {"translate", &FieldDesign::translate},     {"into", &FieldDesign::into},
      {"max_length", &FieldDesign::max_length},   {"fill_length", &FieldDesign::fill_length},
      {"fill_character", &FieldDesign::fill_character}};
  for (const auto& [key, member] : texts) {
    const auto text = in.String(key);
    if (!text) return false;
    d.*member = *text;
  }
  const std::pair<std::string_view, bool FieldDesign::*> flags[] = {
      {"remove_dashes", &FieldDesign::remove_dashes},
      {"remove_spaces", &FieldDesign::remove_spaces},
      {"remove_leading_zeros", &FieldDesign::remove_leading_zeros},
      {"fill", &FieldDesign::fill}};
  for (const auto& [key, member] : flags) {
    const auto flag = in.Bool(key);
    if (!flag) return false;
    d.*member = *flag;
  }
  const std::array<std::string_view, 2> directions = {"Left", "Right"};
  const json::Value* direction = in.Get("fill_direction");
  if (direction == nullptr) return false;
  // Only these two exact strings are accepted; unlike TextOrByte, there is no byte-number form
  // here.
  if (!direction->IsString() || (direction->AsString() != directions[0] && direction->AsString() != directions[1]))
    return in.Fail(in.Path("fill_direction"), in.Path("fill_direction") + " takes \"Left\" or \"Right\"");
  d.fill_direction =
      direction->AsString() == "Right" ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
  return in.NoOtherKeys();
}

// Walks every extended setting number in order. A Source setting takes a name, a byte or null; any
// other setting takes a string or null. Null is stored as the matching not-present marker.
bool ReadSettings(const json::Value& value, ExtendedSettingValues& settings, JsonImportError& error) {
  ObjectReader in(value, "settings", error);
  if (!in.IsObject()) return false;
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    const std::string_view key = SettingName(n);
    if (kExtendedSettings[static_cast<std::size_t>(n)].kind == SettingKind::Source) {
      const auto source = in.TextOrByte(key, kSourceValues, true);
      if (!source) return false;
      settings.SetSource(n, *source);
      continue;
    }
    const json::Value* v = in.Get(key);
    if (v == nullptr) return false;
    if (v->IsNull()) {
      settings.SetText(n, kNotPresentText);
      continue;
    }
    const auto text = in.String(key);
    if (!text) return false;
    // A tagged setting's text must also satisfy DocumentKeepsTaggedText, and the message quotes
    // TaggedTextRule for that setting.
    if (IsTaggedSetting(n) && !DocumentKeepsTaggedText(n, *text))
      return in.Fail(in.Path(key), in.Path(key) + " must be " + TaggedTextRule(n));
    settings.SetText(n, *text);
  }
  return in.NoOtherKeys();
}

}  // namespace

json::Value SettingsToJson(const ExtendedSettingValues& settings, bool show_secrets) {
  json::Value o = json::Value::MakeObject();
  for (int n = 0; n < kExtendedSettingCount; ++n) {
    const std::string_view key = SettingName(n);
    if (kExtendedSettings[static_cast<std::size_t>(n)].kind == SettingKind::Source) {
      const std::uint8_t source = settings.Source(n);
      const std::string_view name = IpModeName(source);
      // A not-present source becomes null. Otherwise the IpModeName text is written when one
      // exists, and the raw byte as a number when it does not; TextOrByte accepts a number on
      // import.
      o[key] = IsNotPresentSource(source) ? json::Value() : !name.empty() ? json::Value(name) : json::Value(int{source});
      continue;
    }
    const std::string& text = settings.Text(n);
    if (text == kNotPresentText) {
      o[key] = json::Value();
    } else if (IsSecretSetting(n) && !show_secrets) {
      // The mask keeps the length, so a six-character password becomes "******".
      o[key] = std::string(text.size(), '*');
    } else {
      o[key] = Text(text);
    }
  }
  return o;
}

json::Value ConfigurationToJson(const ReaderConfiguration& c, bool show_secrets) {
  json::Value o = json::Value::MakeObject();
  o["schema_version"] = kJsonSchemaVersion;
  o["kind"] = kKind;
  o["micr_type"] = static_cast<int>(c.micr_type);
  // Values 0 and 1 are written as their texts, and any higher byte as a number. TextOrByte reads
  // both forms back to the same byte.
  o["download_option"] = c.download_option <= 1 ? json::Value(kDownloadOptionValues[c.download_option])
                                                : json::Value(int{c.download_option});
  o["format_code"] = Text(c.FC);
  o["tessel"] = Text(c.tessel);
  json::Value registers = json::Value::MakeObject();
  const bool image = IsImageDocument(c.micr_type);
  for (const RegisterSlot& slot : kRegisters) {
    // Image-only registers are left out entirely for other MICR types.
    if (!slot.image_only || image) registers[slot.name] = Text(c.*slot.text);
  }
  o["registers"] = std::move(registers);
  o["field_count"] = static_cast<int>(c.field_count);
  json::Value designs = json::Value::MakeArray();
  // Every design is written, including those above field_count; import demands the same number of
  // designs.
  for (const FieldDesign& design : c.field_designs) designs.Push(DesignToJson(design));
  o["field_designs"] = std::move(designs);
  if (image) o["settings"] = SettingsToJson(c.settings, show_secrets);
  return o;
}

std::optional<ReaderConfiguration> ConfigurationFromJson(const json::Value& value, JsonImportError& error) {
  // Must be cleared, because ObjectReader::Fail keeps an earlier message and would otherwise
  // report a stale error.
  error = {};
  ReaderConfiguration c;
  ObjectReader in(value, "", error);
  if (!in.IsObject()) return std::nullopt;
  // Low and high are both kJsonSchemaVersion, so only that exact version is accepted.
  if (!in.Number("schema_version", kJsonSchemaVersion, kJsonSchemaVersion)) return std::nullopt;
  const json::Value* kind = in.Get("kind");
  if (kind == nullptr) return std::nullopt;
  if (!kind->IsString() || kind->AsString() != kKind) {
    in.Fail("kind", "kind must be \"configuration\": this is not the JSON form of a configuration");
    return std::nullopt;
  }
  // Read before registers and settings, because IsImageDocument of this type decides which of
  // their keys must be present.
  const auto type = in.Number("micr_type", 0, static_cast<std::int64_t>(kMicrTypeCount) - 1);
  if (!type) return std::nullopt;
  c.micr_type = static_cast<MicrType>(*type);
  const auto download = in.TextOrByte("download_option", kDownloadOptionValues, false);
  if (!download) return std::nullopt;
  c.download_option = *download;
  const auto fc = in.String("format_code");
  if (!fc) return std::nullopt;
  // For example, "0123" and "" are accepted, while "123" and "12a4" are refused.
  if (!fc->empty() && (fc->size() != 4 || !AllDigits(*fc))) {
    in.Fail("format_code", "format_code must be four digits or empty, not \"" + *fc + "\"");
    return std::nullopt;
  }
  c.FC = *fc;
  const auto tessel = in.String("tessel");
  if (!tessel) return std::nullopt;
  // Any number of digits is allowed, including none. The length is not checked against three
  // digits per byte.
  if (!AllDigits(*tessel)) {
    in.Fail("tessel", "tessel must hold only digits (three per byte, no spaces)");
    return std::nullopt;
  }
  c.tessel = *tessel;

  const bool image = IsImageDocument(c.micr_type);
  const json::Value* registers = in.Get("registers");
  if (registers == nullptr) return std::nullopt;
  // A second reader sharing the same error, so its keys are reported as "registers.SWA" and so on.
  ObjectReader regs(*registers, "registers", error);
  if (!regs.IsObject()) return std::nullopt;
  for (const RegisterSlot& slot : kRegisters) {
    // Skipped for non-image types, so an SWD key there is later reported as unknown by
    // NoOtherKeys.
    if (slot.image_only && !image) continue;
    const auto text = regs.String(slot.name);
    if (!text) return std::nullopt;
    if (!IsSwitchText(*text)) {
      regs.Fail(regs.Path(slot.name), regs.Path(slot.name) + " must be eight 0/1 digits or empty, not \"" + *text + "\"");
      return std::nullopt;
    }
    c.*slot.text = *text;
  }
  if (!regs.NoOtherKeys()) return std::nullopt;

  // field_count must be from 1 to kMaxFieldCount, whatever the array below holds.
  const auto count = in.Number("field_count", 1, kMaxFieldCount);
  if (!count) return std::nullopt;
  c.field_count = static_cast<std::uint8_t>(*count);
  const json::Value* designs = in.Get("field_designs");
  if (designs == nullptr) return std::nullopt;
  // The array length must equal the configuration's fixed number of designs, not field_count.
  if (!designs->IsArray() || designs->AsArray().size() != c.field_designs.size()) {
    in.Fail("field_designs", "field_designs must be an array of " + std::to_string(c.field_designs.size()) +
                                 " field designs");
    return std::nullopt;
  }
  for (std::size_t i = 0; i < c.field_designs.size(); ++i) {
    if (!ReadDesign(designs->AsArray()[i], "field_designs[" + std::to_string(i) + "]", c.field_designs[i], error))
      return std::nullopt;
  }
  // Settings are required only for image types. For other types, a settings key is reported as
  // unknown by the final root check.
  if (image) {
    const json::Value* settings = in.Get("settings");
    if (settings == nullptr || !ReadSettings(*settings, c.settings, error)) return std::nullopt;
  }
  // Unknown root keys are checked last, after every nested object has been read without fault.
  if (!in.NoOtherKeys()) return std::nullopt;
  return c;
}

}  // namespace ovitra
