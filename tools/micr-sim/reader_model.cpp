/*
 * Models a MICR reader's side of the line: Receive cuts arriving bytes into CR-ended commands and
 * hands each one to Answer, which reads or writes the registers, the format code, the tessel bytes
 * and, on image types, the numbered extended settings held in memory_. The constructor fills
 * memory_ from the type's defaults minus the lacked items and copies it to saved_. SA copies
 * memory_ into saved_, and RS restores it, taking the line settings anew from SWA for a reader
 * with a serial line of its own. WriteAnswer decides by type whether a write is answered, and
 * TypedOnKeypad finally remaps digits for a wedge set to a telephone keypad.
 */
#include "tools/micr-sim/reader_model.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"
#include "ovitra/transfer/link_follow_up.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/link/exchange.h"
#include "tools/micr-sim/simulated_serial_line.h"

namespace micrsim {
namespace {

constexpr std::string_view kRejected = "?\r";
constexpr std::string_view kAccepted = "OK\r";
// A command that grows past this many bytes before its CR keeps only its first 512; the rest, up
// to the CR, is discarded.
constexpr std::size_t kLongestCommand = 512;  // a longer line is garbage and is dropped

bool IsSwitchText(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits only, so a sign, a space or empty text gives nullopt, as does a number too large for
// long; "0123" gives 123.
std::optional<long> Number(std::string_view text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!IsDigits(text) || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whether the reader takes a value for a setting: the limits of its kind.
bool AcceptsValue(int number, std::string_view value) {
  // Indexes the table directly, so number must be below kExtendedSettingCount, which AnswerSetting
  // checks first; a Number setting takes any digit string up to its limit, and a Text one any text
  // up to that length unless kNoLimit.
  const ovitra::ExtendedSetting& setting = ovitra::kExtendedSettings[static_cast<std::size_t>(number)];
  switch (setting.kind) {
    case ovitra::SettingKind::IpAddress:
      return ovitra::IsValidIpAddress(value);
    case ovitra::SettingKind::Source:
      return value == "0" || value == "1";
    case ovitra::SettingKind::Number: {
      const auto n = Number(value);
      return n && *n <= setting.limit;
    }
    case ovitra::SettingKind::Text:
      return setting.limit == ovitra::kNoLimit || value.size() <= static_cast<std::size_t>(setting.limit);
  }
  return false;
}

bool IsPassword(int number) {
  return number == ovitra::setting::kFtpPasswordFixed || number == ovitra::setting::kUserPassword;
}

// Whether the reader answers a write. The program awaits no reply to the writes of the
// older types (it sends them with wait 0), and those readers send none for a write they
// take: an answer would arrive after the program moved on, into the reply of its next
// command. The image type answers every write "OK" or "?", and a USB reader's answer
// comes back with the command.
bool AnswersWrites(ovitra::MicrType type) {
  return ovitra::IsImage(type) || type == ovitra::MicrType::UsbKbWedge;
}

// A reader on a serial line of its own, whose SWA holds that line's parameters.
bool HasSerialLine(const ReaderOptions& options) {
  const ovitra::SwitchLayout layout = ovitra::LayoutOf(options.type);
  return !options.keyboard_line && options.type != ovitra::MicrType::UsbKbWedge &&
         (layout == ovitra::SwitchLayout::Serial || layout == ovitra::SwitchLayout::Image);
}

// The line a reader adopts from its SWA: the one the program's settings follow to.
std::optional<platform::LineSettings> LineOfSwa(ovitra::MicrType type, std::string_view swa) {
  // SWA is applied to an RS232 configuration through the program's own follow-up rules, and the
  // line is read back from that configuration, which may give none.
  ovitra::CommunicationSettings settings;
  settings.interface_type = ovitra::kInterfaceRs232;
  ovitra::FollowNewSwa(settings, type, swa);
  return ovitra::LineSettingsOf(settings);
}

// SWA with its baud and data codes (bits 2-0 and 6, 4, 3) set to select `line`; unchanged
// when no code pair selects it.
std::string SwaForLine(ovitra::MicrType type, std::string swa, const platform::LineSettings& line) {
  // Tries the 8 baud codes against the 8 data codes (64 candidates), keeps every other bit of swa
  // and returns the first candidate whose line matches. String index i holds bit 7-i, so baud 5
  // (101) puts '1' at indices 5 and 7; swa must have eight characters.
  for (int baud = 0; baud < 8; ++baud) {
    for (int data = 0; data < 8; ++data) {
      std::string candidate = swa;
      candidate[1] = (data & 1) ? '1' : '0';  // bit 6
      candidate[3] = (data & 4) ? '1' : '0';  // bit 4
      candidate[4] = (data & 2) ? '1' : '0';  // bit 3
      for (int b = 0; b < 3; ++b) candidate[static_cast<std::size_t>(7 - b)] = ((baud >> b) & 1) ? '1' : '0';
      const auto selected = LineOfSwa(type, candidate);
      if (selected && SameLineSettings(*selected, line)) return candidate;
    }
  }
  return swa;
}

}  // namespace

// Byte i is (i*37+11) mod 256, giving 11, 48, 85, 122, ...; the same count always gives the same
// noise.
std::string NoiseBytes(std::size_t n) {
  std::string noise(n, '\0');
  for (std::size_t i = 0; i < n; ++i) noise[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return noise;
}

std::string ReaderModel::VersionText(ovitra::MicrType type) {
  switch (type) {
    case ovitra::MicrType::Rs232Fullset:
      return "VERSION NR 4.21";
    case ovitra::MicrType::Rs232Subset:
      return "VERSION MR 2.10";
    case ovitra::MicrType::KestivRs232:
      return "SW 226 REV C";
    case ovitra::MicrType::WedgeFullset:
      return "VERSION NW 4.21";
    case ovitra::MicrType::WedgeSubset:
      return "VERSION MW 2.10";
    case ovitra::MicrType::PictavoRs232:
      return "VERSION MI 1.07";
    default:
      return "VERSION XX";
  }
}

// Reads options_.line after the move, so options_ must be initialised before line_.
ReaderModel::ReaderModel(ReaderOptions options) : options_(std::move(options)), line_(options_.line) {
  ovitra::ReaderConfiguration defaults;
  ovitra::SettingPresence presence;
  ovitra::ApplyTypeDefaults(defaults, options_.type, presence);
  const std::pair<const char*, const std::string*> registers[] = {
      {"SWA", &defaults.SWA}, {"SWB", &defaults.SWB}, {"SWC", &defaults.SWC}, {"SWD", &defaults.SWD},
      {"SWE", &defaults.SWE}, {"SWF", &defaults.SWF}, {"SWI", &defaults.SWI}, {"HW", &defaults.HW},
  };
  for (const auto& [name, value] : registers) {
    // A register whose type default is empty, or that is named in missing_registers, is never
    // created, so a read of it answers "?".
    if (!value->empty() && !options_.missing_registers.contains(name)) memory_.registers[name] = *value;
  }
  const auto swa = memory_.registers.find("SWA");
  if (HasSerialLine(options_) && swa != memory_.registers.end()) {
    // SWA is recoded to select the configured line, so a later Restart, which takes line_ from
    // SWA, stays on that line; if no code pair selects it, SWA keeps its default.
    swa->second = SwaForLine(options_.type, swa->second, line_);
  }
  memory_.format_code = defaults.FC.empty() ? "0000" : defaults.FC;
  // Only image types get extended settings; on every other type each PR command answers "?".
  if (ovitra::IsImage(options_.type)) {
    for (int n = 0; n < ovitra::kExtendedSettingCount; ++n) {
      if (options_.missing_settings.contains(n)) continue;
      const auto& setting = ovitra::kExtendedSettings[static_cast<std::size_t>(n)];
      memory_.settings[n] = setting.kind == ovitra::SettingKind::Source ? std::to_string(defaults.settings.Source(n))
                                                                        : defaults.settings.Text(n);
    }
  }
  // saved_ starts as this memory, so an RS before any SA returns the reader to these defaults.
  saved_ = memory_;
}

// Unsaved writes are lost; for a serial reader the line follows the restored SWA, and it stays
// unchanged when that SWA yields no line.
void ReaderModel::Restart() {
  ++restarts_;
  memory_ = saved_;
  const auto swa = memory_.registers.find("SWA");
  if (!HasSerialLine(options_) || swa == memory_.registers.end()) return;
  if (const auto line = LineOfSwa(options_.type, swa->second)) line_ = *line;
}

std::string ReaderModel::Register(std::string_view name) const {
  const auto it = memory_.registers.find(name);
  return it == memory_.registers.end() ? std::string() : it->second;
}

std::string ReaderModel::Setting(int number) const {
  const auto it = memory_.settings.find(number);
  return it == memory_.settings.end() ? std::string() : it->second;
}

bool ReaderModel::HasSetting(int number) const {
  return memory_.settings.contains(number);
}

// Echo returns the bytes unchanged and records nothing. Otherwise a partial command waits in
// pending_ across calls, BEL is skipped, each CR ends a line and the answers are joined in order.
// With answer_on 3, a line is answered only at its third arrival in a row; the count then
// restarts, and any other line in between resets it to 1.
std::string ReaderModel::Receive(std::string_view bytes) {
  if (options_.echo) return std::string(bytes);
  std::string answer;
  for (const char c : bytes) {
    if (c == '\x07') continue;  // BEL opens a command on the USB link
    if (c != '\r') {
      if (pending_.size() < kLongestCommand) pending_ += c;
      continue;
    }
    // A command is framed CR, GS, text, CR (the keyboard commands CR, text, CR).
    std::string line = pending_;
    pending_.clear();
    // Every leading GS is dropped; an empty line is ignored and leaves the repeat count as it was.
    line.erase(0, line.find_first_not_of('\x1d'));
    if (line.empty()) continue;
    repeats_ = line == last_line_ ? repeats_ + 1 : 1;
    last_line_ = line;
    if (repeats_ < options_.answer_on) continue;
    repeats_ = 0;
    last_line_.clear();
    commands_.push_back(line);
    if (options_.silent) continue;
    const int arrival = ++arrivals_[line];
    // The first scripted answer, in list order, whose command matches and whose from is at most
    // this line's arrival count wins; from 2 answers the second and later arrivals.
    const auto scripted = std::find_if(options_.scripted_answers.begin(), options_.scripted_answers.end(),
                                       [&](const auto& s) { return s.command == line && arrival >= s.from; });
    if (scripted != options_.scripted_answers.end()) {
      answer += scripted->answer;
    } else {
      answer += options_.noise != 0 ? NoiseBytes(options_.noise) : Answer(line);
    }
  }
  return TypedOnKeypad(answer);
}

std::string ReaderModel::TypedOnKeypad(std::string answer) const {
  // A wedge reader set to an NCR keyboard with telephone keypad (SWA bit 5, bits 2-0 010)
  // types digits in telephone order: 1-2-3 where a calculator keypad has 7-8-9.
  const std::string swa = Register("SWA");
  // Applies when SWA has eight characters, with index 2 (bit 5) '1' and indices 5-7 "010". Digit d
  // becomes kTelephoneOrder[d], so 1 and 7 swap, as do 2 and 8 and 3 and 9; "4.21" is typed as
  // "4.87".
  if (!ovitra::IsWedge(options_.type) || swa.size() != 8 || swa[2] != '1' || swa.substr(5) != "010") return answer;
  static constexpr std::string_view kTelephoneOrder = "0789456123";
  for (char& c : answer) {
    if (c >= '0' && c <= '9') c = kTelephoneOrder[static_cast<std::size_t>(c - '0')];
  }
  return answer;
}

// Commands are tried in a fixed order and the first match answers; an unrecognised command, and
// "SW" without its third letter, gets "?".
std::string ReaderModel::Answer(const std::string& line) {
  const std::string_view text = line;
  if (text == "VR") return VersionText(options_.type) + "\r";
  if (text == "DK" || text == "EK") return ovitra::IsWedge(options_.type) ? "K" : std::string(kRejected);
  const auto refused = [this](std::string_view name) { return options_.refused_writes.contains(std::string(name)); };
  if (text == "SA") {
    if (refused("SA")) return WriteAnswer(false);
    ++saves_;
    saved_ = memory_;
    return WriteAnswer(true);
  }
  if (text == "RS") {
    Restart();  // the reader restarts and says nothing
    return {};
  }
  if (text.starts_with("PR")) return AnswerSetting(text.substr(2));
  if (text.starts_with("FC")) {
    const std::string_view value = text.substr(2);
    if (value.empty()) return "FC=" + memory_.format_code + "\r";
    if (refused("FC") || value.size() != 4 || !IsDigits(value)) return WriteAnswer(false);
    memory_.format_code = value;
    return WriteAnswer(true);
  }
  if (text.starts_with("FL") || text.starts_with("FA")) {
    const std::string_view value = text.substr(2);
    // On a type without HW and tessel, a read answers "?" and a write gets WriteAnswer(false).
    if (!ovitra::HasHwAndTessel(options_.type)) return value.empty() ? std::string(kRejected) : WriteAnswer(false);
    if (text.starts_with("FL") && value.empty()) {
      std::string answer = "!";
      for (const std::uint8_t byte : memory_.tessel) answer += std::to_string(byte) + " ";
      return answer + "\r";
    }
    // A refusal of FL also refuses FA pieces; a bare "FA" fails in StoreTesselPiece because it is
    // empty.
    if (refused("FL") || refused(text.substr(0, 2))) return WriteAnswer(false);  // "FL" refuses every piece
    return WriteAnswer(StoreTesselPiece(value, text.starts_with("FL")));
  }
  const std::size_t name_size = text.starts_with("HW") ? 2 : text.starts_with("SW") ? 3 : 0;
  if (name_size != 0 && text.size() >= name_size) {
    const std::string name(text.substr(0, name_size));
    const auto it = memory_.registers.find(name);
    const std::string_view value = text.substr(name_size);
    // A register the reader lacks answers a read with "?" and a write as refused; a write needs
    // eight binary digits.
    if (it == memory_.registers.end()) return value.empty() ? std::string(kRejected) : WriteAnswer(false);
    if (value.empty()) return name + "=" + it->second + "\r";
    if (refused(name) || !IsSwitchText(value)) return WriteAnswer(false);
    it->second = value;
    return WriteAnswer(true);
  }
  return std::string(kRejected);
}

// Image types and the USB wedge answer "OK" or "?"; other wedges type "?" only for a refused
// write, and the other serial types stay silent either way.
std::string ReaderModel::WriteAnswer(bool taken) const {
  if (AnswersWrites(options_.type)) return std::string(taken ? kAccepted : kRejected);
  // A wedge reader types its refusal at once, where the keystrokes of the write are taken.
  return ovitra::IsWedge(options_.type) && !taken ? std::string(kRejected) : std::string();
}

// A refused write still answers "OK" but leaves the value unchanged and marks the setting, so
// reads answer "PRn=?" until an accepted write clears the mark. The mark lives in memory_, so SA
// and RS carry it too.
std::string ReaderModel::AnswerSetting(std::string_view body) {
  const auto equals = body.find('=');
  const auto number = Number(body.substr(0, equals));
  if (!number || *number >= ovitra::kExtendedSettingCount) return std::string(kRejected);
  const int n = static_cast<int>(*number);
  const auto it = memory_.settings.find(n);
  if (it == memory_.settings.end()) return std::string(kRejected);
  if (equals == std::string_view::npos) {
    if (memory_.refused_settings.contains(n)) return "PR" + std::to_string(n) + "=?\r";
    // Passwords are never shown, only their length.
    const std::string shown = IsPassword(n) ? std::string(it->second.size(), '*') : it->second;
    return "PR" + std::to_string(n) + "=" + shown + "\r";
  }
  const std::string_view value = body.substr(equals + 1);
  if (!AcceptsValue(n, value)) return std::string(kRejected);
  if (options_.refused_writes.contains("PR" + std::to_string(n))) {
    memory_.refused_settings.insert(n);
    return std::string(kAccepted);
  }
  memory_.refused_settings.erase(n);
  it->second = value;
  return std::string(kAccepted);
}

// Each three digits make one byte from 0 to 255, so "001255" stores 1 and 255, while "256" or "12"
// fails. Nothing changes on failure, since all bytes are checked before tessel is touched; an FL
// piece replaces tessel, while FA appends to it.
bool ReaderModel::StoreTesselPiece(std::string_view digits, bool first) {
  if (digits.size() % 3 != 0 || !IsDigits(digits)) return false;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 3) {
    const auto value = Number(digits.substr(i, 3));
    if (!value || *value > 255) return false;
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  if (first) memory_.tessel.clear();
  memory_.tessel.insert(memory_.tessel.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace micrsim
