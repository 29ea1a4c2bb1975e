/*
 * Keeps INI text in memory as an ordered list of named groups, each an ordered list of key and
 * value entries. Parse feeds each recognised line to Set; Value, Section and Set find groups
 * through FindGroup, which ignores letter case in names; Text turns the groups back into lines,
 * and Save writes them through ReplaceFileContents.
 */
#include "platform/ini_file.h"

#include "platform/file_replace.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <system_error>

namespace platform {
namespace {

// Compares the names character by character after folding each with std::tolower, so "Port" and
// "PORT" match; names of different length never do.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<IniFile> IniFile::Load(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // Reads into a buffer of the full limit and shrinks it to what was read, so a longer file is cut
  // at kMaxFileSize bytes.
  std::string text(kMaxFileSize, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return Parse(text);
}

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  std::string current;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const auto close = line.find(']');
      // A header without ']' is ignored, and keys keep going to the previous section; "[ net ]"
      // names the section "net".
      if (close != std::string_view::npos) current = std::string(Trim(line.substr(1, close - 1)));
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) continue;
    // Keys before any header land in the section with the empty name, and a repeated key in any
    // letter case overwrites the earlier value in place: "a=1" then "A=2" leaves one entry "a"
    // with "2".
    ini.Set(current, key, Trim(line.substr(equals + 1)));
  }
  return ini;
}

std::optional<std::string> IniFile::Value(std::string_view section, std::string_view key) const {
  const Group* group = FindGroup(section);
  if (group == nullptr) return std::nullopt;
  for (const Entry& entry : group->entries)
    if (SameName(entry.key, key)) return entry.value;
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniFile::Section(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> values;
  if (const Group* group = FindGroup(section))
    for (const Entry& entry : group->entries) values.emplace_back(entry.key, entry.value);
  return values;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Group* group = FindGroup(section);
  if (group == nullptr) group = &groups_.emplace_back(Group{std::string(section), {}});
  for (Entry& entry : group->entries) {
    if (SameName(entry.key, key)) {
      entry.value = std::string(value);
      return;
    }
  }
  group->entries.push_back({std::string(key), std::string(value)});
}

std::string IniFile::Text() const {
  std::ostringstream text;
  for (const Group& group : groups_) {
    // Only the first group may go without a header, and only when its name is empty, so keys read
    // before any header are written back before the first header.
    if (!group.name.empty() || &group != &groups_.front()) text << '[' << group.name << "]\n";
    for (const Entry& entry : group.entries) text << entry.key << '=' << entry.value << '\n';
  }
  return text.str();
}

bool IniFile::Save(const std::filesystem::path& path) const {
  std::error_code error;
  // Missing folders are made first so the temporary file can be created beside the target; the
  // result comes from ReplaceFileContents alone.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::string text = Text();
  return ReplaceFileContents(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}).empty();
}

IniFile::Group* IniFile::FindGroup(std::string_view section) {
  for (Group& group : groups_)
    if (SameName(group.name, section)) return &group;
  return nullptr;
}

const IniFile::Group* IniFile::FindGroup(std::string_view section) const {
  for (const Group& group : groups_)
    if (SameName(group.name, section)) return &group;
  return nullptr;
}

}  // namespace platform
