// End to end over pseudo-terminals: ovitra-cli against micr-sim, in real time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/serial_line.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/program_run.h"

namespace ovitra {
namespace {

using testing::BuiltProgram;
using testing::IsolatedSettings;
using testing::MicrSimProcess;
using testing::RunProgram;

// Runs the built ovitra-cli with the given arguments and hands back what it printed on each stream
// and its exit code.
testing::ProgramRun Cli(std::vector<std::string> args) {
  return RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"), args);
}

// Searching again from at + 1 counts overlapping matches, so "aaa" holds "aa" twice; an empty
// piece matches at every position and gives text.size() + 1.
std::size_t Count(const std::string& text, const std::string& piece) {
  std::size_t count = 0;
  for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

// Detect tries the line settings one after another, so the output must show the 115200 N81 trial
// and then a successful 19200 E71 trial; --save stores the result where the later connect and send
// look for it.
TEST(LinkCommands, DetectFindsASimulatedReaderAt19200Baud7DataBitsEvenParity) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "1", "--baud", "19200", "--data-bits", "7", "--parity", "even", "--stop-bits", "1"});
  // Without a device path every later command would get an empty --port, so the test stops here.
  ASSERT_FALSE(sim.Path().empty());
  const auto run = Cli({"detect", "--port", sim.Path(), "--save"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Trying to detect COM1, 115200, N81..."), std::string::npos);
  // Both lines are matched as one text, so "MICR detected" must come straight after the 19200 E71
  // trial and not after some later one.
  EXPECT_NE(run.out.find("Trying to detect COM1, 19200, E71...\nMICR detected\n"), std::string::npos) << run.out;
  // The first --port given is named COM1, and the summary shows its device path in brackets next
  // to the found settings.
  EXPECT_NE(run.out.find("COM1 (" + sim.Path() + "), 19200 baud, 7 data bits, even parity, 1 stop bit"),
            std::string::npos);

  // Saved: connect and send now need no options.
  const auto connect = Cli({"connect"});
  EXPECT_EQ(connect.exit_code, 0) << connect.err;
  EXPECT_NE(connect.out.find("Communication test passed"), std::string::npos);
  const auto send = Cli({"send", "VR"});
  EXPECT_EQ(send.exit_code, 0) << send.err;
  EXPECT_EQ(send.out, "VERSION NR 4.21<13>\n");
  EXPECT_EQ(sim.Stop(), 0) << "the simulator stops cleanly on SIGTERM";
}

// The first port only echoes. Count proves COM1 is tried just once before detection moves on to
// the second port, which is named COM2.
TEST(LinkCommands, AnEchoingLineIsGivenUpAfterItsFirstTrial) {
  IsolatedSettings settings;
  MicrSimProcess echo({"--type", "1", "--echo"});
  MicrSimProcess reader({"--type", "2", "--baud", "115200"});
  const auto run = Cli({"detect", "--port", echo.Path(), "--port", reader.Path()});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(Count(run.out, "Trying to detect COM1,"), 1u) << run.out;
  // The detection message must be followed at once by the summary line for COM2, the port that
  // answered.
  EXPECT_NE(run.out.find("MICR detected\nCOM2"), std::string::npos) << run.out;
}

TEST(LinkCommands, ConnectAndSendTellWhatWentWrong) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "6"});
  MicrSimProcess silent({"--type", "1", "--silent"});
  MicrSimProcess flood({"--type", "1", "--noise", "10000"});

  // 38400 is not the simulator's speed, so the communication test fails with exit code 3, and
  // stderr names the detect command.
  const auto wrong_speed = Cli({"connect", "--port", sim.Path(), "--baud", "38400"});
  EXPECT_EQ(wrong_speed.exit_code, 3);
  EXPECT_EQ(wrong_speed.out, "Testing communication.  Please wait...\nCommunication test failed\n");
  EXPECT_NE(wrong_speed.err.find("ovitra-cli detect"), std::string::npos) << "says what to do";

  const auto reads = Cli({"send", "--port", sim.Path(), "SWB"});
  EXPECT_EQ(reads.out, "SWB=00100010<13>\n");
  // An unknown command still gets an answer from the simulator: a single "?" and the closing byte.
  const auto unknown = Cli({"send", "--port", sim.Path(), "ZZ"});
  EXPECT_EQ(unknown.out, "?<13>\n");

  {
    // The line stays open until the block ends, so only the connect inside the block finds the
    // port busy; the later sends use other simulators.
    platform::OpenResult held = platform::OpenSerialLine(sim.Path());  // another program holds the port
    ASSERT_TRUE(held.line);
    const auto busy = Cli({"connect", "--port", sim.Path()});
    EXPECT_EQ(busy.exit_code, 3);
    EXPECT_EQ(busy.out, "Testing communication.  Please wait...\nCommunication test failed.  Can't open serial port " +
                            sim.Path() + ".\n");
  }

  const auto nothing = Cli({"send", "--port", silent.Path(), "VR"});
  EXPECT_EQ(nothing.exit_code, 4) << "nothing came back";
  EXPECT_EQ(nothing.out, "Nothing returned\n");
  EXPECT_NE(nothing.err.find("The reader answered nothing."), std::string::npos) << nothing.err;

  // A flooding simulator still gives exit code 0: send returns what one read took.
  const auto flooded = Cli({"send", "--port", flood.Path(), "VR"});
  EXPECT_EQ(flooded.exit_code, 0);
  // The bound allows at most five printed characters per byte plus one newline: 4095 * 5 + 1 =
  // 20476.
  EXPECT_LE(flooded.out.size(), 4095u * 5 + 1) << "one read of at most 4095 bytes";
  // More than 1000 characters shows the noise really arrived and the read was not empty.
  EXPECT_GT(flooded.out.size(), 1000u);
}

TEST(LinkCommands, BadPortNamesAndOptionValuesAreUsageErrors) {
  IsolatedSettings settings;
  const std::vector<std::vector<std::string>> cases = {
      {"send", "--port", "ttyS0", "VR"}, {"send", "--port", "COM100", "VR"},
      {"send", "--port", "COM5", "VR"},  {"send", "--port", "/dev/no-such-port", "VR"},
      {"connect", "--baud", "1234"},     {"connect", "--parity", "space"},
      {"connect", "--data-bits", "9"},   {"connect", "--stop-bits", "0"},
      {"connect", "--interface", "serial"}, {"send"},
  };
  // Each case is a malformed port name, an option value the CLI does not take, or a send without a
  // command; each must exit with 2 and print the usage text.
  for (const auto& args : cases) {
    const auto run = Cli(args);
    EXPECT_EQ(run.exit_code, 2) << args[1];
    EXPECT_NE(run.err.find("Usage: ovitra-cli"), std::string::npos) << args[1];
  }
}

// The stored baud, data-bit, parity and interface values are all out of range. Connect can pass
// only if they are replaced by defaults that match the simulator's line settings.
TEST(LinkCommands, StoredSettingsOutOfRangeFallBackToTheDefaults) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "1"});  // 9600 baud, 8 data bits, no parity, 1 stop bit
  const auto folder = settings.Folder() + "/Local AppWizard-Generated Applications";
  std::filesystem::create_directories(folder);
  // The temporary stream is flushed and closed at the end of this statement, before the CLI reads
  // the file.
  std::ofstream(folder + "/Ovitra.conf") << "[data]\nBAUD_INDEX=12\nDATA_BITS=9\nPARITY_INDEX=-3\nINTERFACE_TYPE=7\n";
  const auto run = Cli({"connect", "--port", sim.Path()});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
}

}  // namespace
}  // namespace ovitra
