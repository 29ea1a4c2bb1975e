/*
 * Wraps an IniFile with a mutex, so each SettingsStore call reads or edits the in-memory copy
 * under the lock, and only Flush writes it back to the file.
 */
#include "platform/ini_settings_store.h"

namespace platform {

IniSettingsStore::IniSettingsStore(std::filesystem::path path) : path_(std::move(path)) {
  // A missing or unreadable file leaves the store empty.
  if (auto loaded = IniFile::Load(path_)) ini_ = std::move(*loaded);
}

std::optional<std::string> IniSettingsStore::ReadString(std::string_view group, std::string_view key) const {
  const std::lock_guard lock(mutex_);
  return ini_.Value(group, key);
}

void IniSettingsStore::WriteString(std::string_view group, std::string_view key, std::string_view value) {
  const std::lock_guard lock(mutex_);
  ini_.Set(group, key, value);
}

std::map<std::string, std::string> IniSettingsStore::ReadGroup(std::string_view group) const {
  const std::lock_guard lock(mutex_);
  std::map<std::string, std::string> values;
  // The map orders keys by exact byte comparison, not in file order.
  for (auto& [key, value] : ini_.Section(group)) values[key] = value;
  return values;
}

bool IniSettingsStore::Flush() {
  const std::lock_guard lock(mutex_);
  return ini_.Save(path_);
}

}  // namespace platform
