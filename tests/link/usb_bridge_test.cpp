// The USB bridge against a fake of the card reader library's four functions.
#include "ovitra/link/usb_bridge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "ovitra/link/command_set.h"
#include "ovitra/link/device_keystrokes.h"
#include "ovitra/link/exchange.h"
#include "tests/support/link_fixture.h"

namespace ovitra {
namespace {

using ::testing::ElementsAre;
using testing::LinkFixture;

// What the library does and what it was asked, in order.
struct FakeLibrary {
  // Notifications run on other threads, so every access to the call list goes through this mutex.
  std::mutex mutex;
  int open_result = 0;
  std::string reply;
  // Set by FakeRegister; tests call it directly to raise a device-state notice the way the library
  // would.
  DravikStateCallback callback = nullptr;
  std::vector<std::string> calls;
  // Hooks that run inside send and close, letting a test make something happen while the bridge is
  // in that call.
  std::function<void()> during_send;
  std::function<void()> during_close;

  void Record(std::string call) {
    const std::lock_guard lock(mutex);
    calls.push_back(std::move(call));
  }
  // Returns a copy taken under the lock, so the caller can inspect it while other threads go on
  // recording.
  std::vector<std::string> Calls() {
    const std::lock_guard lock(mutex);
    return calls;
  }
};

// The fake functions are plain function pointers with no context, so they reach the fixture's
// library through this global. BridgeTest sets it and clears it.
FakeLibrary* g_library = nullptr;

// Records the device text in quotes. In these tests 0 means the device opened and any other value
// means it did not.
int DRAVIK_CALL FakeOpen(const char* device) {
  g_library->Record("open \"" + std::string(device) + "\"");
  return g_library->open_result;
}
// A null callback is recorded as unregistering.
void DRAVIK_CALL FakeRegister(DravikStateCallback callback) {
  g_library->Record(callback != nullptr ? "register" : "unregister");
  g_library->callback = callback;
}
// The returned pointer points into the reply string and stays valid only until the reply is
// changed.
const char* DRAVIK_CALL FakeSend(const char* command) {
  g_library->Record("send " + std::string(command));
  if (g_library->during_send) g_library->during_send();
  return g_library->reply.c_str();
}
int DRAVIK_CALL FakeClose() {
  g_library->Record("close");
  if (g_library->during_close) g_library->during_close();
  return 0;
}

// Members, the bridge included, are built before this body runs, so g_library is still null while
// the bridge is constructed.
struct BridgeTest : ::testing::Test {
  BridgeTest() { g_library = &library; }
  ~BridgeTest() override { g_library = nullptr; }

  // A notification as the library raises it: on a thread of its own.
  void Notify(int state) {
    // Runs the callback on its own thread and joins it, so the notice is handled away from the
    // test thread, as the library does.
    const DravikStateCallback callback = library.callback;
    ASSERT_NE(callback, nullptr);
    std::thread([callback, state] { callback(state); }).join();
  }

  FakeLibrary library;
  UsbBridge bridge{DravikExports{&FakeOpen, &FakeRegister, &FakeSend, &FakeClose}};
};

TEST_F(BridgeTest, UpperCaseHexRepliesAreDecodedAndEverythingElsePassesUnchanged) {
  struct Case {
    std::string returned;
    std::string reply;
  };
  const Case cases[] = {
      {"4F4B0D", "OK\r"},                          // hex of O, K and CR
      {"4f4b0d", "4f4b0d"},                        // lowercase hex digits are not decoded
      {"4F4b0D", "4F4b0D"},                        // one lowercase letter is enough
      {"SWB=00100010\r", "SWB=00100010\r"},       // a typed answer
      {"", ""},                                    // nothing came back
      {"4F4B\r", "OK"},                            // a lone CR piece converts to zero and ends it
      {"4F4", std::string("O\x04")},               // the last piece may be one digit
      {"4F004B", "O"},                             // the text ends at the first zero byte
      {"0D0A3F", "\r\n?"},
      {"0", ""},
  };
  // The same command is sent each time; only the returned text varies.
  for (const Case& c : cases) {
    library.reply = c.returned;
    EXPECT_EQ(bridge.Send("0746430D"), c.reply) << "library returned \"" << c.returned << "\"";
  }
}

// The cut at 255 applies after decoding too: 600 hex digits decode to 300 characters, and 255 of
// them are kept.
TEST_F(BridgeTest, RepliesLongerThanTheBufferAreCutAt255Characters) {
  struct Case {
    const char* name;
    std::string returned;
    std::string reply;
  };
  std::string hex_300;
  for (int i = 0; i < 300; ++i) hex_300 += "41";
  const Case cases[] = {
      {"raw", std::string(600, 'x'), std::string(255, 'x')},
      {"decoded", hex_300, std::string(255, 'A')},
      {"exactly full", std::string(255, 'y'), std::string(255, 'y')},
  };
  for (const Case& c : cases) {
    library.reply = c.returned;
    EXPECT_EQ(bridge.Send("0756520D"), c.reply) << c.name;
  }
}

// Nothing opens until the first send; the device is opened with empty text and registered once,
// and the second send reuses it.
TEST_F(BridgeTest, OpensOnFirstNeedWithTheEmptyDeviceTextAndRegistersAfterwards) {
  library.reply = "4F4B0D";
  EXPECT_EQ(bridge.Send("0753410D"), "OK\r");
  EXPECT_EQ(bridge.Send("0753410D"), "OK\r");
  EXPECT_THAT(library.Calls(), ElementsAre("open \"\"", "register", "send 0753410D", "send 0753410D"));
  EXPECT_TRUE(bridge.Connected());
}

// A state-0 notice closes the device, unregisters the callback and marks it disconnected. The next
// send opens and registers again before sending.
TEST_F(BridgeTest, ADisconnectionBetweenCommandsClosesUnregistersAndTheNextSendReopens) {
  library.reply = "4F4B0D";
  bridge.Send("0753410D");
  Notify(0);
  EXPECT_FALSE(bridge.Connected());
  EXPECT_EQ(library.callback, nullptr);
  EXPECT_EQ(bridge.Send("0752530D"), "OK\r");
  EXPECT_THAT(library.Calls(), ElementsAre("open \"\"", "register", "send 0753410D", "close", "unregister", "open \"\"",
                                           "register", "send 0752530D"));
}

// A state-1 notice, raised while already connected, closes nothing.
TEST_F(BridgeTest, TheOpensOwnConnectedNotificationLeavesTheDeviceOpen) {
  ASSERT_TRUE(bridge.EnsureConnected());
  Notify(1);
  EXPECT_TRUE(bridge.Connected());
  EXPECT_THAT(library.Calls(), ElementsAre("open \"\"", "register"));
}

// While opening fails, neither send nor register happens; every attempt tries to open again, and
// the send returns an empty reply.
TEST_F(BridgeTest, WithoutADeviceNothingIsSentAndTheReplyIsEmpty) {
  library.open_result = 1;
  library.reply = "4F4B0D";
  EXPECT_EQ(bridge.Send("0753410D"), "");
  EXPECT_FALSE(bridge.EnsureConnected());
  EXPECT_THAT(library.Calls(), ElementsAre("open \"\"", "open \"\""));
  library.open_result = 0;  // plugged in: the next command opens it
  EXPECT_EQ(bridge.Send("0753410D"), "OK\r");
}

// The hook clears itself so it runs only once. It starts the disconnect notice in the middle of
// the send, then sleeps so the handler gets time to act. The expected order puts close after "send
// ends", so the handler waited for the exchange to finish.
TEST_F(BridgeTest, ANotificationDuringAnExchangeWaitsUntilTheExchangeHasEnded) {
  std::thread notifier;
  library.during_send = [&] {
    library.during_send = nullptr;
    const DravikStateCallback callback = library.callback;
    notifier = std::thread([callback] { callback(0); });
    // However long the exchange takes, the handler may not close the device under it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    library.Record("send ends");
  };
  bridge.Send("0753410D");
  notifier.join();
  EXPECT_THAT(library.Calls(),
              ElementsAre("open \"\"", "register", "send 0753410D", "send ends", "close", "unregister"));
}

// A second notice arrives while the first handler is inside close, and close waits for it. The
// second handler must return without waiting for that close, or the future never becomes ready; 20
// s is the deadlock limit. Only one close and one unregister are recorded.
TEST_F(BridgeTest, ASecondNoticeOfTheSameLossDoesNotWaitForTheCloseThatWaitsForIt) {
  // The library's close waits for the callbacks still running, as a second notice would be.
  library.during_close = [&] {
    const DravikStateCallback callback = library.callback;
    std::thread([callback] { callback(0); }).join();
  };
  ASSERT_TRUE(bridge.EnsureConnected());
  const DravikStateCallback callback = library.callback;
  auto handled = std::async(std::launch::async, [callback] { callback(0); });
  ASSERT_EQ(handled.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the handlers deadlocked";
  EXPECT_THAT(library.Calls(), ElementsAre("open \"\"", "register", "close", "unregister"));
}

// The base is built first, so the bridge exists before the application's USB service points at it.
struct UsbLinkTest : BridgeTest {
  UsbLinkTest() {
    f.app.settings.interface_type = kInterfaceUsbKb;
    f.app.services.usb = &bridge;
  }
  LinkFixture f;
};

// An empty library reply makes the exchange take typed keys instead, waiting up to the full 800 ms
// wait first.
TEST_F(UsbLinkTest, AnEmptyLibraryReplyMakesTheExchangeWaitAndCollectKeystrokes) {
  library.reply = "";
  f.keyboard.typing = {"SWB=00100010\r"};
  std::string reply, error;
  Exchange(f.app, "075357420D", reply, error, "\r", 800);
  EXPECT_EQ(reply, "SWB=00100010\r");
  EXPECT_EQ(error, "");
  EXPECT_EQ(f.Waits().front(), 800);
}

// A decoded library reply is the answer itself, so the typed text is left in the queue untouched.
TEST_F(UsbLinkTest, ADecodedReplyIsTheAnswerAndNoKeystrokesAreTaken) {
  library.reply = "5357423D30303130303031300D";
  f.keyboard.typing = {"typed"};
  std::string reply, error;
  Exchange(f.app, "075357420D", reply, error, "\r", 800);
  EXPECT_EQ(reply, "SWB=00100010\r");
  EXPECT_THAT(f.keyboard.typing, ElementsAre("typed"));
}

// With the same version text, only a USB keyboard interface whose device opens gives UsbKbWedge;
// in the other cases the text decides.
TEST_F(UsbLinkTest, MicrTypeFromVersionGivesSevenOnUsbKbWhenTheDeviceOpens) {
  struct Case {
    std::uint8_t interface_type;
    int open_result;
    MicrType type;
  };
  const Case cases[] = {
      {kInterfaceUsbKb, 1, MicrType::PictavoRs232},  // no reader: the version text decides
      {kInterfaceRs232, 0, MicrType::PictavoRs232},
      {kInterfaceUsbKb, 0, MicrType::UsbKbWedge},
  };
  for (const Case& c : cases) {
    f.app.settings.interface_type = c.interface_type;
    library.open_result = c.open_result;
    EXPECT_EQ(MicrTypeFromVersion(f.app, "VERSION MI"), c.type)
        << "interface " << int(c.interface_type) << ", open result " << c.open_result;
  }
}

// Opening the port is not enough to pass: the reader must also answer SWB, and a "?" reply reports
// the same failure text. The device stays open either way.
TEST_F(UsbLinkTest, ConnectReaderSaysWhetherTheUsbPortOpenedAndTheReaderAnswered) {
  struct Case {
    int open_result;
    std::string typed;
    bool passed;
    std::string status;
  };
  const Case cases[] = {
      {1, "", false, "Cannot open USB Port."},
      {0, "SWB=00100010\r", true, "USB Port Opened"},
      {0, "?\r", false, "Cannot open USB Port."},
  };
  for (const Case& c : cases) {
    library.open_result = c.open_result;
    f.keyboard.typing = {c.typed};
    std::string status;
    EXPECT_EQ(ConnectReader(f.app, status), c.passed) << c.typed;
    EXPECT_EQ(status, c.status) << c.typed;
  }
  EXPECT_TRUE(bridge.Connected()) << "the device stays open after a failed SWB read";
}

TEST_F(UsbLinkTest, KeypadDigitsFromTheReadersKeyboardDeviceFollowTheTelephoneKeypadFlag) {
  // mkdtemp replaces the Xs in place, so the array must be writable.
  char folder_pattern[] = "/tmp/usb-keys-XXXXXX";
  const std::string folder = mkdtemp(folder_pattern);
  const std::string fifo = folder + "/keyboard";
  // A FIFO stands in for the reader's keyboard device: whatever is written to it is read back as
  // input events.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  platform::EvdevKeyboard keyboard;
  ASSERT_EQ(keyboard.Open(fifo), std::nullopt);
  DeviceKeystrokes keys(keyboard);
  f.app.services.keystrokes = &keys;
  // Opened only after the keyboard holds the FIFO for reading, because a blocking write-only open
  // of a FIFO waits for a reader.
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  // Writes a press (value 1) and a release (value 0) for each key code.
  const auto type_keys = [&](std::initializer_list<std::uint16_t> codes) {
    for (const std::uint16_t code : codes) {
      for (const std::int32_t value : {1, 0}) {
        input_event event{};
        event.type = EV_KEY;
        event.code = code;
        event.value = value;
        ASSERT_EQ(write(writer, &event, sizeof event), static_cast<ssize_t>(sizeof event));
      }
    }
  };
  struct Case {
    std::uint8_t telephone_keypad;
    std::string reply;
  };
  // Per the expected replies, with the flag set keypad 1 to 3 give 7 to 9 and keypad 7 to 9 give 1
  // to 3, while 4 to 6, 0 and Enter keep their meaning.
  for (const Case& c : {Case{0, "1234567890\r"}, Case{1, "7894561230\r"}}) {
    f.app.settings.telephone_keypad = c.telephone_keypad;
    // Keys are typed during the send, so the empty library reply makes the exchange collect them.
    library.during_send = [&] {
      type_keys({KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP4, KEY_KP5, KEY_KP6, KEY_KP7, KEY_KP8, KEY_KP9, KEY_KP0, KEY_KPENTER});
    };
    std::string reply, error;
    Exchange(f.app, "0746430D", reply, error, "\r", 800);
    EXPECT_EQ(reply, c.reply) << "telephone keypad flag " << int(c.telephone_keypad);
  }
  close(writer);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ovitra
