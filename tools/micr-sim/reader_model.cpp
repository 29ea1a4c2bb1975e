#include "tools/micr-sim/reader_model.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "ovitra/config/extended_settings.h"
#include "ovitra/config/ip_address.h"
#include "ovitra/config/reader_configuration.h"

namespace micrsim {
namespace {

constexpr std::string_view kRejected = "?\r";
constexpr std::string_view kAccepted = "OK\r";
constexpr std::size_t kLongestCommand = 512;  // a longer line is garbage and is dropped

bool IsSwitchText(std::string_view text) {
  return text.size() == 8 && std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<long> Number(std::string_view text) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (!IsDigits(text) || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Whether the reader takes a value for a setting: the limits of its kind.
bool AcceptsValue(int number, std::string_view value) {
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

}  // namespace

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

ReaderModel::ReaderModel(ReaderOptions options) : options_(std::move(options)) {
  ovitra::ReaderConfiguration defaults;
  ovitra::SettingPresence presence;
  ovitra::ApplyTypeDefaults(defaults, options_.type, presence);
  const std::pair<const char*, const std::string*> registers[] = {
      {"SWA", &defaults.SWA}, {"SWB", &defaults.SWB}, {"SWC", &defaults.SWC}, {"SWD", &defaults.SWD},
      {"SWE", &defaults.SWE}, {"SWF", &defaults.SWF}, {"SWI", &defaults.SWI}, {"HW", &defaults.HW},
  };
  for (const auto& [name, value] : registers) {
    if (!value->empty() && !options_.missing_registers.contains(name)) registers_[name] = *value;
  }
  format_code_ = defaults.FC.empty() ? "0000" : defaults.FC;
  if (ovitra::IsImage(options_.type)) {
    for (int n = 0; n < ovitra::kExtendedSettingCount; ++n) {
      if (options_.missing_settings.contains(n)) continue;
      const auto& setting = ovitra::kExtendedSettings[static_cast<std::size_t>(n)];
      settings_[n] = setting.kind == ovitra::SettingKind::Source ? std::to_string(defaults.settings.Source(n))
                                                                 : defaults.settings.Text(n);
    }
  }
}

std::string ReaderModel::Register(std::string_view name) const {
  const auto it = registers_.find(name);
  return it == registers_.end() ? std::string() : it->second;
}

std::string ReaderModel::Setting(int number) const {
  const auto it = settings_.find(number);
  return it == settings_.end() ? std::string() : it->second;
}

bool ReaderModel::HasSetting(int number) const {
  return settings_.contains(number);
}

std::string ReaderModel::Receive(std::string_view bytes) {
  if (options_.echo) return std::string(bytes);
  std::string answer;
  for (const char c : bytes) {
    if (c != '\r') {
      if (pending_.size() < kLongestCommand) pending_ += c;
      continue;
    }
    // A command is framed CR, GS, text, CR (the keyboard commands CR, text, CR).
    std::string line = pending_;
    pending_.clear();
    line.erase(0, line.find_first_not_of('\x1d'));
    if (line.empty()) continue;
    repeats_ = line == last_line_ ? repeats_ + 1 : 1;
    last_line_ = line;
    if (repeats_ < options_.answer_on) continue;
    repeats_ = 0;
    last_line_.clear();
    commands_.push_back(line);
    if (options_.silent) continue;
    answer += options_.noise != 0 ? NoiseBytes(options_.noise) : Answer(line);
  }
  return answer;
}

std::string ReaderModel::Answer(const std::string& line) {
  const std::string_view text = line;
  if (text == "VR") return VersionText(options_.type) + "\r";
  if (text == "DK" || text == "EK") return ovitra::IsWedge(options_.type) ? "K" : std::string(kRejected);
  if (text == "SA") {
    ++saves_;
    return std::string(kAccepted);
  }
  if (text == "RS") {
    ++restarts_;  // the reader restarts and says nothing
    return {};
  }
  if (text.starts_with("PR")) return AnswerSetting(text.substr(2));
  if (text.starts_with("FC")) {
    const std::string_view value = text.substr(2);
    if (value.empty()) return "FC=" + format_code_ + "\r";
    if (value.size() != 4 || !IsDigits(value)) return std::string(kRejected);
    format_code_ = value;
    return std::string(kAccepted);
  }
  if (text.starts_with("FL") || text.starts_with("FA")) {
    if (!ovitra::HasHwAndTessel(options_.type)) return std::string(kRejected);
    const std::string_view value = text.substr(2);
    if (text.starts_with("FL") && value.empty()) {
      std::string answer = "!";
      for (const std::uint8_t byte : tessel_) answer += std::to_string(byte) + " ";
      return answer + "\r";
    }
    return StoreTesselPiece(value, text.starts_with("FL")) ? std::string(kAccepted) : std::string(kRejected);
  }
  const std::size_t name_size = text.starts_with("HW") ? 2 : text.starts_with("SW") ? 3 : 0;
  if (name_size != 0 && text.size() >= name_size) {
    const std::string name(text.substr(0, name_size));
    const auto it = registers_.find(name);
    if (it == registers_.end()) return std::string(kRejected);
    const std::string_view value = text.substr(name_size);
    if (value.empty()) return name + "=" + it->second + "\r";
    if (!IsSwitchText(value)) return std::string(kRejected);
    it->second = value;
    return std::string(kAccepted);
  }
  return std::string(kRejected);
}

std::string ReaderModel::AnswerSetting(std::string_view body) {
  const auto equals = body.find('=');
  const auto number = Number(body.substr(0, equals));
  if (!number || *number >= ovitra::kExtendedSettingCount) return std::string(kRejected);
  const int n = static_cast<int>(*number);
  const auto it = settings_.find(n);
  if (it == settings_.end()) return std::string(kRejected);
  if (equals == std::string_view::npos) {
    // Passwords are never shown, only their length.
    const std::string shown = IsPassword(n) ? std::string(it->second.size(), '*') : it->second;
    return "PR" + std::to_string(n) + "=" + shown + "\r";
  }
  const std::string_view value = body.substr(equals + 1);
  if (!AcceptsValue(n, value)) return std::string(kRejected);
  it->second = value;
  return std::string(kAccepted);
}

bool ReaderModel::StoreTesselPiece(std::string_view digits, bool first) {
  if (digits.size() % 3 != 0 || !IsDigits(digits)) return false;
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 3) {
    const auto value = Number(digits.substr(i, 3));
    if (!value || *value > 255) return false;
    bytes.push_back(static_cast<std::uint8_t>(*value));
  }
  if (first) tessel_.clear();
  tessel_.insert(tessel_.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace micrsim
