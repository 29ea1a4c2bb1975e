#pragma once

#include <string>
#include <vector>

#include "platform/settings_store.h"

namespace ovitra {

// The most recently opened or saved documents, newest first, kept in the settings
// group "Recent File List" as "File1" to "File4".
class RecentFileList {
 public:
  static constexpr std::size_t kSize = 4;

  explicit RecentFileList(platform::SettingsStore& store);

  // Puts a path first (moving it up when it is listed already) and saves the list.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Paths() const { return paths_; }

 private:
  void Save();

  platform::SettingsStore& store_;
  std::vector<std::string> paths_;
};

}  // namespace ovitra
