/*
 * Checks where StringRing::Copy places each text in its area and how it moves the caller's atomic
 * index: each test finds the area start from a first copy, then sets the index by hand before each
 * later copy.
 */
#include "dravik/api/string_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace dravik {
namespace {

// Byte offset from the area start, counted in whole slots.
std::size_t SlotOf(const char* start, const char* copy) {
  return static_cast<std::size_t>(copy - start) / StringRing::kSlot;
}

TEST(StringRing, AdvancesThreeSlotsAndWrapsModulo100) {
  struct Case {
    int index_before;
    std::size_t slot;
  };
  // The slot is the index plus three, modulo 100: from 97 that is 100, so slot 0, and from 99 it
  // is 102, so slot 2.
  const std::vector<Case> cases = {{0, 3}, {3, 6}, {93, 96}, {96, 99}, {97, 0}, {99, 2}};
  for (const auto& [size, wrap_at] : {std::pair{std::size_t{26112}, 98}, std::pair{std::size_t{29696}, 100}}) {
    std::atomic<int> index = 0;
    StringRing ring(size, wrap_at, index);
    // From index 0 the copy lands in slot 3, so three slots back is the area start.
    const char* start = ring.Copy("x") - 3 * StringRing::kSlot;
    for (const Case& c : cases) {
      index = c.index_before;
      EXPECT_EQ(SlotOf(start, ring.Copy("y")), c.slot) << size << " from " << c.index_before;
    }
  }
}

TEST(StringRing, LongTextsAndTextsWithoutRoomAfterTheirSlotGoToSlotZero) {
  std::atomic<int> index = 40;
  StringRing ring(26112, 98, index);
  const char* start = ring.Copy("a") - 43 * StringRing::kSlot;
  const std::string long_text(2049, 'L');
  const char* copy = ring.Copy(long_text);
  // From index 40, slot 43 would leave 26112 - 43 * 256 = 15104 bytes, yet the 2049-byte text
  // still goes to slot 0.
  EXPECT_EQ(copy, start);
  EXPECT_EQ(std::string(copy), long_text);
  EXPECT_EQ(index.load(), 0);
  // Slot 96 leaves 26112 - 96 * 256 = 1536 bytes: a 1535-byte text fits there with its
  // terminator; a longer one that fits the ring goes to slot 0 instead of coming back empty.
  struct Case {
    int index_before;
    std::size_t length;
    std::size_t slot;
    int index_after;
  };
  const Case cases[] = {
      {93, 1535, 96, 96}, {93, 1536, 0, 0}, {95, 1024, 0, 0}, {96, 767, 99, 99}, {96, 768, 0, 0}, {96, 2048, 0, 0},
  };
  for (const Case& c : cases) {
    index = c.index_before;
    const std::string text(c.length, 'x');
    const char* copy = ring.Copy(text);
    EXPECT_EQ(SlotOf(start, copy), c.slot) << c.length << " from " << c.index_before;
    EXPECT_EQ(std::string(copy), text);
    EXPECT_EQ(index.load(), c.index_after);
  }
  // Only a text the whole area cannot hold comes back empty.
  std::atomic<int> small_index = 0;
  StringRing small(4 * StringRing::kSlot, 98, small_index);
  EXPECT_STREQ(small.Copy(std::string(4 * StringRing::kSlot, 'x')), "");
  EXPECT_EQ(std::string(small.Copy(std::string(4 * StringRing::kSlot - 1, 'x'))).size(), 4 * StringRing::kSlot - 1);
}

TEST(StringRing, ReplaceAllEmptiesTheAreaAndWritesAtItsStart) {
  std::atomic<int> index = 0;
  StringRing ring(26112, 98, index);
  const char* earlier = ring.Copy("earlier");
  // ReplaceAll returns the area start, and the earlier copy, three slots in, reads empty
  // afterwards.
  const char* start = ring.ReplaceAll("response");
  EXPECT_STREQ(start, "response");
  EXPECT_STREQ(earlier, "");
}

}  // namespace
}  // namespace dravik
