#pragma once

#include <filesystem>
#include <mutex>

#include "platform/ini_file.h"
#include "platform/settings_store.h"

namespace platform {

// Settings kept in an INI file (one section per group), for programs without Qt.
// The file is read when the store is made and written by Flush. Thread-safe.
class IniSettingsStore final : public SettingsStore {
public:
  explicit IniSettingsStore(std::filesystem::path path);

  std::optional<std::string> ReadString(std::string_view group, std::string_view key) const override;
  void WriteString(std::string_view group, std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> ReadGroup(std::string_view group) const override;
  bool Flush() override;

  const std::filesystem::path& Path() const { return path_; }

private:
  const std::filesystem::path path_;
  mutable std::mutex mutex_;
  IniFile ini_;
};

}  // namespace platform
