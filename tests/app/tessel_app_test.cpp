/*
 * Tests the application object's start-up: reading and writing its settings through an in-memory
 * store, parsing command-line words, turning modes on from words or a marker file, and keeping the
 * debug trace. Each test builds an AppFixture, whose store, clock, prompter and port opener the
 * app receives when it is constructed. A settings test writes into the store, calls LoadSettings,
 * then reads app.settings. A mode test calls InitInstance with the command-line words and a
 * folder, then reads the mode flags. A CTesselApp made later on the same store stands in for the
 * next run of the program.
 */
#include "ovitra/link/tessel_app.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/scripted_prompter.h"
#include "tests/support/virtual_clock.h"

namespace ovitra {
namespace {

// Members are built in declaration order, so store, clock, prompter and opener already exist when
// app is built from them; moving app above any of them would hand it an unbuilt object.
struct AppFixture {
  platform::MemorySettingsStore store;
  testing::VirtualClock clock;
  testing::ScriptedPrompter prompter;
  SystemSerialPortOpener opener;
  CTesselApp app{store, AppServices{clock, prompter, opener}};
};

TEST(CTesselApp, FirstRunHasTheDefaultSettingsAndNoPort) {
  AppFixture f;
  // The folder does not exist, so it cannot hold a marker file, and no words are given, so only
  // the defaults apply.
  f.app.InitInstance({}, std::filesystem::temp_directory_path() / "no-such-dir-for-ovitra");
  EXPECT_EQ(f.app.settings, CommunicationSettings{});
  EXPECT_EQ(f.app.settings.baud_index, 5);
  EXPECT_EQ(f.app.settings.data_bits, 8);
  EXPECT_EQ(f.app.settings.serial_port, 0);
  EXPECT_FALSE(f.app.PortOpen());
  EXPECT_FALSE(f.app.konrav_mode);
  EXPECT_FALSE(f.app.debug_mode);
  EXPECT_EQ(f.app.micr_type, MicrType::None);
  EXPECT_TRUE(f.app.show_space_literally);
  EXPECT_TRUE(f.app.read_cards_mode);
}

// Each case is a key, the value stored under it, and the value LoadSettings must give. Baud index
// keeps 9 but turns 10 and -1 into 5. Interface type keeps 2 but turns 3 into 0. Data bits keeps 7
// but turns 9 and 0 into 8. Telephone keypad keeps 1 but turns 256 into 0.
TEST(CTesselApp, StoredValuesOutsideTheirRangesFallBackToTheDefault) {
  struct Case {
    std::string_view key;
    int stored;
    int loaded;
  };
  const Case cases[] = {
      {settings_key::kInterfaceType, 2, 2},   {settings_key::kInterfaceType, 3, 0},
      {settings_key::kBaudIndex, 9, 9},       {settings_key::kBaudIndex, 10, 5},
      {settings_key::kBaudIndex, -1, 5},      {settings_key::kParityIndex, 3, 3},
      {settings_key::kParityIndex, 4, 0},     {settings_key::kStopBitsIndex, 1, 1},
      {settings_key::kStopBitsIndex, 2, 0},   {settings_key::kDataBits, 7, 7},
      {settings_key::kDataBits, 9, 8},        {settings_key::kDataBits, 0, 8},
      {settings_key::kTelephoneKeypad, 1, 1}, {settings_key::kTelephoneKeypad, 256, 0},
  };
  for (const Case& c : cases) {
    // A fresh fixture for every case, so a value stored by one case cannot reach the next.
    AppFixture f;
    f.store.WriteInt(settings_key::kGroup, c.key, c.stored);
    f.app.LoadSettings();
    const CommunicationSettings& s = f.app.settings;
    // Picks the settings field that belongs to the case's key; telephone_keypad is the last
    // branch, so a key missing from this chain would be compared against that field.
    const int loaded = c.key == settings_key::kInterfaceType   ? s.interface_type
                       : c.key == settings_key::kBaudIndex     ? s.baud_index
                       : c.key == settings_key::kParityIndex   ? s.parity_index
                       : c.key == settings_key::kStopBitsIndex ? s.stop_bits_index
                       : c.key == settings_key::kDataBits      ? s.data_bits
                                                               : s.telephone_keypad;
    EXPECT_EQ(loaded, c.loaded) << c.key << "=" << c.stored;
  }
  AppFixture text;
  // A stored value that is not a number falls back to the default as well: "fast" gives baud index
  // 5.
  text.store.WriteString(settings_key::kGroup, settings_key::kBaudIndex, "fast");
  text.app.LoadSettings();
  EXPECT_EQ(text.app.settings.baud_index, 5);
}

TEST(CTesselApp, TheSerialPortStartsAtZeroEveryRunAndIsWrittenAtExit) {
  AppFixture f;
  // A stored port of 4 is ignored on load, while the baud index of 6 written beside it is kept, so
  // only the port is reset.
  f.store.WriteInt(settings_key::kGroup, settings_key::kSerialPortIndex, 4);
  f.store.WriteInt(settings_key::kGroup, settings_key::kBaudIndex, 6);
  f.app.LoadSettings();
  EXPECT_EQ(f.app.settings.serial_port, 0);
  EXPECT_EQ(f.app.settings.baud_index, 6);
  EXPECT_TRUE(f.app.SaveSettings());
  // The save writes the port the app is holding, 0 here, and not the 4 read from the store.
  EXPECT_EQ(f.store.ReadInt(settings_key::kGroup, settings_key::kSerialPortIndex), 0);
  f.app.settings.serial_port = 3;
  f.app.settings.parity_index = 2;
  f.app.SaveSettings();
  // Shares f's store, so it sees what the first app saved: the parity is kept, the port is read
  // back as 0 again, and the store still holds 3.
  CTesselApp next_run(f.store, AppServices{f.clock, f.prompter, f.opener});
  next_run.LoadSettings();
  EXPECT_EQ(next_run.settings.parity_index, 2);
  EXPECT_EQ(next_run.settings.serial_port, 0);
  EXPECT_EQ(f.store.ReadInt(settings_key::kGroup, settings_key::kSerialPortIndex), 3);
}

// Each case is a list of words, the expected flags, and the words left over in their original
// order. One "/" or "-" may come before a word, or none. "--DEBUG" has two prefix characters,
// "-debug" is lower case and "/KONRAVX" is longer than the word, so none of them match and all
// stay in other.
TEST(CMNDLINE, MatchesKonravAndDebugInFullAndCaseSensitivelyAfterOnePrefix) {
  struct Case {
    std::vector<std::string> words;
    bool konrav, debug;
    std::vector<std::string> other;
  };
  const Case cases[] = {
      {{"/DEBUG"}, false, true, {}},
      {{"-DEBUG"}, false, true, {}},
      {{"DEBUG", "KONRAV"}, true, true, {}},
      {{"-debug"}, false, false, {"-debug"}},
      {{"/KONRAVX", "--DEBUG"}, false, false, {"/KONRAVX", "--DEBUG"}},
      {{"file.mic", "-KONRAV"}, true, false, {"file.mic"}},
  };
  for (const Case& c : cases) {
    const CMNDLINE parsed = ParseCommandLine(c.words);
    EXPECT_EQ(parsed.konrav, c.konrav);
    EXPECT_EQ(parsed.debug, c.debug);
    EXPECT_EQ(parsed.other, c.other);
  }
}

TEST(CTesselApp, TheKonravMarkerFileOrWordTurnsKonravModeOn) {
  // The folder name holds the process id, so test runs happening at the same moment do not share a
  // marker file.
  const auto dir = std::filesystem::temp_directory_path() / ("ovitra-konrav-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    AppFixture f;
    f.app.InitInstance({}, dir);
    EXPECT_FALSE(f.app.konrav_mode);
    // The same app is started a second time, now with the word, to show that the word alone is
    // enough when the folder holds no marker.
    f.app.InitInstance({"/KONRAV"}, dir);
    EXPECT_TRUE(f.app.konrav_mode);
  }
  // An empty file is enough; only its presence in the folder is tested.
  std::ofstream(dir / "KONRAV.TXT") << "";
  AppFixture f;
  f.app.InitInstance({}, dir);
  EXPECT_TRUE(f.app.konrav_mode);
  std::filesystem::remove_all(dir);
}

TEST(CTesselApp, TraceAppendOnlyInDebugModeAndClearEmptiesTheTrace) {
  AppFixture f;
  // Before InitInstance the debug mode is off, so this text is dropped.
  f.app.TraceAppend("a");
  EXPECT_EQ(f.app.debug_trace, "");
  f.app.InitInstance({"-DEBUG"}, ".");
  f.app.TraceAppend("\r\nR<SWB><");
  f.app.TraceAppend("x>");
  EXPECT_EQ(f.app.debug_trace, "\r\nR<SWB><x>");
  // The word CLEAR is not added to the trace; it empties what is already there.
  f.app.TraceAppend("CLEAR");
  EXPECT_EQ(f.app.debug_trace, "");
}

}  // namespace
}  // namespace ovitra
