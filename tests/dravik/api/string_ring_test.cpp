#include "dravik/api/string_ring.h"

#include <gtest/gtest.h>

#include <string>

namespace dravik {
namespace {

std::size_t SlotOf(const char* start, const char* copy) {
  return static_cast<std::size_t>(copy - start) / StringRing::kSlot;
}

TEST(StringRing, AdvancesThreeSlotsAndWrapsModulo100) {
  struct Case {
    int index_before;
    std::size_t slot;
  };
  const std::vector<Case> cases = {{0, 3}, {3, 6}, {93, 96}, {96, 99}, {97, 0}, {99, 2}};
  for (const auto& [size, wrap_at] : {std::pair{std::size_t{26112}, 98}, std::pair{std::size_t{29696}, 100}}) {
    std::atomic<int> index = 0;
    StringRing ring(size, wrap_at, index);
    const char* start = ring.Copy("x") - 3 * StringRing::kSlot;
    for (const Case& c : cases) {
      index = c.index_before;
      EXPECT_EQ(SlotOf(start, ring.Copy("y")), c.slot) << size << " from " << c.index_before;
    }
  }
}

TEST(StringRing, LongTextsGoToSlotZeroAndTextsThatDoNotFitBecomeEmpty) {
  std::atomic<int> index = 40;
  StringRing ring(26112, 98, index);
  const char* start = ring.Copy("a") - 43 * StringRing::kSlot;
  const std::string long_text(2049, 'L');
  const char* copy = ring.Copy(long_text);
  EXPECT_EQ(copy, start);
  EXPECT_EQ(std::string(copy), long_text);
  EXPECT_EQ(index.load(), 0);
  // Slot 96 leaves 26112 - 96 * 256 = 1536 bytes: a 1536-byte text has no room for its terminator.
  index = 93;
  const char* last = ring.Copy(std::string(1536, 'x'));
  EXPECT_EQ(SlotOf(start, last), 96u);
  EXPECT_STREQ(last, "");
  index = 93;
  EXPECT_EQ(std::string(ring.Copy(std::string(1535, 'x'))).size(), 1535u);
}

TEST(StringRing, ReplaceAllEmptiesTheAreaAndWritesAtItsStart) {
  std::atomic<int> index = 0;
  StringRing ring(26112, 98, index);
  const char* earlier = ring.Copy("earlier");
  const char* start = ring.ReplaceAll("response");
  EXPECT_STREQ(start, "response");
  EXPECT_STREQ(earlier, "");
}

}  // namespace
}  // namespace dravik
