/*
 * Keeps up to kSize paths, newest first, mirrored in the settings store. The constructor loads the
 * File slots and skips empty and duplicate entries. Every Add or Remove rewrites all slots and
 * flushes.
 */
#include "ovitra/document/recent_file_list.h"

#include <algorithm>

namespace ovitra {
namespace {

constexpr std::string_view kGroup = "Recent File List";

// Slots are numbered from 1: index 0 is "File1".
std::string Key(std::size_t index) {
  return "File" + std::to_string(index + 1);
}

}  // namespace

RecentFileList::RecentFileList(platform::SettingsStore& store) : store_(store) {
  for (std::size_t i = 0; i < kSize; ++i) {
    const auto path = store_.ReadString(kGroup, Key(i));
    if (path && !path->empty() && std::find(paths_.begin(), paths_.end(), *path) == paths_.end()) {
      paths_.push_back(*path);
    }
  }
}

void RecentFileList::Add(const std::string& path) {
  std::erase(paths_, path);
  paths_.insert(paths_.begin(), path);
  if (paths_.size() > kSize) paths_.resize(kSize);
  Save();
}

void RecentFileList::Remove(const std::string& path) {
  std::erase(paths_, path);
  Save();
}

void RecentFileList::Save() {
  // Slots past the list are written empty, so removed paths vanish; the constructor skips them on
  // the next load.
  for (std::size_t i = 0; i < kSize; ++i) store_.WriteString(kGroup, Key(i), i < paths_.size() ? paths_[i] : "");
  store_.Flush();
}

}  // namespace ovitra
