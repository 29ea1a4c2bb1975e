// The keyboard device reader on recorded input_event streams (files and pipes).
#include "platform/evdev_keyboard.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::uint8_t>;

// Appends one input_event as raw bytes with a zeroed timestamp, so the stream is whole records of
// sizeof(input_event) bytes, as the reader expects.
void Add(Records& records, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  input_event event{};
  event.type = type;
  event.code = code;
  event.value = value;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&event);
  records.insert(records.end(), bytes, bytes + sizeof event);
}

// Press and release a key as a USB keyboard reports it: scan code, key, synchronisation.
void Tap(Records& r, std::uint16_t code) {
  Add(r, EV_MSC, MSC_SCAN, 0x70000 + code);
  Add(r, EV_KEY, code, 1);
  Add(r, EV_SYN, SYN_REPORT, 0);
  Add(r, EV_KEY, code, 0);
  Add(r, EV_SYN, SYN_REPORT, 0);
}
// Bare key down and key up with no scan or sync events, for modifiers held across several taps.
void Hold(Records& r, std::uint16_t code) { Add(r, EV_KEY, code, 1); }
void Let(Records& r, std::uint16_t code) { Add(r, EV_KEY, code, 0); }

// mkdtemp makes a unique folder from the pattern, and the destructor removes it with everything
// inside.
struct TempFolder {
  TempFolder() {
    char pattern[] = "/tmp/evdev-test-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(path); }
  fs::path path;
};

// One recorded stream and the exact text the reader should type from it.
struct StreamCase {
  const char* name;
  Records records;
  std::string typed;
};

std::vector<StreamCase> StreamCases() {
  std::vector<StreamCase> cases;
  {
    Records r;
    Hold(r, KEY_LEFTSHIFT);
    for (auto k : {KEY_S, KEY_W, KEY_B}) Tap(r, k);
    Let(r, KEY_LEFTSHIFT);
    Tap(r, KEY_EQUAL);
    for (auto k : {KEY_0, KEY_0, KEY_1, KEY_0}) Tap(r, k);
    Hold(r, KEY_RIGHTSHIFT);
    Tap(r, KEY_1);
    Tap(r, KEY_SLASH);
    Let(r, KEY_RIGHTSHIFT);
    Tap(r, KEY_ENTER);
    // Shift held over S, W and B gives capitals, the unshifted = and digits follow, right Shift
    // turns 1 and / into ! and ?, and Enter types a carriage return.
    cases.push_back({"either shift gives capitals and the shifted symbols", r, "SWB=0010!?\r"});
  }
  {
    Records r;
    for (auto k : {KEY_KP1, KEY_KP2, KEY_KP3, KEY_KP7, KEY_KP0, KEY_KPDOT, KEY_KPENTER}) Tap(r, k);
    cases.push_back({"keypad keys type their digits", r, "12370.\r"});
  }
  {
    Records r;
    Add(r, EV_KEY, KEY_A, 1);
    // Value 1 types, 2 types again and 0 types nothing, so with F1, the LED event and Alt adding
    // nothing the text is "aa ".
    Add(r, EV_KEY, KEY_A, 2);  // held: the keyboard repeats it
    Add(r, EV_KEY, KEY_A, 0);
    Tap(r, KEY_F1);  // types nothing
    Add(r, EV_LED, LED_NUML, 1);
    Tap(r, KEY_LEFTALT);
    Tap(r, KEY_SPACE);
    cases.push_back({"repeats type again, releases and other events type nothing", r, "aa "});
  }
  {
    Records r;
    Tap(r, KEY_CAPSLOCK);
    Tap(r, KEY_O);
    Tap(r, KEY_1);
    Hold(r, KEY_LEFTSHIFT);
    Tap(r, KEY_K);
    Let(r, KEY_LEFTSHIFT);
    Tap(r, KEY_CAPSLOCK);
    Tap(r, KEY_K);
    // Caps Lock makes o into O, leaves the digit 1 alone, lets Shift bring a lowercase k back, and
    // a second tap turns it off.
    cases.push_back({"Caps Lock turns letters only", r, "O1kk"});
  }
  {
    Records r;
    Hold(r, KEY_LEFTCTRL);
    Tap(r, KEY_RIGHTBRACE);
    Tap(r, KEY_M);
    Let(r, KEY_LEFTCTRL);
    Tap(r, KEY_M);
    // Ctrl with ] gives the control byte 0x1d, Ctrl with M gives a carriage return, and after Ctrl
    // is let go M types a plain m.
    cases.push_back({"Ctrl types control characters", r, "\x1d\rm"});
  }
  return cases;
}

TEST(EvdevKeyboard, ReadsRecordedStreamsFromFilesAndPipesAsTheyWereTyped) {
  TempFolder folder;
  // Each case is read twice, once from a regular file and once through a FIFO, to cover both ways
  // of reading.
  for (const StreamCase& c : StreamCases()) {
    const std::string file = (folder.path / "recording").string();
    {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(c.records.data()), static_cast<std::streamsize>(c.records.size()));
    }
    EvdevKeyboard from_file;
    // Open returns no value on success and a sentence describing the problem otherwise.
    ASSERT_EQ(from_file.Open(file), std::nullopt);
    EXPECT_EQ(from_file.TakeTyped(), c.typed) << c.name << " (file)";
    // TakeTyped hands over the buffered text and empties it.
    EXPECT_EQ(from_file.TakeTyped(), "") << c.name << ": taken once";

    const std::string fifo = (folder.path / "pipe").string();
    // The FIFO from the previous case is removed first, because mkfifo fails on an existing path.
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EvdevKeyboard from_pipe;
    // Open returns before any writer exists, so it cannot be waiting for one to appear, and
    // TakeTyped returns at once with nothing.
    ASSERT_EQ(from_pipe.Open(fifo), std::nullopt);
    EXPECT_EQ(from_pipe.TakeTyped(), "") << "nothing typed yet, and it does not wait";
    // Opening the write end does not block, because the reader already holds the FIFO open.
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, c.records.data(), c.records.size()), static_cast<ssize_t>(c.records.size()));
    EXPECT_EQ(from_pipe.TakeTyped(), c.typed) << c.name << " (pipe)";
    close(writer);
  }
}

TEST(EvdevKeyboard, ARecordSplitAcrossReadsIsTypedOnceWhole) {
  TempFolder folder;
  const std::string fifo = (folder.path / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EvdevKeyboard keyboard;
  ASSERT_EQ(keyboard.Open(fifo), std::nullopt);
  const int writer = open(fifo.c_str(), O_WRONLY);
  Records r;
  Tap(r, KEY_Q);
  Tap(r, KEY_R);
  const std::size_t cut = sizeof(input_event) * 3 + 5;  // inside the press of R
  // The first write holds the whole tap of Q but only part of a later record, so q is typed and
  // the partial record must be kept until its remaining bytes arrive.
  ASSERT_EQ(write(writer, r.data(), cut), static_cast<ssize_t>(cut));
  EXPECT_EQ(keyboard.TakeTyped(), "q");
  ASSERT_EQ(write(writer, r.data() + cut, r.size() - cut), static_cast<ssize_t>(r.size() - cut));
  // Once the rest arrives, the held bytes join it and r is typed exactly once.
  EXPECT_EQ(keyboard.TakeTyped(), "r");
  close(writer);
}

TEST(EvdevKeyboard, AnUngrabbableDeviceIsStillRead) {
  TempFolder folder;
  const std::string fifo = (folder.path / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EvdevKeyboard keyboard;
  ASSERT_EQ(keyboard.Open(fifo), std::nullopt);
  // Grab fails on a FIFO, yet reading goes on regardless, and Release is still called afterwards.
  EXPECT_FALSE(keyboard.Grab()) << "a pipe is no input device";
  const int writer = open(fifo.c_str(), O_WRONLY);
  // KeystrokeRecords gives the events the simulated keyboard sends for a text.
  const Records typed = KeystrokeRecords("OK\r");
  ASSERT_EQ(write(writer, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  EXPECT_EQ(keyboard.TakeTyped(), "OK\r");
  keyboard.Release();
  close(writer);
}

TEST(EvdevKeyboard, WhatTheSimulatedKeyboardSendsReadsBackAsTheText) {
  // A carriage return, a tab and every printable ASCII character from space to tilde, so the round
  // trip covers each character checked here.
  std::string text = "\r\t";
  for (char c = ' '; c <= '~'; ++c) text += c;
  TempFolder folder;
  const std::string file = (folder.path / "recording").string();
  const Records records = KeystrokeRecords(text);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(records.data()),
                                               static_cast<std::streamsize>(records.size()));
  EvdevKeyboard keyboard;
  ASSERT_EQ(keyboard.Open(file), std::nullopt);
  EXPECT_EQ(keyboard.TakeTyped(), text);
  // A text made only of characters with no key yields no records at all.
  EXPECT_TRUE(KeystrokeRecords("\x01\xe9").empty()) << "no key types these";
}

// OpenProblem turns an errno into a sentence naming the device. For permission and missing-device
// errors it adds a way out, and other errors fall back to the strerror text.
TEST(EvdevKeyboard, ADeviceThatCannotBeOpenedIsExplainedWithAFix) {
  struct Case {
    int error;
    std::vector<std::string> said;
  };
  const Case cases[] = {
      {EACCES, {"/dev/input/event7", "permission denied", "usermod -aG input", "udev rule"}},
      {EPERM, {"/dev/input/event7", "permission denied"}},
      {ENOENT, {"/dev/input/event7", "plugged in", "/dev/input/event*"}},
      {EIO, {"/dev/input/event7", std::strerror(EIO)}},
  };
  for (const Case& c : cases) {
    const std::string sentence = OpenProblem("/dev/input/event7", c.error);
    for (const std::string& part : c.said) EXPECT_THAT(sentence, ::testing::HasSubstr(part)) << c.error;
  }
  EvdevKeyboard keyboard;
  // A real failed Open names the path, leaves the keyboard closed, and a closed keyboard gives
  // empty text.
  const auto problem = keyboard.Open("/nonexistent/event99");
  ASSERT_TRUE(problem.has_value());
  EXPECT_THAT(*problem, ::testing::HasSubstr("/nonexistent/event99"));
  EXPECT_FALSE(keyboard.IsOpen());
  EXPECT_EQ(keyboard.TakeTyped(), "");
}

TEST(KeyboardDevicesOfVendor, FindsTheKeyboardNodesOfTheVendorLowestNumberFirst) {
  TempFolder sys;
  // Builds a fake sysfs tree in which each node has device/id/vendor and device/capabilities/key
  // files.
  const auto node = [&](const std::string& name, const std::string& vendor, const std::string& keys) {
    const fs::path device = sys.path / name / "device";
    fs::create_directories(device / "id");
    fs::create_directories(device / "capabilities");
    std::ofstream(device / "id" / "vendor") << vendor << "\n";
    std::ofstream(device / "capabilities" / "key") << keys << "\n";
  };
  node("event12", "3e7a", "1000000000007 ff9f207ac14057ff");
  node("event3", "3e7a", "10000000 0");
  node("event4", "3e7a", "0");         // the reader's HID interface: no keys
  node("event5", "046d", "ffff");      // another maker's keyboard
  node("mouse0", "3e7a", "ffff");      // not an event node
  node("event9", "not hex", "ffff");
  // event4 reports no keys, event5 has another vendor, mouse0 is not an event node and event9 has
  // an unreadable vendor. Ordering is numeric, because "event12" sorts before "event3" as text.
  EXPECT_THAT(KeyboardDevicesOfVendor(0x3E7A, sys.path.string()),
              ::testing::ElementsAre("/dev/input/event3", "/dev/input/event12"));
  // A missing tree root yields an empty list, not a failure.
  EXPECT_TRUE(KeyboardDevicesOfVendor(0x3E7A, (sys.path / "missing").string()).empty());
}

}  // namespace
}  // namespace platform
