/*
 * Keeps a bounded log of raw reports as hex text. Every method takes the store's mutex, and Append
 * drops the oldest entries before adding one, so at most kMaxEntries remain.
 */
#include "dravik/connections/raw_data_store.h"

#include "dravik/framing/hex_text.h"

namespace dravik {

void RawDataStore::Append(std::span<const std::uint8_t> report) {
  // The hex conversion runs before the lock is taken, which keeps the critical section short.
  std::string entry = ToHexLower(report);
  const std::lock_guard lock(mutex_);
  while (entries_.size() > kMaxEntries - 1) entries_.pop_front();
  entries_.push_back(std::move(entry));
}

std::vector<std::string> RawDataStore::Entries() const {
  const std::lock_guard lock(mutex_);
  return {entries_.begin(), entries_.end()};
}

std::string RawDataStore::Joined(char separator) const {
  const std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& entry : entries_) {
    if (!text.empty()) text.push_back(separator);
    text += entry;
  }
  return text;
}

void RawDataStore::Clear() {
  const std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace dravik
