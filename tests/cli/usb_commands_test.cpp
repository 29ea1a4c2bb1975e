// End to end over USB: ovitra-cli with the card reader library running the simulated
// USB check reader, whose answers it reads from the reader's keyboard (a FIFO of
// input_event records).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ovitra/document/configuration_document.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

using ::testing::HasSubstr;
using testing::BuiltProgram;
using testing::IsolatedSettings;
using testing::RunProgram;

// The library in each ovitra-cli run puts the check reader on its simulated bus; the
// reader keeps its keyboard and memory in the settings folder, so it outlives each run.
class UsbCommands : public ::testing::Test {
 protected:
  UsbCommands() {
    setenv("DRAVIK_SIMULATOR", "check", 1);
    setenv("DRAVIK_SIMULATOR_DIR", settings.Folder().c_str(), 1);
  }
  ~UsbCommands() override {
    unsetenv("DRAVIK_SIMULATOR");
    unsetenv("DRAVIK_SIMULATOR_DIR");
  }

  // One command with the USB link options.
  testing::ProgramRun Cli(const std::string& command, const std::vector<std::string>& args = {}) const {
    std::vector<std::string> all{command, "--interface", "usb", "--usb-keyboard", Keyboard()};
    all.insert(all.end(), args.begin(), args.end());
    return RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"), all);
  }
  std::string Keyboard() const { return settings.Folder() + "/check-keyboard"; }
  std::string File(const std::string& name) const { return settings.Folder() + "/" + name; }

  IsolatedSettings settings;
};

ConfigurationDocument Load(const std::string& path) {
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  SettingPresence presence;
  MicrType type = MicrType::None;
  std::uint8_t interface_type = 0;
  testing::ScriptedPrompter prompter;
  EXPECT_EQ(LoadDocument(path, document, presence, {type, interface_type}, prompter).outcome, LoadOutcome::Loaded);
  return document;
}

TEST_F(UsbCommands, UploadDownloadAndUploadAgainGiveBackWhatWasDownloaded) {
  const auto connect = Cli("connect");
  ASSERT_EQ(connect.exit_code, 0) << connect.err;
  EXPECT_THAT(connect.out, HasSubstr("Communication test passed"));

  const auto upload = Cli("upload", {"-o", File("first.mic")});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  EXPECT_THAT(upload.out, HasSubstr("MICR Type = USBKB WEDGE"));

  ConfigurationDocument document = Load(File("first.mic"));
  ReaderConfiguration configuration = BeginConfigure(document);
  configuration.tessel = "007008007008";  // twelve characters: two USB packets
  configuration.FC = "7700";
  configuration.SWB = "00100011";
  AcceptConfigure(document, configuration);
  testing::ScriptedPrompter prompter;
  ASSERT_TRUE(SaveDocument(File("changed.mic"), document, prompter));

  const auto download = Cli("download", {File("changed.mic")});
  ASSERT_EQ(download.exit_code, 0) << download.err;

  const auto again = Cli("upload", {"-o", File("again.mic")});
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const ReaderConfiguration back = Load(File("again.mic")).configuration;
  EXPECT_EQ(back.tessel, "007008007008");
  EXPECT_EQ(back.FC, "7700");
  EXPECT_EQ(back.SWB, "00100011");
  EXPECT_EQ(back.SWA, configuration.SWA);

  const auto send = Cli("send", {"FC"});
  ASSERT_EQ(send.exit_code, 0) << send.err;
  EXPECT_EQ(send.out, "FC=7700<13>\n");
}

TEST_F(UsbCommands, TheTrafficLogHoldsTheCommandsSentAndTheAnswersTyped) {
  const auto upload = Cli("upload", {"--trace", File("usb.log")});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  std::ifstream in(File("usb.log"));
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Each command as the bytes its hex text stands for, each answer as typed.
  for (const std::string command : {"SWA", "SWB", "SWC", "HW", "FC"}) {
    EXPECT_THAT(trace, HasSubstr("|<7>" + command + "<13>|")) << command;
  }
  EXPECT_THAT(trace, HasSubstr(" < "));
}

TEST_F(UsbCommands, AKeyboardDeviceThatCannotBeReadIsNamedWithTheFix) {
  const auto run = RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"),
                              {"upload", "--interface", "usb", "--usb-keyboard", File("no-such-keyboard")});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_THAT(run.err, HasSubstr(File("no-such-keyboard")));
  EXPECT_THAT(run.err, HasSubstr("plugged in"));
}

TEST_F(UsbCommands, WithoutAReaderConnectSaysTheUsbPortCannotBeOpened) {
  setenv("DRAVIK_SIMULATOR", " ", 1);  // a simulated bus with no reader on it
  const auto run = Cli("connect");
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_THAT(run.out, HasSubstr("Cannot open USB Port."));
}

}  // namespace
}  // namespace ovitra
