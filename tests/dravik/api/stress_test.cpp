// Many threads at once through the exports: plain and Ex exchanges, SendData workers, card
// reads, notifications and handles opened and closed. Run under the thread and address
// sanitizers, it shows races, leaks and use after close.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "dravik/include/dravik.h"
#include "tests/dravik/api/fresh_readers.h"
#include "tests/dravik/carddata/card_report_builder.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik {
namespace {

std::atomic<int> responses = 0;
std::atomic<int> notifications = 0;

void CountResponse(const char*) { ++responses; }
void CountNotification(unsigned short, const char*) { ++notifications; }
void Ignore(const char*) {}
void IgnoreState(int) {}

TEST(ExportsUnderLoad, ConcurrentExchangesEventsAndClosesStaySound) {
  const testing::FreshReaders readers;
  auto& sabrel = *readers.sabrel;
  auto& wardel = *readers.wardel;
  sabrel.SetExtendedAnswer(0x0304, 0, cardsim::Bytes(120, 0x5A));

  OnDeviceResponse(&CountResponse);
  OnDataReceived(&Ignore);
  OnDeviceConnectionStateChanged(&IgnoreState);
  ASSERT_EQ(OpenDevice(readers.wardel_text.c_str()), 0);
  const DravikHandle sabrel_handle = OpenDeviceEx(readers.sabrel_text.c_str());
  ASSERT_NE(sabrel_handle, nullptr);
  OnNotifcationDataEx(sabrel_handle, &CountNotification);
  OnDeviceResponseEx(sabrel_handle, &CountResponse);

  constexpr int kIterations = 1000;
  std::atomic<int> busy = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 2; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kIterations; ++i) {
        char response[256];
        int size = sizeof response;
        if (DravusSendCommand("0003", 4, response, &size) == 15) ++busy;
      }
    });
  }
  threads.emplace_back([&] {
    for (int i = 0; i < kIterations; ++i) {
      SendDataEx(sabrel_handle, "0304:00");
      if (i % 10 == 0) SendData("000100");
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < kIterations; ++i) {
      wardel.Swipe(cardsim::Bytes{0x01, 0x02, 0x03});
      sabrel.Notify(0x0400, cardsim::Bytes(i % 300, 0x11));
      if (i % 100 == 0) std::this_thread::yield();
    }
  });
  threads.emplace_back([&] {
    for (int i = 0; i < 20; ++i) {
      const DravikHandle handle = OpenDeviceEx(readers.wardel_text.c_str());
      if (handle == nullptr) continue;
      OnDataReceivedEx(handle, &Ignore);
      SendDataEx(handle, "000100");
      CloseDeviceEx(handle);
    }
  });
  for (auto& thread : threads) thread.join();

  CloseDeviceEx(sabrel_handle);
  CloseDevice();
  OnDeviceResponse(nullptr);
  OnDataReceived(nullptr);
  OnDeviceConnectionStateChanged(nullptr);
  EXPECT_GT(responses.load(), 0);
  EXPECT_GT(notifications.load(), 0);
  // The library is still usable afterwards.
  ASSERT_EQ(OpenDevice(readers.wardel_text.c_str()), 0);
  EXPECT_EQ(std::string(GetDeviceSerial()), readers.wardel_serial);
  CloseDevice();
}

// Getters copy the record while the reader thread replaces it with the next card's: every copy
// must hold one card, never the tracks of one and the account number of the other.
TEST(ExportsUnderLoad, CardDataReadWhileCardsArriveIsNeverTorn) {
  const testing::FreshReaders readers;
  struct Card {
    std::string account, masked_track1, masked_track2;
  };
  const Card cards[] = {{"4111111111111111", "%B4111111111111111^DOE/JOHN^2512101?", ";4111111111111111=2512101?"},
                        {"5500000000000004", "%B5500000000000004^ROE/JANE^2701202?", ";5500000000000004=2701202?"}};
  std::vector<cardsim::Bytes> reports;
  for (const Card& card : cards) {
    testing::CardReportBuilder report(900, /*encrypted=*/true);
    report.MaskedTrack(0, card.masked_track1).MaskedTrack(1, card.masked_track2);
    reports.emplace_back(report.Bytes().begin() + 1, report.Bytes().end());
  }
  ASSERT_EQ(OpenDevice(readers.wardel_text.c_str()), 0);

  std::atomic<bool> swiping = true;
  std::atomic<int> torn = 0;
  std::atomic<int> seen = 0;
  std::thread swiper([&] {
    // Paced, so that the reader thread parses while the getters run, and on until the getters
    // have read cards (a fast swiper can queue them all before the reader thread parses one).
    for (int i = 0; i < 2000 || (seen < 200 && i < 200000); ++i) {
      readers.wardel->Swipe(reports[i % 2]);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    swiping = false;
  });
  std::vector<std::thread> getters;
  for (int t = 0; t < 2; ++t) {
    getters.emplace_back([&] {
      while (swiping) {
        DravikCardData record;
        if (DravusGetCardData(&record) != 0) continue;
        ++seen;
        const std::string masked(record.masked_track[0]);
        const auto card = std::find_if(std::begin(cards), std::end(cards),
                                       [&](const Card& c) { return c.masked_track1 == masked; });
        if (card == std::end(cards) || card->account != record.account_number ||
            card->masked_track2 != record.masked_track[1]) {
          ++torn;
        }
        // GetCardData's one buffer is shared by every caller; each thread brings its own here.
        std::vector<char> text(16384);
        if (DravusGetCardDataStr(text.data(), "|") == 0 &&
            std::string_view(text.data()).find(cards[0].masked_track1) != std::string_view::npos &&
            std::string_view(text.data()).find(cards[1].account) != std::string_view::npos) {
          ++torn;
        }
      }
    });
  }
  swiper.join();
  for (auto& thread : getters) thread.join();
  CloseDevice();
  EXPECT_GT(seen.load(), 0);
  EXPECT_EQ(torn.load(), 0);
}

}  // namespace
}  // namespace dravik
