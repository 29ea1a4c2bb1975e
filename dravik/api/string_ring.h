#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

namespace dravik {

// Library-owned storage for returned texts: slots of 256 bytes; before each copy the slot
// index advances by 3 and wraps (modulo 100) once it reaches `wrap_at`. A text longer than
// 2048 bytes goes to slot 0 (and the index restarts there), and so does one that does not
// fit in the rest of the area after its slot: a text that fits the area never comes back
// empty. Only a text that does not fit the whole area with its terminator becomes empty.
class StringRing {
public:
  static constexpr std::size_t kSlot = 256;
  static constexpr std::size_t kLongText = 2048;

  StringRing(std::size_t size, int wrap_at, std::atomic<int>& index)
      : area_(size, '\0'), wrap_at_(wrap_at), index_(index) {}

  const char* Copy(std::string_view text);
  // Empties the whole area and puts the text at its start (bounded by the area).
  const char* ReplaceAll(std::string_view text);

private:
  std::mutex mutex_;
  std::vector<char> area_;
  const int wrap_at_;
  std::atomic<int>& index_;
};

// The returned-string ring of the exports (26112 bytes, wrapping at 98).
StringRing& ReturnedStrings();
// The card data text buffer (16384 bytes): GetCardData and GetTLVPayload write their text at the
// start with ReplaceAll, and ClearCardData empties it.
StringRing& CardDataTextBuffer();
// The slot index every receiver's ring shares.
std::atomic<int>& ReceiverRingIndex();

}  // namespace dravik
