// The library through its exported functions, against simulated readers on the simulated
// HID bus (DRAVIK_SIMULATOR), with callbacks arriving on the library's worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "dravik/api/local_delegate.h"
#include "dravik/api/session_internals.h"
#include "dravik/include/dravik.h"
#include "tests/dravik/api/api_test_support.h"

namespace dravik {
namespace {

using namespace std::chrono_literals;
using cardsim::Bytes;
using testing::Hex;
using testing::readers;
using testing::Recorded;
using testing::SabrelSim;
using testing::SabrelText;
using testing::Upper;
using testing::WardelSim;
using testing::WardelText;

void OnConnection(int state) { Recorded().Add("connection:" + std::to_string(state)); }
void OnErrorText(const char* text) { Recorded().Add(std::string("error:") + text); }
void OnNotify(unsigned short id, const char* hex) { Recorded().Add("notification:" + std::to_string(id) + ":" + hex); }
void OnExtended(const char* text) { Recorded().Add(std::string("extended:") + text); }
void OnResponse(const char* text) { Recorded().Add(std::string("response:") + text); }
void OnCardDataState(int state) { Recorded().Add("card data state:" + std::to_string(state)); }

class Exports : public testing::ApiTest {};

TEST_F(Exports, OpenByEmptyTextTakesTheLastHidEntryAndRaisesTheConnectionCallback) {
  // Serial ports of the machine may follow; an empty text never picks one.
  EXPECT_TRUE(std::string(GetDeviceList()).starts_with(std::string(SabrelText()) + "," + WardelText())) << GetDeviceList();
  OnDeviceConnectionStateChanged(&OnConnection);
  ASSERT_EQ(OpenDevice(""), 0);
  EXPECT_TRUE(Recorded().WaitFor("connection:1"));
  EXPECT_EQ(std::string(GetDeviceSerial()), readers->wardel_serial);
  EXPECT_EQ(std::string(GetProductID()), "0011");
  EXPECT_EQ(std::string(GetDeviceName()), "Wardel V4/V5 Swipe");
  EXPECT_EQ(IsDeviceConnected(), 1);
  // Already open: nothing changes.
  EXPECT_EQ(OpenDevice(SabrelText()), 0);
  EXPECT_EQ(std::string(GetProductID()), "0011");

  EXPECT_EQ(CloseDevice(), 0);
  EXPECT_TRUE(Recorded().WaitFor("connection:0"));
  EXPECT_EQ(IsDeviceConnected(), 0);
  EXPECT_EQ(std::string(GetProductID()), "0000");
  EXPECT_TRUE(Recorded().NoneOn(std::this_thread::get_id()));
}

TEST_F(Exports, TheDeviceListOfSixtyFourReadersNeverComesBackEmpty) {
  // A list this long has no room after the last slots of the ring; it must start the ring again.
  static int batch = 0;
  ++batch;
  for (int i = 0; i < 62; ++i) cardsim::EnvironmentBus()->Plug(cardsim::MakeSimulatedReader("wardel", 1000 * batch + i));
  const std::string first = GetDeviceList();
  ASSERT_GT(first.size(), 1024u) << "too short to reach past the last slots: " << first;
  for (int call = 0; call < 500; ++call) {
    const char* list = GetDeviceList();
    ASSERT_STREQ(list, first.c_str()) << "call " << call;
    GetDeviceName();  // other texts move the ring's index on between the lists
  }
}

TEST_F(Exports, OpenDeviceExOpensEachListedReaderOnce) {
  const DravikHandle first = OpenEx("");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(OpenEx(SabrelText()), nullptr);  // the empty text took the first entry
  EXPECT_EQ(OpenEx(("hid://simsabrel" + readers->sabrel_serial.substr(9)).c_str()), nullptr);  // not a listed text
  const DravikHandle second = OpenEx(WardelText());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(OpenEx(WardelText()), nullptr);
  EXPECT_EQ(IsDeviceConnectedEx(first), 1);
  CloseEx(second);
  EXPECT_NE(OpenEx(WardelText()), nullptr);
  // Null handles are accepted and do nothing.
  EXPECT_EQ(IsDeviceConnectedEx(nullptr), 0);
  EXPECT_EQ(std::string(SendCommandEx(nullptr, "0000")), "");
  EXPECT_EQ(GetResultCodeEx(nullptr), 0);
  CloseDeviceEx(nullptr);
}

TEST_F(Exports, SendCommandResults) {
  EXPECT_EQ(std::string(SendCommand("0000")), "");
  EXPECT_EQ(GetResultCode(), 5);

  ASSERT_EQ(OpenDevice(WardelText()), 0);
  EXPECT_EQ(std::string(SendCommand("0003")), Hex(Bytes(readers->wardel_serial.begin(), readers->wardel_serial.end())));
  EXPECT_EQ(GetResultCode(), 0);
  EXPECT_EQ(std::string(SendCommand("7")), "");
  EXPECT_EQ(GetResultCode(), 0);  // unchanged by a refused one-character command
  EXPECT_EQ(std::string(SendCommand("7F")), "");
  EXPECT_EQ(GetResultCode(), 1);  // the reader's own status: unknown command
  EXPECT_EQ(std::string(SendCommand(std::string(2 * 1100, '0').c_str())), "");
  EXPECT_EQ(GetResultCode(), 6);
}

TEST_F(Exports, SecondPlainExchangeWhileOneRunsIsRefusedAsBusy) {
  SabrelSim().SetExtendedAnswer(0x0304, 0, Bytes(8, 0x44));
  ASSERT_EQ(OpenDevice(SabrelText()), 0);
  SabrelSim().SetBusy(5);  // the extended answer takes about half a second
  auto slow = std::async(std::launch::async, [] { return std::string(SendCommand("0304:")); });
  std::this_thread::sleep_for(150ms);
  char response[64] = {};
  int size = sizeof response;
  EXPECT_EQ(DravusSendCommand("0000", 4, response, &size), 15);
  EXPECT_EQ(std::string(SendCommand("0000")), "");
  EXPECT_EQ(slow.get(), std::string(16, '4'));
}

TEST_F(Exports, ExtendedResponseOf100BytesDecodesToLowercaseHexWithThePacketResult) {
  Bytes data(100);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(0xA0 + i);
  SabrelSim().SetExtendedAnswer(0x0304, 0x0123, data);
  const DravikHandle handle = OpenEx(SabrelText());
  ASSERT_NE(handle, nullptr);
  const std::string text = SendCommandEx(handle, "0304:0102");
  EXPECT_EQ(text, Hex(data));
  EXPECT_EQ(text.size(), 200u);
  EXPECT_EQ(GetResultCodeEx(handle), 0x0123);
  const auto commands = SabrelSim().ExtendedCommands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), std::make_pair(std::uint16_t{0x0304}, Bytes{0x01, 0x02}));
}

TEST_F(Exports, NotificationOf300BytesReachesItsCallbacksAndTheQueue) {
  OnNotification(&OnNotify);
  OnDeviceExtendedResponse(&OnExtended);
  ASSERT_EQ(OpenDevice(SabrelText()), 0);
  Bytes data(300);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
  SabrelSim().Notify(0x0305, data);
  const std::string hex = Upper(Hex(data));
  EXPECT_TRUE(Recorded().WaitFor("notification:773:" + hex));
  EXPECT_TRUE(Recorded().WaitFor("extended:0305012c" + hex));
  const auto queue = QueuedNotifications(nullptr);
  EXPECT_NE(std::find(queue.begin(), queue.end(), "code,773;data," + hex), queue.end());
  EXPECT_TRUE(Recorded().NoneOn(std::this_thread::get_id()));
}

TEST_F(Exports, BrokenNotificationReachesTheErrorCallback) {
  OnError(&OnErrorText);
  const DravikHandle handle = OpenEx(SabrelText());
  ASSERT_NE(handle, nullptr);
  OnErrorEx(handle, &OnErrorText);
  SabrelSim().PushInput(Bytes{0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x08, 1, 2, 3, 4});
  SabrelSim().PushInput(Bytes{0x02, 0x00, 0x04, 0x00, 0x04, 0x00, 0x02, 0x00, 0x08, 5, 6, 7, 8});
  EXPECT_TRUE(Recorded().WaitFor("error:Header is not match!"));
}

TEST_F(Exports, UnplugRaisesStateZeroButTheHandleKeepsItsConnection) {
  OnDeviceConnectionStateChanged(&OnConnection);
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  const DravikHandle handle = OpenEx(WardelText());
  ASSERT_NE(handle, nullptr);
  ASSERT_TRUE(Recorded().WaitFor("connection:1"));
  WardelSim().Unplug();
  EXPECT_TRUE(Recorded().WaitFor("connection:0"));
  EXPECT_EQ(IsDeviceConnected(), 0);
  EXPECT_EQ(IsDeviceConnectedEx(handle), 1);
  // The plain family stays open until CloseDevice.
  EXPECT_EQ(OpenDevice(""), 0);
  EXPECT_EQ(IsDeviceConnected(), 0);
}

TEST_F(Exports, SendDataExDropsTheLengthFieldAndAnswersThroughTheResponseCallback) {
  SabrelSim().SetAnswer({0x01, 0xAB}, 0x00, {0x42, 0x43});
  const DravikHandle handle = OpenEx(SabrelText());
  ASSERT_NE(handle, nullptr);
  OnDeviceResponseEx(handle, &OnResponse);
  EXPECT_EQ(SendDataEx(handle, "0101AB"), 0);
  EXPECT_TRUE(Recorded().WaitFor("response:00024243"));
  EXPECT_TRUE(Recorded().NoneOn(std::this_thread::get_id()));

  CloseEx(handle);
  Recorded().Clear();
  ASSERT_EQ(OpenDevice(SabrelText()), 0);
  OnDeviceResponse(&OnResponse);
  EXPECT_EQ(SendData("101AB"), 0);  // odd: "0" goes in front, then the length field goes
  EXPECT_TRUE(Recorded().WaitFor("response:00024243"));
}

void OnCardData(const char* text) { Recorded().Add(std::string("card data:") + text); }

TEST_F(Exports, SwipeReachesTheDataCallbackAsCardDataText) {
  OnDataReceived(&OnCardData);
  DravusCardDataStateChangedNotify(&OnCardDataState);
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  WardelSim().Swipe(Bytes(339, 0));
  std::string text;
  ASSERT_TRUE(Recorded().WaitForPrefix("card data:", &text));
  EXPECT_TRUE(Recorded().WaitFor("card data state:1"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '|'), 31);
  EXPECT_TRUE(text.starts_with("card data:11|")) << text;  // the product ID first
  EXPECT_TRUE(Recorded().NoneOn(std::this_thread::get_id()));
}

TEST_F(Exports, CallbackRegisteredAfterTheEventStillReceivesIt) {
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  {
    const EventWorkerHold hold;
    ClearCardData();
    DravusCardDataStateChangedNotify(&OnCardDataState);
  }
  EXPECT_TRUE(Recorded().WaitFor("card data state:0"));
}

TEST_F(Exports, NoCallbackOfAClosedHandleRunsAfterCloseReturns) {
  const DravikHandle handle = OpenEx(SabrelText());
  ASSERT_NE(handle, nullptr);
  OnNotifcationDataEx(handle, &OnNotify);
  {
    const EventWorkerHold hold;
    SabrelSim().Notify(0x0400, Bytes{1, 2, 3});
    // The notification is assembled and its worker waits.
    for (int i = 0; i < 200 && QueuedNotifications(handle).empty(); ++i) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(QueuedNotifications(handle).size(), 1u);
    CloseEx(handle);
  }
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(Recorded().Count("notification:1024:010203"), 0);
}

void OnSlowConnection(int state) {
  std::this_thread::sleep_for(200ms);
  OnConnection(state);
}
// Calls the library from within the close's own notification, once the close's connection
// callback has run: a worker passes the state it reads when it runs, so an earlier reopen
// would give that callback 1.
void OnReopeningDeviceState(int state) {
  Recorded().Add("device:" + std::to_string(state));
  if (state != 0) return;
  Recorded().WaitFor("connection:0");
  OpenDevice(WardelText());
  Recorded().Add("reopened:" + std::to_string(IsDeviceConnected()));
}

// A program may end, and take down what its callbacks use, as soon as CloseDevice has returned.
TEST_F(Exports, CloseReturnsOnceItsOwnNotificationHasBeenDeliveredEvenToACallbackThatOpensAgain) {
  OnDeviceConnectionStateChanged(&OnSlowConnection);
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  ASSERT_TRUE(Recorded().WaitFor("connection:1"));
  EXPECT_EQ(CloseDevice(), 0);
  EXPECT_EQ(Recorded().Count("connection:0"), 1);

  DravusDeviceStateChangedNotify(&OnReopeningDeviceState);
  ASSERT_EQ(OpenDevice(WardelText()), 0);
  // Both callbacks of the open have run (a late one would read the close's state).
  ASSERT_TRUE(Recorded().WaitFor("connection:1"));
  ASSERT_TRUE(Recorded().WaitFor("device:1"));
  Recorded().Clear();
  EXPECT_EQ(CloseDevice(), 0);
  EXPECT_EQ(Recorded().Count("connection:0"), 1);
  EXPECT_EQ(Recorded().Count("reopened:1"), 1);
  EXPECT_EQ(IsDeviceConnected(), 1);
  DravusDeviceStateChangedNotify(nullptr);
}

TEST_F(Exports, VersionComesFromTheProject) {
  EXPECT_TRUE(std::string(GetSDKVersion()).ends_with(".0"));
  EXPECT_EQ(std::count(GetSDKVersion(), GetSDKVersion() + std::string(GetSDKVersion()).size(), '.'), 3);
  EXPECT_EQ(GetSwipeCount(), -1);
}

}  // namespace
}  // namespace dravik
