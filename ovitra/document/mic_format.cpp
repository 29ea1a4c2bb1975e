/*
 * Converts a reader configuration to and from the .mic byte layout: little-endian bytes, words and
 * dwords, and texts that carry a length prefix. WriteMic writes the header, the version, the core
 * fields and ten field designs. For the last version it also writes every row of kVersionedRows in
 * table order, then the tagged settings, ending with tag 0. ReadMic reads through MicReader into a
 * copy of the configuration. MicReader throws MicDamaged on a short file or an impossible value,
 * and ReadMic turns that into the Damaged status, so the caller's objects change only after a
 * complete read. Both directions walk the same table, so its order is the file order; a file of
 * version v holds only the rows whose from_version is at most v.
 */
#include "ovitra/document/mic_format.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "ovitra/app/code_page.h"

namespace ovitra {
namespace {

// What a field of versions 2 to 8 holds, and how its presence flag is rebuilt.
enum class RowKind : std::uint8_t {
  Register,       // a switch text; present when not empty
  SourceByte,     // a source byte; present when not the marker 4
  SettingText,    // a setting text; present when it does not begin with the marker
};

// One field that versions 2 to 8 added after the core fields. Inserting or reordering rows moves
// where existing files are read from.
struct VersionedRow {
  std::uint32_t from_version;
  RowKind kind;
  int setting;                                      // setting number, or presence flag of a register
  // Set only for Register rows; the other kinds leave it null and never dereference it.
  std::string ReaderConfiguration::*reg = nullptr;  // the register of a Register row
  // For Register rows this is the name RowName gives to error messages; other rows take theirs
  // from kExtendedSettings.
  std::string_view register_name = {};
};

using enum RowKind;
namespace s = setting;

// The from_version values ascend, so a file of version v holds a prefix of this table; for
// example, a version 3 file holds the two registers and the twelve IP and FTP rows.
constexpr VersionedRow kVersionedRows[] = {
    {2, Register, SettingPresence::kSwd, &ReaderConfiguration::SWD, "SWD"},
    {2, Register, SettingPresence::kSwe, &ReaderConfiguration::SWE, "SWE"},
    {3, SourceByte, s::kMicrIpAddressSource},
    {3, SettingText, s::kMicrIpAddressFixed},
    {3, SourceByte, s::kMicrIpMaskSource},
    {3, SettingText, s::kMicrIpMaskFixed},
    {3, SourceByte, s::kRouterIpAddressSource},
    {3, SettingText, s::kRouterIpAddressFixed},
    {3, SourceByte, s::kFtpIpAddressSource},
    {3, SettingText, s::kFtpIpAddressFixed},
    {3, SourceByte, s::kFtpUserIdSource},
    {3, SettingText, s::kFtpUserIdFixed},
    {3, SourceByte, s::kFtpPasswordSource},
    {3, SettingText, s::kFtpPasswordFixed},
    {4, SettingText, s::kFileName},
    {5, Register, SettingPresence::kSwi, &ReaderConfiguration::SWI, "SWI"},
    {6, SettingText, s::kPhoneNumber},
    {6, SettingText, s::kUserId},
    {6, SettingText, s::kUserPassword},
    {6, SettingText, s::kDns1Address},
    {6, SettingText, s::kDns2Address},
    // Present by its own byte like every source: a reader lacking DNS Source but not DNS 2
    // Address must not gain a DNS Source line when its uploaded configuration is saved.
    {6, SourceByte, s::kDnsSource},
    {6, SettingText, s::kSnippet0 + 0},
    {6, SettingText, s::kSnippet0 + 1},
    {6, SettingText, s::kSnippet0 + 2},
    {6, SettingText, s::kSnippet0 + 3},
    {6, SettingText, s::kSnippet0 + 4},
    {6, SettingText, s::kSnippet0 + 5},
    {6, SettingText, s::kSnippet0 + 6},
    {6, SettingText, s::kSnippet0 + 7},
    {6, SettingText, s::kSnippet0 + 8},
    {6, SettingText, s::kSnippet0 + 9},
    {7, SettingText, s::kMinLength},
    {7, SettingText, s::kMinHeight},
    {7, SettingText, s::kMaxLength},
    {7, SettingText, s::kMaxHeight},
    {7, SettingText, s::kFtpFileDir},
};

// The tags of the version 8 tagged settings; 0 ends the sequence.
constexpr int kTagEnd = 0;
// These match the "1 " to "4 " prefixes WriteMic writes before each value, and the "0 " that
// closes the sequence.
constexpr int kTagThreshold = 1;
constexpr int kTagAmpScale = 2;
constexpr int kTagSwf = 3;
constexpr int kTagModemInit = 4;

// The name is only used to say which field is short or invalid in a MicDamaged message.
std::string_view RowName(const VersionedRow& row) {
  return row.kind == Register ? row.register_name
                              : kExtendedSettings[static_cast<std::size_t>(row.setting)].download_name;
}

// ---- Writing

class MicWriter {
 public:
  void Byte(std::uint8_t value) { bytes_.push_back(value); }
  // Low byte first: 0x1234 becomes 34 12.
  void Word(std::uint16_t value) {
    Byte(static_cast<std::uint8_t>(value));
    Byte(static_cast<std::uint8_t>(value >> 8));
  }
  // Low word first: 0x00010002 becomes 02 00 01 00.
  void Dword(std::uint32_t value) {
    Word(static_cast<std::uint16_t>(value));
    Word(static_cast<std::uint16_t>(value >> 16));
  }
  // Lengths below 255 take one byte. Lengths below 0xFFFE take 0xFF and a word; longer ones take
  // 0xFF, 0xFFFF and a dword. The byte 0xFF and the words 0xFFFE and 0xFFFF are escapes, hence the
  // strict comparisons. For example, 300 is written FF 2C 01. The text bytes follow unchanged, and
  // the 16-bit form is never written.
  void Text(std::string_view text) {
    const std::size_t length = text.size();
    if (length < 0xFF) {
      Byte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
      Byte(0xFF);
      Word(static_cast<std::uint16_t>(length));
    } else {
      Byte(0xFF);
      Word(0xFFFF);
      Dword(static_cast<std::uint32_t>(length));
    }
    bytes_.insert(bytes_.end(), text.begin(), text.end());
  }
  // Moves the buffer out; call it once, after the last field.
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// ---- Reading

struct MicDamaged : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A cursor over bytes it does not own, so the span must outlive the reader. Every read checks the
// remaining length first and throws MicDamaged naming `what`, so no read goes past the end.
class MicReader {
 public:
  explicit MicReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t Byte(std::string_view what) {
    Need(1, what);
    return bytes_[at_++];
  }
  std::uint16_t Word(std::string_view what) {
    const std::uint16_t low = Byte(what);
    // The low byte is read into its own statement so that the two Byte calls keep their file
    // order.
    return static_cast<std::uint16_t>(low | (Byte(what) << 8));
  }
  std::uint32_t Dword(std::string_view what) {
    // Checks all four bytes up front, so a cut-off dword is reported before part of it is
    // consumed.
    Need(4, what);
    const std::uint32_t low = Word(what);
    return low | (static_cast<std::uint32_t>(Word(what)) << 16);
  }
  // Reads the writer's three length forms, plus a 16-bit character form: 0xFF, then the word
  // 0xFFFE, then a second length prefix. For example, FF FE FF 03 41 00 42 00 43 00 is a wide text
  // of three characters spanning six bytes. Each UTF-16 unit is passed through UnicodeToCodePage.
  std::string Text(std::string_view what) {
    const std::size_t start = at_;
    bool wide = false;
    std::uint64_t length = Byte(what);
    if (length == 0xFF) {
      length = Word(what);
      if (length == 0xFFFE) {  // the 16-bit character form: the length prefix follows again
        wide = true;
        length = Byte(what);
        if (length == 0xFF) length = Word(what);
        // Inside the wide form the 0xFFFE escape has no meaning, so it is refused.
        if (length == 0xFFFE) Fail("a text length at byte " + std::to_string(start) + " is malformed");
      }
      // This applies to both the narrow and the wide form: 0xFFFF announces a dword length.
      if (length == 0xFFFF) length = Dword(what);
    }
    // The size is in bytes. With a length of at most 2^32 - 1, doubling it still fits in 64 bits.
    // The check runs before reserve, so a bogus huge length fails with a message instead of
    // allocating.
    const std::uint64_t size = wide ? length * 2 : length;
    if (size > Remaining()) {
      Fail("the " + std::string(what) + " text at byte " + std::to_string(start) + " is " + std::to_string(length) +
           " characters long but the file ends after " + std::to_string(Remaining()) + " more bytes");
    }
    std::string text;
    text.reserve(static_cast<std::size_t>(length));
    for (std::uint64_t i = 0; i < length; ++i) {
      if (wide) {
        // The size check above already covered both bytes of every character, so at_ + 1 stays
        // within the span.
        const std::uint16_t low = bytes_[at_], high = bytes_[at_ + 1];
        text += UnicodeToCodePage(static_cast<char16_t>(low | (high << 8)));
        at_ += 2;
      } else {
        text += static_cast<char>(bytes_[at_++]);
      }
    }
    return text;
  }

  // Caught only in ReadMic, which turns the message into MicReadResult::problem.
  [[noreturn]] void Fail(const std::string& problem) const { throw MicDamaged(problem); }

 private:
  // at_ only advances after Need or the size check, so this subtraction never wraps.
  std::size_t Remaining() const { return bytes_.size() - at_; }
  void Need(std::size_t count, std::string_view what) const {
    if (count > Remaining()) {
      Fail("the file ends at byte " + std::to_string(bytes_.size()) + ", in the middle of the " + std::string(what));
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A tagged setting text: a decimal tag, white space, and a value up to the next white space.
struct TaggedText {
  int tag = 0;
  std::string value;
};

bool IsWhite(char c) {
  // Space, plus the control characters tab through carriage return (0x09 to 0x0D).
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// nullopt when the text does not begin with a decimal number, or the number is too large
// to be a tag: both are skipped.
std::optional<TaggedText> ParseTaggedText(std::string_view text) {
  // Example: "  2 128 x" gives tag 2 and value "128". "0 " gives tag 0 and an empty value. An
  // empty or non-numeric text gives nullopt.
  std::size_t i = 0;
  while (i < text.size() && IsWhite(text[i])) ++i;
  // from_chars into an unsigned type accepts no sign, so the sign is recorded and stepped over by
  // hand. A negative tag matches no case and is ignored.
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  unsigned magnitude = 0;
  const auto [end, error] = std::from_chars(text.data() + i, text.data() + text.size(), magnitude);
  // The cap keeps the negation and the cast to int in range.
  if (error != std::errc{} || magnitude > 1000000) return std::nullopt;
  TaggedText tagged;
  tagged.tag = negative ? -static_cast<int>(magnitude) : static_cast<int>(magnitude);
  i = static_cast<std::size_t>(end - text.data());
  while (i < text.size() && IsWhite(text[i])) ++i;
  const std::size_t start = i;
  while (i < text.size() && !IsWhite(text[i]) && i - start < kTaggedValueLimit) ++i;
  tagged.value = std::string(text.substr(start, i - start));
  return tagged;
}

// The read order must match WriteMic's loop field for field. Any nonzero flag dword reads as true.
void ReadFieldDesign(MicReader& in, FieldDesign& design, int number) {
  const std::string field = "field design " + std::to_string(number);
  design.field_type = in.Byte(field + " type");
  if (design.field_type > kHighestFieldType) {
    in.Fail(field + " has the field type " + std::to_string(design.field_type) + ", which is not 0 to 8");
  }
  design.prefix = in.Text(field + " prefix");
  design.suffix = in.Text(field + " suffix");
  design.translate = in.Text(field + " translate");
  design.into = in.Text(field + " into");
  design.max_length = in.Text(field + " max length");
  design.remove_dashes = in.Dword(field + " remove dashes") != 0;
  design.remove_spaces = in.Dword(field + " remove spaces") != 0;
  design.remove_leading_zeros = in.Dword(field + " remove leading zeros") != 0;
  design.fill_length = in.Text(field + " fill length");
  design.fill_character = in.Text(field + " fill character");
  // Only 1 means Right; any other value reads as Left.
  design.fill_direction =
      in.Dword(field + " fill direction") == 1 ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
  design.fill = in.Dword(field + " fill") != 0;
}

// A register's text must be a switch text: anything else is a damaged file, never a value
// to show or save back changed.
void RefuseUnlessSwitchText(const MicReader& in, std::string_view name, const std::string& text) {
  if (IsSwitchText(text)) return;
  // Long texts are cut to 16 characters plus "..." so a damaged file cannot produce a huge
  // message.
  const std::string shown = text.size() > 16 ? text.substr(0, 16) + "..." : text;
  in.Fail("the " + std::string(name) + " text \"" + shown + "\" is not a switch value (empty, or eight characters 0 and 1)");
}

std::string SwitchText(MicReader& in, std::string_view name) {
  std::string text = in.Text(name);
  RefuseUnlessSwitchText(in, name, text);
  return text;
}

// A tag the sequence lacks is a setting the configuration lacks, held as a reader that lacks
// it is (the marker, or an empty SWF): a value kept from before with its flag clear would come
// back present from the saved copy, which always holds all four tags.
void ReadTaggedSettings(MicReader& in, ReaderConfiguration& c, SettingPresence& presence) {
  c.settings.SetText(setting::kMicrThreshold, kNotPresentText);
  c.settings.SetText(setting::kMicrAmpScale, kNotPresentText);
  c.SWF.clear();
  c.settings.SetText(setting::kModemInit, kNotPresentText);
  // Leaves only on tag 0. A file without it runs out of texts, and Text then throws MicDamaged.
  for (;;) {
    const std::optional<TaggedText> tagged = ParseTaggedText(in.Text("tagged setting"));
    // Texts that are not tagged are skipped, not refused.
    if (!tagged) continue;
    switch (tagged->tag) {
      case kTagEnd:
        return;
      case kTagThreshold:
        // An empty value stores the default "15". Presence is judged on the raw value, not on the
        // default; for example, the text "1 " gives an empty value.
        c.settings.SetText(setting::kMicrThreshold, tagged->value.empty() ? "15" : tagged->value);
        presence.Set(setting::kMicrThreshold, !IsNotPresentText(tagged->value));
        break;
      case kTagAmpScale:
        c.settings.SetText(setting::kMicrAmpScale, tagged->value.empty() ? "128" : tagged->value);
        presence.Set(setting::kMicrAmpScale, !IsNotPresentText(tagged->value));
        break;
      case kTagSwf:
        // The SWF value is held to the same switch-text rule as the register rows, and counts as
        // present when not empty.
        RefuseUnlessSwitchText(in, "SWF", tagged->value);
        c.SWF = tagged->value;
        presence.Set(SettingPresence::kSwf, !tagged->value.empty());
        break;
      case kTagModemInit:
        c.settings.SetText(setting::kModemInit, tagged->value);
        presence.Set(setting::kModemInit, !IsNotPresentText(tagged->value));
        break;
      // Unknown tags are ignored, so files with further tags still load.
      default:
        break;
    }
  }
}

// Reads in exactly the order WriteMic writes.
void ReadContent(MicReader& in, std::uint32_t version, ReaderConfiguration& c, SettingPresence& presence) {
  c.tessel = in.Text("tessel string");
  const std::uint8_t type = in.Byte("MICR type");
  if (!IsValidMicrType(type)) in.Fail("the MICR type is " + std::to_string(type) + ", which is not 0 to 7");
  c.micr_type = static_cast<MicrType>(type);
  c.SWA = SwitchText(in, "SWA");
  c.SWB = SwitchText(in, "SWB");
  c.SWC = SwitchText(in, "SWC");
  c.HW = SwitchText(in, "HW");
  c.FC = in.Text("FC");
  c.download_option = in.Byte("Download Option");
  c.field_count = in.Byte("field count");
  // Only the count is range-checked; all kFieldDesignCount designs are still read, whatever the
  // count.
  if (c.field_count < 1 || c.field_count > kMaxFieldCount) {
    in.Fail("the field count is " + std::to_string(c.field_count) + ", which is not 1 to 10");
  }
  for (int i = 0; i < kFieldDesignCount; ++i) ReadFieldDesign(in, c.field_designs[static_cast<std::size_t>(i)], i + 1);

  // All flags are cleared first, so rows that the file's version lacks stay absent.
  presence.SetAll(false);
  for (const VersionedRow& row : kVersionedRows) {
    // Rows newer than the file are skipped, and the configuration keeps the value it had.
    if (version < row.from_version) continue;
    const std::string_view name = RowName(row);
    switch (row.kind) {
      case Register:
        c.*row.reg = SwitchText(in, name);
        presence.Set(static_cast<std::size_t>(row.setting), !(c.*row.reg).empty());
        break;
      case SourceByte:
        c.settings.SetSource(row.setting, in.Byte(name));
        presence.Set(static_cast<std::size_t>(row.setting), c.settings.IsPresent(row.setting));
        break;
      case SettingText:
        c.settings.SetText(row.setting, in.Text(name));
        presence.Set(static_cast<std::size_t>(row.setting), c.settings.IsPresent(row.setting));
        break;
    }
  }
  // The snippet rows exist only from version 6.
  if (version >= 6) presence.JoinSnippetFlags();
  // The tagged sequence exists only in version 8 files.
  if (version >= 8) ReadTaggedSettings(in, c, presence);
}

}  // namespace

// Image types need the extended settings, which only the last version stores; other types get the
// core fields alone.
std::uint32_t MicVersionFor(MicrType type) {
  return IsImage(type) ? kMicLastVersion : kMicFirstVersion;
}

std::vector<std::uint8_t> WriteMic(const ReaderConfiguration& c) {
  const std::uint32_t version = MicVersionFor(c.micr_type);
  MicWriter out;
  out.Text(kMicHeader);
  out.Dword(version);
  out.Text(c.tessel);
  out.Byte(static_cast<std::uint8_t>(c.micr_type));
  out.Text(c.SWA);
  out.Text(c.SWB);
  out.Text(c.SWC);
  out.Text(c.HW);
  out.Text(c.FC);
  out.Byte(c.download_option);
  out.Byte(c.field_count);
  for (const FieldDesign& d : c.field_designs) {
    out.Byte(d.field_type);
    out.Text(d.prefix);
    out.Text(d.suffix);
    out.Text(d.translate);
    out.Text(d.into);
    out.Text(d.max_length);
    out.Dword(d.remove_dashes ? 1 : 0);
    out.Dword(d.remove_spaces ? 1 : 0);
    out.Dword(d.remove_leading_zeros ? 1 : 0);
    out.Text(d.fill_length);
    out.Text(d.fill_character);
    out.Dword(static_cast<std::uint32_t>(d.fill_direction));
    out.Dword(d.fill ? 1 : 0);
  }
  // Rows are written only for the last version, and then every row; no version between 1 and 8 is
  // ever produced.
  if (version == kMicLastVersion) {
    for (const VersionedRow& row : kVersionedRows) {
      switch (row.kind) {
        case Register:
          out.Text(c.*row.reg);
          break;
        case SourceByte:
          out.Byte(c.settings.Source(row.setting));
          break;
        case SettingText:
          out.Text(c.settings.Text(row.setting));
          break;
      }
    }
    // Each tagged text is its tag, a space and the value, which ParseTaggedText splits on the
    // first white space.
    out.Text("1 " + c.settings.Text(setting::kMicrThreshold));
    out.Text("2 " + c.settings.Text(setting::kMicrAmpScale));
    out.Text("3 " + c.SWF);
    out.Text("4 " + c.settings.Text(setting::kModemInit));
    out.Text("0 ");
  }
  return out.Take();
}

// Bytes after the last field that the version holds are not checked.
MicReadResult ReadMic(std::span<const std::uint8_t> bytes, ReaderConfiguration& configuration,
                      SettingPresence& presence) {
  MicReader in(bytes);
  MicReadResult result;
  try {
    // A file too short for a header text throws before this comparison, so it reports Damaged, not
    // NotADocument.
    if (in.Text("header") != kMicHeader) {
      result.status = MicReadStatus::NotADocument;
      return result;
    }
    result.version = in.Dword("version");
    if (result.version < kMicFirstVersion || result.version > kMicLastVersion) {
      result.status = MicReadStatus::BadVersion;
      return result;
    }
    // Reading into a copy means a throw halfway leaves the caller's configuration untouched.
    // Starting from the current values is what keeps the fields an older version lacks.
    ReaderConfiguration loaded = configuration;
    SettingPresence rebuilt;
    ReadContent(in, result.version, loaded, rebuilt);
    // Committed only after ReadContent returned without a throw.
    configuration = std::move(loaded);
    presence = rebuilt;
    result.status = MicReadStatus::Loaded;
  } catch (const MicDamaged& damaged) {
    result.status = MicReadStatus::Damaged;
    result.problem = damaged.what();
  }
  return result;
}

}  // namespace ovitra
