// The EMV functions through the library's exports, against a simulated Sabrel reader: the
// commands that reach the reader, the refusals that send nothing, the progress queue and the
// TLV payload of a swipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "dravik/api/session_internals.h"
#include "dravik/include/dravik.h"
#include "tests/dravik/api/fresh_readers.h"
#include "tools/card-sim/simulated_hid_bus.h"
#include "tools/card-sim/simulated_readers.h"

namespace dravik {
namespace {

using namespace std::chrono_literals;
using cardsim::Bytes;

// The callbacks' texts in the order they arrived ("<callback>:<text>").
struct Arrivals {
  // Guards texts; every Add notifies changed after appending, which wakes each waiter to check its
  // condition again.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> texts;

  // The lock is released before notify_all, so a woken waiter can take the mutex without waiting
  // on this thread.
  void Add(std::string text) {
    {
      const std::lock_guard lock(mutex);
      texts.push_back(std::move(text));
    }
    changed.notify_all();
  }
  bool WaitFor(const std::string& text) {
    std::unique_lock lock(mutex);
    // The predicate runs under the lock before any wait, so a text that arrived before the call
    // counts at once; false means it never arrived within 5 seconds.
    return changed.wait_for(lock, 5s, [&] { return std::find(texts.begin(), texts.end(), text) != texts.end(); });
  }
  // The first text beginning with the prefix, without it; none after 5 seconds.
  std::optional<std::string> WaitForPrefix(const std::string& prefix) {
    std::unique_lock lock(mutex);
    std::optional<std::string> found;
    // Every wake scans the whole list again, and found carries the match out, since the bool that
    // wait_for returns is not used here.
    changed.wait_for(lock, 5s, [&] {
      for (const auto& text : texts)
        if (text.starts_with(prefix)) found = text.substr(prefix.size());
      return found.has_value();
    });
    return found;
  }
  std::vector<std::string> Texts() {
    const std::lock_guard lock(mutex);
    return texts;
  }
};

// A function-local static gives the plain C callbacks, which carry no user data, one shared
// recorder; it outlives each test, so SetUp empties it.
Arrivals& Arrived() {
  static Arrivals arrivals;
  return arrivals;
}

// Each callback prefixes its kind, so one list keeps the order in which all six kinds of callback
// interleaved.
void OnStatus(const char* text) {
  Arrived().Add(std::string("status:") + text);
}
void OnDisplay(const char* text) {
  Arrived().Add(std::string("display:") + text);
}
void OnSelection(const char* text) {
  Arrived().Add(std::string("selection:") + text);
}
void OnArqc(const char* text) {
  Arrived().Add(std::string("arqc:") + text);
}
void OnResult(const char* text) {
  Arrived().Add(std::string("result:") + text);
}
void OnExtended(const char* text) {
  Arrived().Add(std::string("extended:") + text);
}

// Two uppercase digits per byte, e.g. "AB" becomes "4142"; the three-byte buffer holds both digits
// and the terminator that snprintf writes.
std::string Hex(const std::string& text) {
  std::string hex;
  char pair[3];
  for (const unsigned char c : text) {
    std::snprintf(pair, sizeof pair, "%02X", c);
    hex += pair;
  }
  return hex;
}

class EmvExports : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new FreshReaders for each test, so no simulated reader's recorded commands or answers
    // carry over from one test to the next.
    readers_.emplace();
    {
      // Emptied under the recorder's lock, so this does not race with a callback's Add.
      const std::lock_guard lock(Arrived().mutex);
      Arrived().texts.clear();
    }
    OnTransactionStatus(&OnStatus);
    OnDisplayMessageRequest(&OnDisplay);
    OnUserSelectionRequest(&OnSelection);
    OnARQCReceived(&OnArqc);
    OnTransactionResult(&OnResult);
    OnDeviceExtendedResponse(&OnExtended);
  }
  void TearDown() override {
    // The device is closed before the callbacks are unregistered by passing null to each
    // registration function.
    CloseDevice();
    for (auto* registration : {&OnTransactionStatus, &OnDisplayMessageRequest, &OnUserSelectionRequest, &OnARQCReceived,
                               &OnTransactionResult, &OnDeviceExtendedResponse})
      (*registration)(nullptr);
    // GetTransactionProgress(0) hands out the oldest entry and "" once the queue is empty, so this
    // drains it for the next test.
    while (*GetTransactionProgress(0) != '\0') {
    }
    // The readers are destroyed last, after the device that used them is closed.
    readers_.reset();
  }
  cardsim::SabrelReader& Sabrel() { return *readers_->sabrel; }
  // A failed ASSERT here only returns from this helper, so the calling test goes on with no device
  // open.
  void OpenSabrel() { ASSERT_EQ(OpenDevice(readers_->sabrel_text.c_str()), 0); }
  // Waits until the reader's notifications have been queued.
  void WaitForQueued(std::size_t count) {
    // Polls up to 500 times at 10 ms, about 5 seconds, then requires the exact count, so too many
    // entries also fail.
    for (int i = 0; i < 500 && QueuedNotifications(nullptr).size() < count; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(QueuedNotifications(nullptr).size(), count);
  }

  // Held in an optional so SetUp and TearDown decide when the readers are built and destroyed.
  std::optional<testing::FreshReaders> readers_;
};

// What an export call puts on the wire: an extended command, or a simple command.
struct WireCase {
  const char* what;
  std::function<void()> call;
  // The command number and its data; when set, the loop checks the extended channel and ignores
  // simple.
  std::optional<std::pair<std::uint16_t, Bytes>> extended;
  std::optional<Bytes> simple;
};

TEST_F(EmvExports, EachFunctionSendsItsCommandToTheReader) {
  OpenSabrel();
  // For the cases below, the expected bytes hold 14 zero bytes at the place of the terminal and
  // application configuration's null argument; the CA key case with two nulls expects 16.
  const Bytes zeros_14(14, 0);
  // Takes head by value and returns it with tail appended.
  auto with = [](Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  // The start case traces as: 1, 2, 3, then "1500" as six bytes 00 00 00 00 15 00, then 5, six
  // zero bytes for the null second amount, 08 40 from "0840", and 8 last.
  const WireCase cases[] = {
      {"extended command",
       [] { EXPECT_EQ(SendExtendedCommand("03050002ABCD"), 0); },
       std::pair{std::uint16_t{0x0305}, Bytes{0xAB, 0xCD}},
       {}},
      {"start",
       [] { StartTransaction(1, 2, 3, "1500", 5, nullptr, "0840", 8); },
       std::pair{std::uint16_t{0x0300}, Bytes{1, 2, 3, 0, 0, 0, 0, 0x15, 0x00, 5, 0, 0, 0, 0, 0, 0, 0x08, 0x40, 8}},
       {}},
      {"cancel", [] { CancelTransaction(); }, std::pair{std::uint16_t{0x0304}, Bytes{}}, {}},
      {"user selection", [] { SetUserSelectionResult(0, 2); }, std::pair{std::uint16_t{0x0302}, Bytes{0x00, 0x02}}, {}},
      {"acquirer response",
       [] { SetAcquirerResponse("8A023030"); },
       std::pair{std::uint16_t{0x0303}, Bytes{0x8A, 0x02, 0x30, 0x30}},
       {}},
      {"terminal configuration",
       [] { SetTerminalConfiguration(1, 2, 3, 4, "ABCD", nullptr, "EEFF"); },
       std::pair{std::uint16_t{0x0305}, with(with({1, 2, 3, 4, 0xAB, 0xCD}, zeros_14), {0xEE, 0xFF})},
       {}},
      {"terminal configuration read",
       [] { GetTerminalConfiguration(1, 2, 3, "C0"); },
       std::pair{std::uint16_t{0x0306}, Bytes{1, 2, 3, 0xC0}},
       {}},
      {"application configuration",
       [] { SetApplicationConfiguration(1, 2, 3, 4, "ABCD", "99", nullptr); },
       std::pair{std::uint16_t{0x0307}, with(with({1, 2, 3, 4, 0xAB, 0xCD}, zeros_14), {0x99})},
       {}},
      {"application configuration read",
       [] { GetApplicationConfiguration(4, 5, 6, nullptr); },
       std::pair{std::uint16_t{0x0308}, Bytes{4, 5, 6}},
       {}},
      {"CA public key",
       [] { SetAcquirerCAPublicKey(1, 2, 3, 4, nullptr, nullptr, "01"); },
       std::pair{std::uint16_t{0x0309}, with(with({1, 2, 3, 4}, Bytes(16, 0)), {0x01})},
       {}},
      {"CA public key read",
       [] { GetAcquirerCAPublicKey(7, 8, 9, nullptr); },
       std::pair{std::uint16_t{0x030A}, Bytes{7, 8, 9}},
       {}},
      {"kernel information", [] { GetKernelInformation(1); }, std::pair{std::uint16_t{0x030B}, Bytes{0x01}}, {}},
      {"date and time",
       [] { SetDateTime(1, "AB", 2, 3, 4, 5, 6, 7, 8, "CD"); },
       std::pair{std::uint16_t{0x030C}, Bytes{1, 0xAB, 2, 3, 4, 5, 6, 7, 8, 0xCD}},
       {}},
      {"date and time read", [] { GetDateTime(); }, std::pair{std::uint16_t{0x030D}, Bytes{}}, {}},
      {"commit", [] { CommitConfiguration(2); }, std::pair{std::uint16_t{0x030E}, Bytes{0x02}}, {}},
      {"LED", [] { SetLEDState(1); }, std::nullopt, Bytes{0x4D, 0x01}},
  };
  for (const auto& c : cases) {
    // The simulator's lists only grow, so the sizes before each call let each case require exactly
    // one new command on its own channel and none on the other.
    const std::size_t extended_before = Sabrel().ExtendedCommands().size();
    const std::size_t simple_before = Sabrel().Commands().size();
    c.call();
    const auto extended = Sabrel().ExtendedCommands();
    const auto simple = Sabrel().Commands();
    if (c.extended) {
      ASSERT_EQ(extended.size(), extended_before + 1) << c.what;
      EXPECT_EQ(extended.back(), *c.extended) << c.what;
      EXPECT_EQ(simple.size(), simple_before) << c.what;
    } else {
      ASSERT_EQ(simple.size(), simple_before + 1) << c.what;
      EXPECT_EQ(simple.back(), *c.simple) << c.what;
      EXPECT_EQ(extended.size(), extended_before) << c.what;
    }
  }
}

TEST_F(EmvExports, ConfigurationFunctionsReturnTheReadersAnswer) {
  // Answers are set before the device opens. Kernel data comes back as lowercase hex "4b31", and
  // an answer with no data gives "" with result code 0.
  Sabrel().SetExtendedAnswer(0x030B, 0, {0x4B, 0x31});
  Sabrel().SetAnswer({0x4D}, 0x00, {});
  OpenSabrel();
  EXPECT_STREQ(GetKernelInformation(1), "4b31");
  EXPECT_STREQ(SetLEDState(1), "");
  EXPECT_EQ(GetResultCode(), 0);
  // An extended answer with result 0x0007 and no data still returns "", and GetResultCode reports
  // 7.
  Sabrel().SetExtendedAnswer(0x030D, 0x0007, {});
  EXPECT_STREQ(GetDateTime(), "");
  EXPECT_EQ(GetResultCode(), 7);  // the reader's own result for the extended command
}

TEST_F(EmvExports, MalformedArgumentsAreRefusedWithoutSendingAnything) {
  OpenSabrel();
  struct Case {
    const char* what;
    std::function<void()> call;
    int result_code;
  };
  // "03050003ABCD" is command 0305 with length 0003 but only two data bytes, ABCD. Cases with
  // result_code 0 check the return value of 6 inside their own call instead.
  const Case cases[] = {
      {"data shorter than its length", [] { EXPECT_EQ(SendExtendedCommand("03050003ABCD"), 6); }, 0},
      {"data longer than its length", [] { EXPECT_EQ(SendExtendedCommand("03050001ABCD"), 6); }, 0},
      {"no length field", [] { EXPECT_EQ(SendExtendedCommand("0305000"), 6); }, 0},
      {"length field not hex", [] { EXPECT_EQ(SendExtendedCommand("0305xx01AB"), 6); }, 0},
      {"null command", [] { EXPECT_EQ(SendExtendedCommand(nullptr), 6); }, 0},
      {"13-digit amount", [] { EXPECT_STREQ(StartTransaction(0, 0, 0, "1234567890123", 0, "0", "0840", 0), ""); }, 3},
      {"amount with a point", [] { StartTransaction(0, 0, 0, "15.00", 0, "0", "0840", 0); }, 3},
      {"second amount too long", [] { StartTransaction(0, 0, 0, "1500", 0, "9999999999999", "0840", 0); }, 3},
      {"code of 3 digits", [] { StartTransaction(0, 0, 0, "1500", 0, "0", "840", 0); }, 3},
      {"code of 5 digits", [] { StartTransaction(0, 0, 0, "1500", 0, "0", "08400", 0); }, 3},
      {"code not hex", [] { StartTransaction(0, 0, 0, "1500", 0, "0", "08Z0", 0); }, 3},
      {"null code", [] { StartTransaction(0, 0, 0, "1500", 0, "0", nullptr, 0); }, 3},
  };
  // Checked at the end: a refused StartTransaction must not empty the progress queue, which an
  // accepted start does.
  Sabrel().Notify(0x0400, {0x01});  // a queued notification a refused start must leave alone
  WaitForQueued(1);
  for (const auto& c : cases) {
    // Each case first resets the result code to 0, so a code of 3 afterwards comes from the case
    // itself.
    ASSERT_STRNE(SendCommand("0000"), "");  // a successful exchange: result code 0
    const std::size_t written = Sabrel().Written().size();
    c.call();
    // An unchanged count of written reports shows that nothing reached the reader.
    EXPECT_EQ(Sabrel().Written().size(), written) << c.what;
    if (c.result_code != 0) {
      EXPECT_EQ(GetResultCode(), c.result_code) << c.what;
    }
  }
  EXPECT_EQ(QueuedNotifications(nullptr).size(), 1u);
}

TEST_F(EmvExports, ExtendedResponseCallbackGetsTheResultLengthAndData) {
  // The callback text is the result 0012, the data length 0003, then the data in lowercase;
  // GetResultCode also reports 0x12.
  Sabrel().SetExtendedAnswer(0x0305, 0x0012, {0xAB, 0xCD, 0xEF});
  OpenSabrel();
  EXPECT_EQ(SendExtendedCommand("03050002ABCD"), 0);
  EXPECT_TRUE(Arrived().WaitFor("extended:00120003abcdef"));
  EXPECT_EQ(GetResultCode(), 0x12);
}

TEST_F(EmvExports, ProgressQueueGivesNotificationsOldestFirstAndStartEmptiesIt) {
  OpenSabrel();
  // Queue entries give the code in decimal and the data in uppercase hex: 0x0300 is 768, 0x0301 is
  // 769, 0x0305 is 773, and empty data leaves "data,".
  Sabrel().Notify(0x0300, {0x01, 0x02});
  Sabrel().Notify(0x0301, {0x41});
  Sabrel().Notify(0x0305, {});
  WaitForQueued(3);
  EXPECT_STREQ(GetTransactionProgress(0), "code,768;data,0102");
  EXPECT_STREQ(GetTransactionProgress(0), "code,769;data,41");
  EXPECT_STREQ(GetTransactionProgress(0), "code,773;data,");
  EXPECT_STREQ(GetTransactionProgress(0), "");

  // 0x0304 is 772. After the start, the next entry must differ from this one, because the start
  // emptied the queue.
  Sabrel().Notify(0x0304, {0x09});
  WaitForQueued(1);
  StartTransaction(0, 0, 0, "1500", 0, "0", "0840", 0);
  EXPECT_STRNE(GetTransactionProgress(0), "code,772;data,09");
  // Ends the transaction the start began before TearDown closes the device.
  CancelTransaction();
}

TEST_F(EmvExports, EmvCapabilityFollowsTheOpenReader) {
  EXPECT_EQ(IsDeviceEMV(), 0);  // no reader open
  // Static, so repeated runs keep giving the readers plugged onto the shared bus serials not used
  // before.
  static int index = 1000;
  const std::pair<const char*, int> cases[] = {
      {"sabrel", 1}, {"tkesper", 1}, {"ombrix-oem", 1}, {"feltra", 1},
      {"tolmar", 1}, {"wardel", 0},  {"pravex", 0},     {"chekra", 0},
  };
  for (const auto& [name, emv] : cases) {
    const auto reader = cardsim::MakeSimulatedReader(name, ++index);
    cardsim::EnvironmentBus()->Plug(reader);
    ASSERT_EQ(OpenDevice(("HID://" + reader->Info().serial_number).c_str()), 0) << name;
    EXPECT_EQ(IsDeviceEMV(), emv) << name;
    if (emv == 1) {
      reader->Unplug();
      // Waits up to about 5 seconds for the library to see the unplug, after which a disconnected
      // reader reports no EMV capability.
      for (int i = 0; i < 500 && IsDeviceConnected() == 1; ++i) std::this_thread::sleep_for(10ms);
      EXPECT_EQ(IsDeviceEMV(), 0) << name << " unplugged";
    }
    // Closed each time so that the next OpenDevice opens the next reader.
    CloseDevice();
  }
}

TEST_F(EmvExports, TlvPayloadCarriesTheSwipedReadersSerialNumber) {
  EXPECT_STREQ(GetTLVPayload(), "");  // no reader open
  OpenSabrel();
  const std::string empty = GetTLVPayload();
  EXPECT_EQ(empty, "FA1EDFDF2500F418DFDF3700DFDF3900DFDF3B00DFDF3C00DFDF3D00DFDF5000");

  const std::string serial = "B1234567890ABCDE";
  // The serial's 16 characters sit at offset 477 of the 940-byte report.
  Bytes report(940, 0);  // from the byte after the report ID
  std::copy(serial.begin(), serial.end(), report.begin() + 477);
  Sabrel().Swipe(report);
  // Tag DFDF25 with length 0x10, the serial's 16 bytes, then the next tag F4. Found at offset 4,
  // it directly follows "FA" and its one-byte length.
  const std::string serial_element = "DFDF2510" + Hex(serial) + "F4";
  std::string payload;
  // Polls up to about 5 seconds until the swiped serial shows in the payload.
  for (int i = 0; i < 500 && payload.find(serial_element) == std::string::npos; ++i) {
    std::this_thread::sleep_for(10ms);
    payload = GetTLVPayload();
  }
  EXPECT_TRUE(payload.starts_with("FA")) << payload;
  EXPECT_EQ(payload.find(serial_element), 4u) << payload;

  // The text lives in the card data text buffer, which ClearCardData empties.
  const char* returned = GetTLVPayload();
  ClearCardData();
  EXPECT_STREQ(returned, "");
}

// The simulated reader's transaction steps.
const std::string kCardInserted = Hex("CARD INSERTED");
const std::string kAmount = Hex("AMOUNT 15.00");
// The explicit length of 31 keeps the embedded NUL separators, which Hex turns into "00".
const std::string kMenu = "001E" + Hex(std::string("SELECT APPLICATION\0CREDIT\0DEBIT", 31));

// The reader's answers to each command arrive as extended responses at points that depend on
// timing, so they are dropped before comparing the steps.
std::vector<std::string> WithoutExtendedResponses(std::vector<std::string> texts) {
  std::erase_if(texts, [](const std::string& text) { return text.starts_with("extended:"); });
  return texts;
}

TEST_F(EmvExports, ScriptedTransactionDeliversItsStepsInOrderAndQueuesThemOldestFirst) {
  OpenSabrel();
  StartTransaction(0, 0, 0, "1500", 0, "0", "0840", 0);
  EXPECT_EQ(GetResultCode(), 0);
  // Result 0000 and data length 0000.
  EXPECT_TRUE(Arrived().WaitFor("extended:00000000"));  // the reader's answer to the start
  ASSERT_TRUE(Arrived().WaitFor("selection:" + kMenu));
  SetUserSelectionResult(0, 1);
  const std::string arqc_head = "4F07A00000099900029F02060000000015005F2A0208409F2608";
  const std::string arqc = Arrived().WaitForPrefix("arqc:").value_or("");
  // The ARQC must start with the fixed head, and the next check requires exactly 16 hex digits
  // after it.
  ASSERT_TRUE(arqc.starts_with(arqc_head)) << arqc;
  EXPECT_EQ(arqc.size(), arqc_head.size() + 16);
  SetAcquirerResponse("8A023030");
  ASSERT_TRUE(Arrived().WaitFor("result:" + Hex("APPROVED")));

  const std::vector<std::string> steps{"status:" + kCardInserted, "display:" + kAmount, "selection:" + kMenu,
                                       "arqc:" + arqc, "result:" + Hex("APPROVED")};
  EXPECT_EQ(WithoutExtendedResponses(Arrived().Texts()), steps);
  // Codes 768 to 772 are 0x0300 to 0x0304, queued in the same order as the five callbacks above.
  const std::vector<std::string> queued{"code,768;data," + kCardInserted, "code,769;data," + kAmount,
                                        "code,770;data," + kMenu, "code,771;data," + arqc,
                                        "code,772;data," + Hex("APPROVED")};
  for (const auto& entry : queued) EXPECT_EQ(std::string(GetTransactionProgress(0)), entry);
  EXPECT_STREQ(GetTransactionProgress(0), "");
}

TEST_F(EmvExports, TransactionResultFollowsTheApplicationsAnswers) {
  struct Case {
    const char* what;
    int status, selection;
    const char* acquirer_response;  // null: no ARQC expected
    const char* result;
  };
  // Status 1 cancels, and selection 2 falls outside the two-item menu, so neither case sends an
  // ARQC. A response without 8A, with only 91, is declined; 91 placed before 8A is still approved.
  const Case cases[] = {
      {"approved", 0, 0, "8A023030", "APPROVED"},
      {"issuer declines", 0, 1, "8A023035", "DECLINED"},
      {"issuer authentication data before the response code", 0, 0,
       "91021122"
       "8A023030",
       "APPROVED"},
      {"no response code", 0, 0, "9102AABB", "DECLINED"},
      {"user cancels the selection", 1, 0, nullptr, "CANCELLED"},
      {"selection outside the menu", 0, 2, nullptr, "CANCELLED"},
  };
  OpenSabrel();
  // Sets the simulator's pause between transaction steps to 10 ms.
  Sabrel().SetTransactionPause(10ms);
  for (const auto& c : cases) {
    {
      // Emptied for each case, so the waits and the ARQC check see only this case's texts.
      const std::lock_guard lock(Arrived().mutex);
      Arrived().texts.clear();
    }
    StartTransaction(0, 0, 0, "1500", 0, "0", "0840", 0);
    ASSERT_TRUE(Arrived().WaitFor("selection:" + kMenu)) << c.what;
    SetUserSelectionResult(c.status, c.selection);
    if (c.acquirer_response != nullptr) {
      ASSERT_TRUE(Arrived().WaitForPrefix("arqc:")) << c.what;
      SetAcquirerResponse(c.acquirer_response);
    }
    ASSERT_TRUE(Arrived().WaitFor("result:" + Hex(c.result))) << c.what;
    const auto texts = Arrived().Texts();
    const bool arqc_sent =
        std::any_of(texts.begin(), texts.end(), [](const auto& t) { return t.starts_with("arqc:"); });
    // An ARQC must arrive exactly in the cases that give an acquirer response.
    EXPECT_EQ(arqc_sent, c.acquirer_response != nullptr) << c.what;
  }
}

TEST_F(EmvExports, CancelEndsARunningTransactionEarly) {
  OpenSabrel();
  StartTransaction(0, 0, 0, "1500", 0, "0", "0840", 0);
  ASSERT_TRUE(Arrived().WaitFor("selection:" + kMenu));
  // Sent while the first transaction waits for the selection.
  StartTransaction(0, 0, 0, "1500", 0, "0", "0840", 0);
  EXPECT_EQ(GetResultCode(), 1);  // the reader refuses a second start while one runs

  // Sent before any selection, so the transaction ends without an ARQC.
  CancelTransaction();
  EXPECT_EQ(GetResultCode(), 0);
  ASSERT_TRUE(Arrived().WaitFor("result:" + Hex("CANCELLED")));
  const auto texts = Arrived().Texts();
  EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const auto& t) { return t.starts_with("arqc:"); }));
  const auto commands = Sabrel().ExtendedCommands();
  // Cancel is the last command sent to the reader, number 0x0304 with no data.
  EXPECT_EQ(commands.back(), std::make_pair(std::uint16_t{0x0304}, Bytes{}));
  // The queue was emptied by the second start; the result came after it.
  EXPECT_EQ(std::string(GetTransactionProgress(0)), "code,772;data," + Hex("CANCELLED"));
}

}  // namespace
}  // namespace dravik
