// End to end against micr-sim: options set on a document reach the reader, many readers
// at once, apply, the traffic log, and the Ansible example, in real time.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "ovitra/document/json.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/program_run.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;
using testing::BuiltProgram;
using testing::IsolatedSettings;
using testing::MicrSimProcess;
using testing::ProgramRun;
using testing::RunProgram;

// Runs the built ovitra-cli as a separate process and returns its exit code and both output
// streams.
ProgramRun Cli(const std::vector<std::string>& args) {
  return RunProgram(BuiltProgram("ovitra/cli/ovitra-cli"), args);
}

// Records a test failure showing the parse position and the text. On failure it returns an empty
// object, so the caller still gets an object to search.
json::Value Json(const std::string& text) {
  json::ParseError error;
  auto value = json::Parse(text, error);
  EXPECT_TRUE(value) << error.message << " at " << error.line << ":" << error.column << "\n" << text;
  return value.value_or(json::Value::MakeObject());
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Gives "(missing)" when the key is absent or its value is not a string, so a failed expectation
// shows that text instead of an empty string.
std::string Value(const json::Value& object, std::string_view key) {
  const json::Value* value = object.Find(key);
  return value != nullptr && value->IsString() ? value->AsString() : std::string("(missing)");
}

// A type 1 document with three options changed from the defaults, by `set`.
std::string ChangedDocument(const std::string& folder, std::vector<std::string> changes) {
  // Always the same file name in the folder, so a test builds one such document. The changes are
  // name=value words passed after "set <path>".
  const std::string path = folder + "/changed.mic";
  EXPECT_EQ(Cli({"new", "--type", "1", "-o", path}).exit_code, 0);
  changes.insert(changes.begin(), {"set", path});
  const ProgramRun set = Cli(changes);
  EXPECT_EQ(set.exit_code, 0) << set.err;
  return path;
}

TEST(FleetCommands, OptionsSetOnADocumentAreWhatTheReaderHoldsAfterADownload) {
  IsolatedSettings settings;
  // A simulated reader of type 1; an empty Path means it failed to start, which the assert stops
  // at.
  MicrSimProcess sim({"--type", "1"});
  ASSERT_FALSE(sim.Path().empty());
  const std::string mic = ChangedDocument(settings.Folder(), {"baud=19200", "track-1=on", "send-status=on"});

  const ProgramRun download = Cli({"download", mic, "--port", sim.Path()});
  ASSERT_EQ(download.exit_code, 0) << download.err;

  // The line settings followed the reader to 19200 baud.
  const ProgramRun upload = Cli({"upload", "--json"});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  const json::Value report = Json(upload.out);
  EXPECT_EQ(Value(report, "kind"), "upload");
  const json::Value* options = report.Find("options");
  ASSERT_NE(options, nullptr) << upload.out;
  EXPECT_EQ(Value(*options, "baud"), "19200");
  EXPECT_EQ(Value(*options, "track-1"), "on");
  EXPECT_EQ(Value(*options, "send-status"), "on");

  const ProgramRun diff = Cli({"diff", mic, "--port", sim.Path()});
  // Exit code 0 with no output means the reader holds every option the document sets.
  EXPECT_EQ(diff.exit_code, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "");
}

TEST(FleetCommands, OneDownloadConfiguresFourReadersAndNamesTheOneThatIsSilent) {
  IsolatedSettings settings;
  std::vector<std::unique_ptr<MicrSimProcess>> sims;
  for (int i = 0; i < 4; ++i) {
    std::vector<std::string> options = {"--type", "1"};
    // The third reader, at index 2, never answers.
    if (i == 2) options.push_back("--silent");
    sims.push_back(std::make_unique<MicrSimProcess>(options));
    ASSERT_FALSE(sims.back()->Path().empty());
  }
  const std::string mic = ChangedDocument(settings.Folder(), {"track-2=on", "cmc-7=on"});

  std::vector<std::string> args = {"download", mic, "--json"};
  for (const auto& sim : sims) args.insert(args.end(), {"--port", sim->Path()});
  const ProgramRun run = Cli(args);
  EXPECT_EQ(run.exit_code, 1) << run.err;
  const json::Value report = Json(run.out);
  // One failed reader is enough to make the whole run exit with 1.
  EXPECT_EQ(report.Find("failed")->AsNumber(), 1);
  const auto& readers = report.Find("readers")->AsArray();
  ASSERT_EQ(readers.size(), 4u);
  for (std::size_t i = 0; i < readers.size(); ++i) {
    SCOPED_TRACE(i);
    // Readers are reported in the order their --port options were given.
    EXPECT_EQ(Value(readers[i], "port"), sims[i]->Path());
    EXPECT_EQ(readers[i].Find("ok")->AsBool(), i != 2) << run.err;
    // The silent reader reports exit status 3, the code connect uses below for a port it cannot
    // use.
    EXPECT_EQ(readers[i].Find("exit_status")->AsNumber(), i == 2 ? 3 : 0);
  }

  // The summary table names the silent reader.
  args.erase(args.begin() + 2);
  const ProgramRun table = Cli(args);
  EXPECT_EQ(table.exit_code, 1);
  std::istringstream lines(table.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("PORT")) << table.out;
  for (std::size_t i = 0; i < sims.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << table.out;
    EXPECT_TRUE(line.starts_with(sims[i]->Path())) << line;
    EXPECT_NE(line.find(i == 2 ? "no reader" : "ok"), std::string::npos) << line;
  }
  EXPECT_NE(table.err.find("1 of 4 readers failed"), std::string::npos) << table.err;

  // The three that answered hold the document's options.
  for (std::size_t i : {0u, 1u, 3u}) {
    const ProgramRun diff = Cli({"diff", mic, "--port", sims[i]->Path()});
    EXPECT_EQ(diff.exit_code, 0) << diff.out << diff.err;
  }
}

TEST(FleetCommands, ApplyDownloadsOnlyWhenTheReaderDiffers) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "1"});
  ASSERT_FALSE(sim.Path().empty());
  const std::string mic = ChangedDocument(settings.Folder(), {"track-3=on", "data-header=on"});

  const ProgramRun first = Cli({"apply", mic, "--port", sim.Path()});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  // The first apply changes the reader and lists each option it moved, such as track-3 going from
  // off to on.
  EXPECT_TRUE(first.out.starts_with("changed\n")) << first.out;
  EXPECT_NE(first.out.find("track-3: off -> on"), std::string::npos) << first.out;

  const ProgramRun second = Cli({"apply", mic, "--port", sim.Path(), "--json"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const json::Value report = Json(second.out);
  // Nothing differs on the second run, so it downloads nothing and reports no changes.
  EXPECT_FALSE(report.Find("changed")->AsBool()) << second.out;
  EXPECT_TRUE(report.Find("differences")->AsArray().empty());
}

TEST(FleetCommands, AnInterruptEndsEveryReaderAndTheSummarySaysSo) {
  IsolatedSettings settings;
  // Readers that never answer keep the download waiting until the interrupt comes.
  MicrSimProcess first({"--type", "1", "--silent"});
  MicrSimProcess second({"--type", "1", "--silent"});
  const std::string mic = ChangedDocument(settings.Folder(), {"track-1=on"});
  // timeout sends SIGINT after one second, and --preserve-status makes the run's exit code the
  // CLI's own instead of timeout's.
  const ProgramRun run = RunProgram("/usr/bin/timeout", {"--preserve-status", "-s", "INT", "1", BuiltProgram("ovitra/cli/ovitra-cli"),
                                                         "download", mic, "--json", "--port", first.Path(), "--port",
                                                         second.Path()});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  const json::Value report = Json(run.out);
  EXPECT_TRUE(report.Find("interrupted")->AsBool()) << run.out;
  EXPECT_EQ(report.Find("failed")->AsNumber(), 2);
  // Neither silent reader got an answer, so both end as failed and none is ok.
  for (const json::Value& reader : report.Find("readers")->AsArray()) EXPECT_FALSE(reader.Find("ok")->AsBool());
}

TEST(FleetCommands, TheTrafficLogHoldsEveryCommandOfAnUploadWithThePasswordsMasked) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "6"});
  ASSERT_FALSE(sim.Path().empty());
  const std::string folder = settings.Folder();
  const std::string mic = folder + "/six.mic";
  ASSERT_EQ(Cli({"new", "--type", "6", "-o", mic}).exit_code, 0);
  // Two passwords that must never appear in either traffic log.
  ASSERT_EQ(Cli({"set", mic, "ftp-password-fixed=hunter2", "user-password=swordfish"}).exit_code, 0);
  // The set-up download reads each reply as it arrives: a fraction of the time in which a busy
  // machine could keep micr-sim from answering within the fixed pauses.
  const ProgramRun download =
      Cli({"download", mic, "--port", sim.Path(), "--fast", "--trace", folder + "/download.log"});
  ASSERT_EQ(download.exit_code, 0) << download.err;

  const ProgramRun upload = Cli({"upload", "--port", sim.Path(), "--trace", folder + "/upload.log"});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  for (const std::string log : {"/download.log", "/upload.log"}) {
    SCOPED_TRACE(log);
    const std::string trace = Read(folder + log);
    // None of these four strings may appear in either log.
    for (const std::string secret : {"hunter2", "swordfish", "68 75 6e 74 65 72 32", "73 77 6f 72 64"}) {
      EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
    }
  }
  const std::string trace = Read(folder + "/upload.log");
  // 10 named commands plus PR0 to PR36, so 47 commands in all. Each must appear in the log's text
  // column, framed by the control bytes shown as <13><29> before it and <13> after it.
  std::vector<std::string> commands = {"VR", "SWA", "SWB", "SWC", "SWD", "SWE", "SWF", "SWI", "HW", "FC"};
  for (int n = 0; n <= 36; ++n) commands.push_back("PR" + std::to_string(n));
  for (const std::string& command : commands) {
    EXPECT_NE(trace.find(" > 0d 1d "), std::string::npos);
    EXPECT_NE(trace.find("|<13><29>" + command + "<13>|"), std::string::npos) << command << "\n" << trace;
  }
  // The reply to a password's command is masked after its "=", and is there.
  EXPECT_NE(trace.find("PR10=*******<13>|"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" < "), std::string::npos);
}

TEST(FleetCommands, TheTrafficLogOfAWedgeReaderHoldsItsCommandsAndWhatItTyped) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "4"});  // its line stands for the wedge's command device
  ASSERT_FALSE(sim.Path().empty());
  const std::string log = settings.Folder() + "/wedge.log";
  const ProgramRun upload =
      Cli({"upload", "--interface", "wedge", "--keyboard-device", sim.Path(), "--trace", log});
  ASSERT_EQ(upload.exit_code, 0) << upload.err;
  const std::string trace = Read(log);
  EXPECT_NE(trace.find("# open the keyboard-wedge device"), std::string::npos) << trace;
  // The hex column and the text column describe the same bytes: 0d is <13>, 1d is <29>, and the
  // other bytes are written as the letters SWA.
  EXPECT_NE(trace.find(" > 0d 1d 53 57 41 0d |<13><29>SWA<13>|"), std::string::npos) << trace;
  EXPECT_NE(trace.find(" < 53 57 41 3d"), std::string::npos) << trace;
}

TEST(FleetCommands, APortHeldByAnotherProgramIsSaidToBe) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "1"});
  ASSERT_FALSE(sim.Path().empty());
  // O_NOCTTY keeps the pty from becoming this process's controlling terminal, and O_NONBLOCK keeps
  // the open from waiting.
  const int fd = open(sim.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(fd, 0);
  // An exclusive lock that does not wait, so the CLI finds the port locked during its run.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const ProgramRun run = Cli({"connect", "--port", sim.Path()});
  // Closed only after the run, because closing releases the lock.
  close(fd);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find(sim.Path() + " is held by another program"), std::string::npos) << run.err;
}

// The keys of a JSON object and of the objects inside it; the option and setting names
// under "options" and "settings" are the option table's, listed by `options`.
void CollectKeys(const json::Value& value, std::set<std::string>& keys) {
  // Array items are searched for keys, but arrays have no keys of their own.
  if (value.IsArray()) {
    for (const json::Value& item : value.AsArray()) CollectKeys(item, keys);
    return;
  }
  if (!value.IsObject()) return;
  for (const auto& [key, inner] : value.AsObject()) {
    keys.insert(key);
    // The key itself is kept, but nothing under it is searched, since the names there are option,
    // setting or register names and not keys of the output format.
    if (key == "options" && inner.IsObject()) continue;
    if (key == "settings") continue;
    if (key == "registers") continue;  // the register names
    CollectKeys(inner, keys);
  }
}

TEST(FleetCommands, EveryJsonOutputParsesAndItsKeysAreInTheReadme) {
  IsolatedSettings settings;
  // At the second speed detect tries, which it saves for the commands after it, and which
  // the document keeps.
  MicrSimProcess sim({"--type", "1", "--baud", "57600"});
  MicrSimProcess other({"--type", "1", "--baud", "57600"});
  ASSERT_FALSE(sim.Path().empty());
  ASSERT_FALSE(other.Path().empty());
  const std::string folder = settings.Folder();
  const std::string six = folder + "/six.mic";
  ASSERT_EQ(Cli({"new", "--type", "6", "-o", six}).exit_code, 0);
  const std::string mic = ChangedDocument(folder, {"baud=57600", "track-2=on"});
  const std::vector<std::vector<std::string>> commands = {
      {"show", six, "--json"},
      {"options", six, "--json"},
      {"export", six},
      {"diff", six, six, "--json"},
      {"ports", "--json"},
      {"detect", "--port", sim.Path(), "--json", "--save"},
      {"connect", "--json"},
      {"send", "--json", "VR"},
      {"upload", "--json"},
      {"download", mic, "--json"},
      {"apply", mic, "--json"},
      {"apply", mic, "--port", sim.Path(), "--port", other.Path(), "--json"},
  };
  std::set<std::string> keys;
  for (const auto& args : commands) {
    SCOPED_TRACE(args.front());
    const ProgramRun run = Cli(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const json::Value value = Json(run.out);
    ASSERT_TRUE(value.IsObject()) << run.out;
    EXPECT_EQ(value.Find("schema_version")->AsNumber(), 1);
    // Each command reports its own name as kind, except export, which reports "configuration".
    EXPECT_EQ(Value(value, "kind"), args.front() == "export" ? "configuration" : args.front());
    CollectKeys(value, keys);
  }
  const std::string readme = Read(std::string(OVITRA_SOURCE_DIR) + "/README.md");
  // Only the part from the JSON heading on is searched; if the heading is missing, find gives npos
  // and substr throws std::out_of_range.
  const std::string section = readme.substr(readme.find("#### JSON output"));
  // Every key collected from every command must appear inside backquotes in that part of the
  // README.
  for (const std::string& key : keys) EXPECT_NE(section.find("`" + key + "`"), std::string::npos) << key;
}

TEST(FleetCommands, TheAnsibleExampleAppliesADocumentAndReportsChangesOnce) {
  IsolatedSettings settings;
  MicrSimProcess sim({"--type", "1"});
  ASSERT_FALSE(sim.Path().empty());
  const std::string folder = settings.Folder();
  const std::string mic = ChangedDocument(folder, {"track-1=on", "y-option=on"});
  const std::string playbook = std::string(OVITRA_SOURCE_DIR) + "/examples/ansible/apply-readers.yml";
  using json::Quote;
  // json::Quote escapes each path, so the extra variables stay valid JSON whatever the temp
  // folder's name. XDG_CONFIG_HOME points the playbook's CLI at the isolated settings folder.
  const std::string vars = "{\"reader_hosts\": \"localhost\", \"document\": " + Quote(mic) +
                           ", \"reader_ports\": [" + Quote(sim.Path()) + "], \"ovitra_cli\": " +
                           Quote(BuiltProgram("ovitra/cli/ovitra-cli")) +
                           ", \"ovitra_environment\": {\"XDG_CONFIG_HOME\": " + Quote(folder) + "}}";
  // env sets the two Ansible variables for this run only: temp files go inside the test folder,
  // and colour is off so the plain strings below can match. The trailing comma makes "localhost,"
  // a host list instead of an inventory file name.
  const std::vector<std::string> args = {"ANSIBLE_LOCAL_TEMP=" + folder + "/ansible",
                                         "ANSIBLE_NOCOLOR=1",
                                         "/usr/bin/ansible-playbook",
                                         "-i",
                                         "localhost,",
                                         "-c",
                                         "local",
                                         "-e",
                                         vars,
                                         playbook};
  const ProgramRun first = RunProgram("/usr/bin/env", args);
  ASSERT_EQ(first.exit_code, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("changed: [localhost] => (item=" + sim.Path() + ")"), std::string::npos) << first.out;
  // Run a second time, the reader already matches the document, so the task reports ok and the
  // summary counts no changes.
  const ProgramRun second = RunProgram("/usr/bin/env", args);
  ASSERT_EQ(second.exit_code, 0) << second.out << second.err;
  EXPECT_NE(second.out.find("ok: [localhost] => (item=" + sim.Path() + ")"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("changed=0"), std::string::npos) << second.out;
}

}  // namespace
}  // namespace ovitra
