// End to end over a pseudo-terminal: ovitra-cli upload and download against micr-sim, in real time.
#include <gtest/gtest.h>

#include <filesystem>

#include "ovitra/config/switch_encoding.h"
#include "ovitra/document/configuration_document.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

using testing::BuiltProgram;
using testing::IsolatedSettings;
using testing::MicrSimProcess;
using testing::RunProgram;

testing::ProgramRun Cli(std::vector<std::string> args) {
  return RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"), args);
}

// EXPECT is used rather than ASSERT because an ASSERT cannot sit in a function that returns a
// value. On failure the document is returned as it stands.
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

TEST(TransferCommands, ADownloadedConfigurationWithANewBaudRateUploadsBackOnTheSavedSettings) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "6"});
  ASSERT_FALSE(sim.Path().empty());
  const std::string folder = settings.Folder();
  const std::string first = folder + "/first.mic";
  const std::string changed = folder + "/changed.mic";
  const std::string again = folder + "/again.mic";

  // --save keeps this port in the isolated settings, which the later commands use when they are
  // given no --port.
  const auto upload = Cli({"upload", "--port", sim.Path(), "--save", "-o", first});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  EXPECT_NE(upload.out.find(" = "), std::string::npos) << "the configuration is printed as show prints it";

  // As the Configure dialog does: decode, change options, encode; then other values.
  ConfigurationDocument document = Load(first);
  // BeginConfigure, the switch decode and encode, then AcceptConfigure, in that order, as the
  // dialog edits a configuration.
  ReaderConfiguration configuration = BeginConfigure(document);
  SwitchTexts texts = SwitchTextsOf(configuration);
  SwitchOptions options;
  DecodeSwitches(MicrType::PictavoRs232, MicrType::PictavoRs232, texts, options);
  options.host_port.baud = 7;         // 19200
  options.host_port.data_format = 4;  // 7 data bits, 1 stop bit, even parity
  // Flipping the current values changes these options whatever the reader first reported.
  options.track1 = !options.track1;
  options.send_status = !options.send_status;
  EncodeSwitches(MicrType::PictavoRs232, MicrType::PictavoRs232, options, texts);
  StoreSwitchTexts(texts, configuration);
  configuration.FC = "7700";
  configuration.tessel = "007008";
  configuration.settings.SetText(setting::kMicrThreshold, "20");
  configuration.settings.SetText(22, "snip");
  AcceptConfigure(document, configuration);
  testing::ScriptedPrompter prompter;
  ASSERT_TRUE(SaveDocument(changed, document, prompter));

  // Without --port, the link comes from the saved settings. The message checked below shows the
  // new host-port format being reported.
  const auto download = Cli({"download", changed});
  ASSERT_EQ(download.exit_code, 0) << download.err;
  EXPECT_NE(download.err.find("19200 baud, 7 data bits, even parity, 1 stop bit"), std::string::npos) << download.err;

  const auto reupload = Cli({"upload", "-o", again});
  ASSERT_EQ(reupload.exit_code, 0) << reupload.err;
  const ReaderConfiguration back = Load(again).configuration;
  // The switches are compared with the texts the encoding stored in the configuration, not with
  // fixed strings.
  EXPECT_EQ(back.SWA, configuration.SWA);
  EXPECT_EQ(back.SWB, configuration.SWB);
  EXPECT_EQ(back.HW, configuration.HW);
  EXPECT_EQ(back.FC, "7700");
  EXPECT_EQ(back.tessel, "007008");
  EXPECT_EQ(back.settings.Text(setting::kMicrThreshold), "20");
  EXPECT_EQ(back.settings.Text(22), "snip");
}

TEST(TransferCommands, ExitStatusesTellNoReaderFromARefusedDownload) {
  IsolatedSettings settings;
  // A reader that never answers gives exit 3, "no reader". The message must name the detect
  // command and no menu.
  MicrSimProcess silent({"--type", "1", "--silent"});
  const auto none = Cli({"upload", "--port", silent.Path()});
  EXPECT_EQ(none.exit_code, 3);
  // In the command line's words: no window menu to point at.
  EXPECT_NE(none.err.find("Can't communicate with the reader."), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("`ovitra-cli detect`"), std::string::npos) << none.err;
  EXPECT_EQ(none.err.find("menu"), std::string::npos) << none.err;

  // Refusing FC makes the download fail with exit 1, not 3, and the reader is reset.
  MicrSimProcess sim({"--type", "6", "--refuse", "FC"});
  const std::string mic = settings.Folder() + "/type6.mic";
  ASSERT_EQ(Cli({"new", "--type", "6", "-o", mic}).exit_code, 0);
  const auto refused = Cli({"download", mic, "--only-format-tessel", "--port", sim.Path()});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("MICR has been reset to discard any partial download."), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace ovitra
