/*
 * Checks that VirtualClock's time moves only by the amounts given to Sleep, and that every wait, a
 * zero one included, is recorded in order, so tests can assert waits without real delay.
 */
#include <gtest/gtest.h>

#include "tests/support/virtual_clock.h"

namespace ovitra::testing {
namespace {

using namespace std::chrono_literals;

TEST(VirtualClock, MovesOnlyWhenSleptAndRecordsEveryWait) {
  VirtualClock clock;
  EXPECT_EQ(clock.Now(), 0ms);
  clock.Sleep(100ms);
  clock.Sleep(0ms);
  clock.Sleep(25ms);
  EXPECT_EQ(clock.Now(), 125ms);
  EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::Milliseconds>{100ms, 0ms, 25ms}));
  EXPECT_EQ(clock.TotalSlept(), 125ms);
}

}  // namespace
}  // namespace ovitra::testing
