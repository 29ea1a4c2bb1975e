// End to end on micr-sim --paced, in real time: fast exchange reads the documents the
// default timing reads and writes them back, also from a reader that takes its time to
// answer; and Ctrl+C stops a transfer with a safe ending for the reader.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ovitra/document/configuration_document.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"

namespace ovitra {
namespace {

using testing::BuiltProgram;
using testing::IsolatedSettings;
using testing::MicrSimProcess;
using testing::ProgramRun;
using testing::RunProgram;
using testing::SignalPlan;

ProgramRun Cli(std::vector<std::string> args, const std::vector<SignalPlan>& plans = {}) {
  return RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"), args, plans);
}

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// How the command line reaches a simulated reader of the type.
std::vector<std::string> LinkTo(const std::string& type, const MicrSimProcess& sim) {
  if (type == "4") return {"--interface", "wedge", "--keyboard-device", sim.Path()};
  return {"--port", sim.Path()};
}

class PacedTransfer : public ::testing::TestWithParam<const char*> {};

TEST_P(PacedTransfer, FastUploadsMatchTheDefaultAndAFastDownloadComesBackAlsoFromAThinkingReader) {
  const std::string type = GetParam();
  IsolatedSettings settings;
  const std::string folder = settings.Folder();
  // The default timing takes what has come in at its fixed check, so its reference upload
  // reads a reader that sends each answer whole: a scheduler's pause in the middle of a
  // paced answer must not cut it.
  MicrSimProcess whole({"--type", type});
  const auto standard = Cli(With({"upload", "-o", folder + "/default.mic"}, LinkTo(type, whole)));
  ASSERT_EQ(standard.exit_code, 0) << standard.err;

  MicrSimProcess sim({"--type", type, "--paced"});
  ASSERT_FALSE(sim.Path().empty());
  const auto link = LinkTo(type, sim);
  const auto fast = Cli(With({"upload", "--fast", "-o", folder + "/fast.mic"}, link));
  ASSERT_EQ(fast.exit_code, 0) << fast.err;
  EXPECT_EQ(Contents(folder + "/fast.mic"), Contents(folder + "/default.mic"));
  EXPECT_EQ(fast.out, standard.out);

  MicrSimProcess thinking({"--type", type, "--paced", "--think", "20"});
  ASSERT_FALSE(thinking.Path().empty());
  const auto slow_link = LinkTo(type, thinking);
  const auto slow = Cli(With({"upload", "--fast", "-o", folder + "/thinking.mic"}, slow_link));
  ASSERT_EQ(slow.exit_code, 0) << slow.err;
  EXPECT_EQ(Contents(folder + "/thinking.mic"), Contents(folder + "/default.mic"));

  // A changed configuration goes in fast and comes back out the same.
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  SettingPresence presence;
  MicrType micr_type = MicrType::None;
  std::uint8_t interface_type = 0;
  testing::ScriptedPrompter prompter;
  ASSERT_EQ(LoadDocument(folder + "/default.mic", document, presence, {micr_type, interface_type}, prompter).outcome,
            LoadOutcome::Loaded);
  document.configuration.FC = "7700";
  if (HasHwAndTessel(document.configuration.micr_type)) document.configuration.tessel = "007007007";
  if (IsImage(document.configuration.micr_type)) document.configuration.settings.SetText(setting::kMicrThreshold, "20");
  const std::string changed = folder + "/changed.mic";
  ASSERT_TRUE(SaveDocument(changed, document, prompter));
  const auto download = Cli(With({"download", "--fast", changed}, slow_link));
  ASSERT_EQ(download.exit_code, 0) << download.err;
  const auto back = Cli(With({"upload", "--fast", "-o", folder + "/back.mic"}, slow_link));
  ASSERT_EQ(back.exit_code, 0) << back.err;
  EXPECT_EQ(Contents(folder + "/back.mic"), Contents(changed));
}

INSTANTIATE_TEST_SUITE_P(Types, PacedTransfer, ::testing::Values("1", "4", "6"));

// The simulator's log, read while the program runs.
struct SimLog {
  explicit SimLog(const std::string& folder) : path(folder + "/micr-sim.log") {}
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream text(Contents(path));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }
  std::size_t Commands() const {
    std::size_t count = 0;
    for (const std::string& line : Lines()) count += line.starts_with("micr-sim: got ") ? 1 : 0;
    return count;
  }
  std::string path;
};

TEST(InterruptedTransfer, ADownloadStoppedByCtrlCFinishesTheCommandInFlightThenResetsTheReader) {
  IsolatedSettings settings;
  const std::string folder = settings.Folder();
  const std::string mic = folder + "/type6.mic";
  ASSERT_EQ(Cli({"new", "--type", "6", "-o", mic}).exit_code, 0);
  // The whole download is 99 commands, each some 30 ms on a paced line: the stop comes
  // early, midway, and with more than a second of the download still to go.
  for (const std::size_t after : {std::size_t{4}, std::size_t{25}, std::size_t{50}}) {
    SCOPED_TRACE(after);
    SimLog log(folder);
    MicrSimProcess sim({"--type", "6", "--paced", "--log"}, log.path);
    ASSERT_FALSE(sim.Path().empty());
    const auto run = Cli({"download", mic, "--fast", "--port", sim.Path()},
                         {{SIGINT, [&](const ProgramRun&) { return log.Commands() >= after; }}});
    EXPECT_EQ(run.exit_code, 130) << run.err;
    EXPECT_NE(run.err.find("MICR has been reset to discard any partial download."), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("The reader was reset and keeps the configuration it had saved before"), std::string::npos);
    sim.Stop();
    const std::vector<std::string> lines = log.Lines();
    // The reader may take the first version probe with the reset in one read.
    const auto reset = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with("micr-sim: got <13><29>RS<13>");
    });
    ASSERT_NE(reset, lines.end()) << Contents(log.path) << run.err;
    ASSERT_GE(reset - lines.begin(), static_cast<long>(after));
    // The command in flight got its whole answer before the reset went out.
    EXPECT_TRUE((reset - 1)->starts_with("micr-sim: sent ")) << *(reset - 1);
    // After it only the probes for the reader's version, until it answers.
    for (auto line = reset + 1; line != lines.end(); ++line) {
      EXPECT_TRUE(*line == "micr-sim: got <13><29>VR<13>" || line->starts_with("micr-sim: sent VERSION")) << *line;
    }
    for (const std::string& line : lines) EXPECT_EQ(line.find("<29>SA<13>"), std::string::npos) << "never saved";
  }
}

TEST(InterruptedTransfer, AnUploadStoppedByCtrlCWritesNoDocumentAndASecondCtrlCStopsAtOnce) {
  IsolatedSettings settings;
  const std::string folder = settings.Folder();
  SimLog log(folder);
  MicrSimProcess sim({"--type", "6", "--paced", "--log"}, log.path);  // some 60 commands, 30 ms each
  const std::string output = folder + "/interrupted.mic";
  const auto run = Cli({"upload", "--fast", "--port", sim.Path(), "-o", output},
                       {{SIGINT, [&](const ProgramRun&) { return log.Commands() >= 10; }}});
  EXPECT_EQ(run.exit_code, 130) << run.err;
  EXPECT_NE(run.err.find("interrupted. The reader was only read and is unchanged"), std::string::npos) << run.err;
  EXPECT_FALSE(std::filesystem::exists(output));

  // A reader that never answers keeps the first command in flight for seconds.
  MicrSimProcess silent({"--type", "6", "--silent"});
  const auto twice =
      Cli({"upload", "--port", silent.Path(), "-o", output},
          {{SIGINT, [](const ProgramRun& so_far) { return so_far.err.find("Uploading") != std::string::npos; }},
           {SIGINT, [](const ProgramRun& so_far) { return so_far.err.find("stopping after") != std::string::npos; }}});
  EXPECT_EQ(twice.exit_code, 130);
  EXPECT_NE(twice.err.find("interrupted twice: stopping at once"), std::string::npos) << twice.err;
  EXPECT_FALSE(std::filesystem::exists(output));
}

}  // namespace
}  // namespace ovitra
