#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace dravik {

// The last raw reports as lowercase hex, one entry per report, at most 256 entries
// (the oldest go first). Guarded by its own mutex: the reader thread appends while
// the application reads.
class RawDataStore {
public:
  static constexpr std::size_t kMaxEntries = 256;

  void Append(std::span<const std::uint8_t> report);
  std::vector<std::string> Entries() const;
  // The entries joined by the separator.
  std::string Joined(char separator) const;
  void Clear();

private:
  mutable std::mutex mutex_;
  std::deque<std::string> entries_;
};

}  // namespace dravik
