/*
 * Keeps settings in memory as a map of groups, each a map from key to text. The base class builds
 * whole-number reads and writes on top of the text calls, so every store gets them by implementing
 * ReadString and WriteString. Writes go straight into the maps, so Flush has nothing to do.
 */
#include "platform/settings_store.h"

#include <charconv>

namespace platform {

// Accepts only text that is entirely a decimal int: "42" gives 42, while "42x", " 42", "+5" and
// "99999999999" (out of range) all give nullopt.
std::optional<int> SettingsStore::ReadInt(std::string_view group, std::string_view key) const {
  const auto text = ReadString(group, key);
  if (!text) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // Checking that parsing stopped at the end of the text is what rejects trailing characters, such
  // as the "x" in "42x".
  if (ec != std::errc{} || end != text->data() + text->size()) return std::nullopt;
  return value;
}

void SettingsStore::WriteInt(std::string_view group, std::string_view key, int value) {
  WriteString(group, key, std::to_string(value));
}

std::optional<std::string> MemorySettingsStore::ReadString(std::string_view group, std::string_view key) const {
  // groups_ uses std::less<>, so a string_view can be looked up without building a std::string.
  // The inner maps do not allow this, which is why the key is converted below.
  const auto g = groups_.find(group);
  if (g == groups_.end()) return std::nullopt;
  const auto v = g->second.find(std::string(key));
  if (v == g->second.end()) return std::nullopt;
  return v->second;
}

void MemorySettingsStore::WriteString(std::string_view group, std::string_view key, std::string_view value) {
  auto g = groups_.find(group);
  // The first write to a group creates it.
  if (g == groups_.end()) g = groups_.emplace(std::string(group), std::map<std::string, std::string>{}).first;
  g->second[std::string(key)] = std::string(value);
}

std::map<std::string, std::string> MemorySettingsStore::ReadGroup(std::string_view group) const {
  const auto g = groups_.find(group);
  // An unknown group gives an empty map. A known one is returned as a copy.
  return g == groups_.end() ? std::map<std::string, std::string>{} : g->second;
}

}  // namespace platform
