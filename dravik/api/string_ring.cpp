#include "dravik/api/string_ring.h"

#include <algorithm>
#include <cstring>

namespace dravik {

const char* StringRing::Copy(std::string_view text) {
  const std::lock_guard lock(mutex_);
  int index = index_.load();
  index += 3;
  if (index >= wrap_at_) index %= 100;
  // An empty text would tell a caller "nothing" (no readers, no data): a text with no room
  // after its slot starts the ring again instead.
  if (text.size() > kLongText || text.size() + 1 > area_.size() - static_cast<std::size_t>(index) * kSlot) index = 0;
  index_.store(index);
  char* slot = area_.data() + static_cast<std::size_t>(index) * kSlot;
  const std::size_t room = area_.size() - static_cast<std::size_t>(index) * kSlot;
  if (text.size() + 1 > room) {
    slot[0] = '\0';
  } else {
    std::memcpy(slot, text.data(), text.size());
    slot[text.size()] = '\0';
  }
  return slot;
}

const char* StringRing::ReplaceAll(std::string_view text) {
  const std::lock_guard lock(mutex_);
  std::fill(area_.begin(), area_.end(), '\0');
  std::memcpy(area_.data(), text.data(), std::min(text.size(), area_.size() - 1));
  return area_.data();
}

StringRing& ReturnedStrings() {
  static std::atomic<int> index = 0;
  static StringRing* ring = new StringRing(26112, 98, index);  // outlives late workers at exit
  return *ring;
}

StringRing& CardDataTextBuffer() {
  static std::atomic<int> unused_index = 0;  // only ever written whole, never slot by slot
  static StringRing* buffer = new StringRing(16384, 98, unused_index);
  return *buffer;
}

std::atomic<int>& ReceiverRingIndex() {
  static std::atomic<int> index = 0;
  return index;
}

}  // namespace dravik
