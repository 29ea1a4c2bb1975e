// Many threads at once through the exports: plain and Ex exchanges, SendData workers, card
// reads, notifications and handles opened and closed. Run under the thread and address
// sanitizers, it shows races, leaks and use after close.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "dravik/include/dravik.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"
#include "tests/dravik/api/fresh_readers.h"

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

}  // namespace
}  // namespace dravik
