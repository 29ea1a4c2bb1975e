/*
 * Parses design file text into a FieldDesignSet one line at a time, and stops at the first bad
 * line with an error that names its line number. Read splits the text into lines and passes each
 * trimmed line to ReadLine. ReadLine either opens a field on a "field N" header, or looks the
 * setting name up in kSettings and lets Apply store the value into the open field's design. The
 * Reader records the line of each header and of each setting of the open field, so a repeat is
 * reported with its earlier line. Number settings are stored as typed; only names, flags, types
 * and the fill direction are checked here.
 */
#include "ovitra/tessel/field_design_file.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "ovitra/tessel/field_compiler.h"

namespace ovitra {

// Nothing reads this text; it is what the command line shows, so keep it in step with kSettings
// and the header syntax below.
const std::string_view kFieldDesignFileHelp =
    "A design file holds the designer's field designs, one setting per line:\n"
    "\n"
    "  # a comment (so is an empty line)\n"
    "  field 1\n"
    "  type = Routing\n"
    "  field 2\n"
    "  type = Amount\n"
    "  prefix = 36\n"
    "  remove leading zeros = yes\n"
    "  fill = yes\n"
    "  fill length = 10\n"
    "  fill character = 48\n"
    "  fill direction = Right\n"
    "  suffix = 13\n"
    "\n"
    "\"field N\" (N = 1 to 10) starts the design of field N; the \"name = value\" lines\n"
    "after it set that design. The field count is the highest field number given.\n"
    "Settings (names and values are not case-sensitive; left out means the default):\n"
    "  type                  None (default), ABA, Account, Amount, Check Digit,\n"
    "                        Check Number, Routing, Status Code, Transit\n"
    "  prefix, suffix        decimal ASCII value of a character sent before/after the field\n"
    "  translate, into       decimal ASCII values of a character and its replacement\n"
    "  max length            maximum field length\n"
    "  remove dashes, remove spaces, remove leading zeros, fill\n"
    "                        yes or no (default no)\n"
    "  fill length           length to fill to\n"
    "  fill character        decimal ASCII value of the fill character (default 32)\n"
    "  fill direction        Left (default) or Right\n"
    "Numbers are taken as typed in the designer and checked when compiled.\n";

namespace {

// A setting's slot in Reader::seen_ is its position in kSettings, not this enum's value.
enum class Setting {
  Type,
  Prefix,
  Suffix,
  Translate,
  Into,
  MaxLength,
  RemoveDashes,
  RemoveSpaces,
  RemoveLeadingZeros,
  Fill,
  FillLength,
  FillCharacter,
  FillDirection,
};

struct SettingName {
  std::string_view name;
  Setting setting;
};

// Names are lower case with single spaces because ReadLine compares them with Normalise output.
// Matching is by whole name, so "fill" never catches "fill length". The array size also sets the
// size of Reader::seen_.
constexpr std::array<SettingName, 13> kSettings = {{
    {"type", Setting::Type},
    {"prefix", Setting::Prefix},
    {"suffix", Setting::Suffix},
    {"translate", Setting::Translate},
    {"into", Setting::Into},
    {"max length", Setting::MaxLength},
    {"remove dashes", Setting::RemoveDashes},
    {"remove spaces", Setting::RemoveSpaces},
    {"remove leading zeros", Setting::RemoveLeadingZeros},
    {"fill", Setting::Fill},
    {"fill length", Setting::FillLength},
    {"fill character", Setting::FillCharacter},
    {"fill direction", Setting::FillDirection},
}};

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Lower case with each run of blanks as one space, so "Max  Length" names "max length".
std::string Normalise(std::string_view text) {
  std::string result;
  for (const char c : Trim(text)) {
    if (IsBlank(c)) {
      // A blank becomes a space only after a non-blank, so "Fill \t Length" gives "fill length";
      // trimming first keeps spaces off both ends.
      if (!result.empty() && result.back() != ' ') result += ' ';
    } else {
      // Only ASCII A to Z are lowered; every other byte passes through unchanged.
      result += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return result;
}

// A text from the file as an error message quotes it: printable, and not endless.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kLongest = 40;
  std::string result = "\"";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Control bytes, bytes from 0x7F up, the quote and the backslash become \xHH, so the message
    // stays one printable line; the buffer holds those four characters plus the terminator.
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      result += escaped;
    } else {
      result += static_cast<char>(c);
    }
  }
  // At most 40 characters are copied, e.g. a 50-character value shows its first 40 followed by
  // "...".
  if (text.size() > kLongest) result += "...";
  return result + "\"";
}

std::optional<bool> ReadFlag(std::string_view value) {
  const std::string word = Normalise(value);
  // Flags accept these words in any case and spacing; anything else, an empty value included,
  // gives nullopt and the caller reports it.
  if (word == "yes" || word == "on" || word == "true" || word == "1") return true;
  if (word == "no" || word == "off" || word == "false" || word == "0") return false;
  return std::nullopt;
}

std::optional<std::uint8_t> ReadFieldType(std::string_view value) {
  const std::string word = Normalise(value);
  for (int index = 0; index < kFieldTypeCount; ++index) {
    // Both sides are normalised, so "check   DIGIT" matches "Check Digit"; the index returned is
    // the list position that FieldDesign::field_type stores.
    if (Normalise(kFieldTypeNames[index]) == word) return static_cast<std::uint8_t>(index);
  }
  return std::nullopt;
}

// The field number of a trimmed "field N" line, 0 when the line is not one, -1 when N is not 1 to 10.
int FieldHeaderNumber(std::string_view line, std::string_view& number_text) {
  const std::string words = Normalise(line);
  constexpr std::string_view kField = "field ";
  // A line is a header only when its normalised form starts with "field " and holds no '='
  // anywhere, so "field = 3" goes down the setting path and "field" alone is neither.
  if (words.rfind(kField, 0) != 0 || words.find('=') != std::string::npos) return 0;
  // The trimmed line starts with the five letters of "field" in some case, so skipping five
  // characters and trimming gives the number as typed: "Field\t12" gives "12", and the range check
  // turns 12 into -1.
  number_text = Trim(line.substr(kField.size() - 1));  // the line is trimmed: it starts with "field"
  const int number = ParseDesignNumber(number_text);
  // ParseDesignNumber's -2 also becomes -1, so "field 1 2" is a bad field number, not a header for
  // field 1.
  return number >= 1 && number <= kFieldDesignCount ? number : -1;
}

class Reader {
 public:
  FieldDesignFileReading Read(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // A leading byte order mark is dropped, so the first line's "field" is still recognised.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    int line_number = 0;
    while (!text.empty()) {
      // Lines count from 1, which leaves 0 free to mean "not given" in header_line_ and seen_.
      ++line_number;
      const std::size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // The last line needs no newline; a final newline leaves an empty rest, and the loop ends
      // without counting an extra line.
      text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // The first failing line ends the reading; designs stored so far are discarded and only the
      // error is returned.
      if (!ReadLine(line_number, Trim(line))) return {std::nullopt, error_};
    }
    // A text with no header, such as an empty or comment-only file, still gives a count of 1 with
    // a default design.
    set_.field_count = std::max(1, highest_field_);
    return {set_, ""};
  }

 private:
  // Stores the message with its "line N: " prefix and returns false, so each check can end with
  // return Fail(...).
  bool Fail(int line_number, const std::string& what) {
    error_ = "line " + std::to_string(line_number) + ": " + what;
    return false;
  }

  bool ReadLine(int line_number, std::string_view line) {
    if (line.empty() || line.front() == '#') return true;
    std::string_view number_text;
    if (const int number = FieldHeaderNumber(line, number_text); number != 0) {
      if (number < 0) return Fail(line_number, "the field number must be 1 to 10, not " + Quoted(number_text));
      if (header_line_[number - 1] != 0) {
        return Fail(line_number, "field " + std::to_string(number) + " is already given on line " +
                                     std::to_string(header_line_[number - 1]));
      }
      header_line_[number - 1] = line_number;
      current_ = number;
      // Clearing the repeat record at each header lets every field give each setting once, e.g.
      // "prefix" under field 1 and again under field 2.
      seen_.fill(0);
      // Headers may come in any order; "field 3" followed by "field 1" gives a count of 3.
      highest_field_ = std::max(highest_field_, number);
      return true;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Fail(line_number, "expected \"field N\" or \"name = value\", found " + Quoted(line));
    }
    // Only the name is normalised; the value is just trimmed, so number texts reach the design
    // exactly as typed.
    const std::string name = Normalise(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    const auto known =
        std::find_if(kSettings.begin(), kSettings.end(), [&name](const SettingName& s) { return s.name == name; });
    if (known == kSettings.end()) {
      return Fail(line_number, "unknown setting " + Quoted(Trim(line.substr(0, equals))) +
                                   "; the settings are type, prefix, suffix, translate, into, max length, remove "
                                   "dashes, remove spaces, remove leading zeros, fill, fill length, fill character, "
                                   "fill direction");
    }
    // The name is checked first, so an unknown name before any header is reported as an unknown
    // setting.
    if (current_ == 0) return Fail(line_number, Quoted(known->name) + " must follow a \"field N\" line");
    const auto index = static_cast<std::size_t>(known - kSettings.begin());
    if (seen_[index] != 0) {
      return Fail(line_number, Quoted(known->name) + " of field " + std::to_string(current_) +
                                   " is already given on line " + std::to_string(seen_[index]));
    }
    seen_[index] = line_number;
    return Apply(line_number, *known, value, set_.designs[current_ - 1]);
  }

  bool Apply(int line_number, const SettingName& setting, std::string_view value, FieldDesign& design) {
    // Shared by the four yes/no settings; on a bad value it fails through Fail and leaves the
    // target unchanged.
    const auto flag = [&](bool& target) {
      const std::optional<bool> read = ReadFlag(value);
      if (!read) return Fail(line_number, Quoted(setting.name) + " must be yes or no, not " + Quoted(value));
      target = *read;
      return true;
    };
    switch (setting.setting) {
      case Setting::Type: {
        const std::optional<std::uint8_t> type = ReadFieldType(value);
        if (!type) {
          return Fail(line_number, "unknown field type " + Quoted(value) +
                                       "; the types are None, ABA, Account, Amount, Check Digit, Check Number, "
                                       "Routing, Status Code, Transit");
        }
        design.field_type = *type;
        return true;
      }
      case Setting::Prefix:
        // Number texts are not checked here; CompileFieldDesigns reports bad ones later.
        design.prefix = value;
        return true;
      case Setting::Suffix:
        design.suffix = value;
        return true;
      case Setting::Translate:
        design.translate = value;
        return true;
      case Setting::Into:
        design.into = value;
        return true;
      case Setting::MaxLength:
        design.max_length = value;
        return true;
      case Setting::RemoveDashes:
        return flag(design.remove_dashes);
      case Setting::RemoveSpaces:
        return flag(design.remove_spaces);
      case Setting::RemoveLeadingZeros:
        return flag(design.remove_leading_zeros);
      case Setting::Fill:
        return flag(design.fill);
      case Setting::FillLength:
        design.fill_length = value;
        return true;
      case Setting::FillCharacter:
        design.fill_character = value;
        return true;
      case Setting::FillDirection: {
        const std::string word = Normalise(value);
        if (word != "left" && word != "right") {
          return Fail(line_number, "\"fill direction\" must be Left or Right, not " + Quoted(value));
        }
        design.fill_direction = word == "right" ? FieldDesign::FillDirection::Right : FieldDesign::FillDirection::Left;
        return true;
      }
    }
    return true;
  }

  FieldDesignSet set_;
  std::array<int, kFieldDesignCount> header_line_{};  // line of each "field N", 0 when not given
  // Indexed by position in kSettings and cleared at each header.
  std::array<int, kSettings.size()> seen_{};          // line of each setting of the current field
  // The open field number; 0 until the first header, which makes settings before any field an
  // error.
  int current_ = 0;
  int highest_field_ = 0;
  std::string error_;
};

}  // namespace

// Each call uses a new Reader, so no state carries over from one text to the next.
FieldDesignFileReading ParseFieldDesignFile(std::string_view text) {
  return Reader().Read(text);
}

}  // namespace ovitra
