// ovitra-cli new and show, run as the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;
using ovitra::testing::ProgramRun;

class OvitraCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ovitra-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Runs the built ovitra-cli as a separate process and returns its exit code and both output
  // streams.
  static ProgramRun Cli(const std::vector<std::string>& args) {
    return ovitra::testing::RunProgram(ovitra::testing::BuiltProgram("ovitra/cli/ovitra-cli"), args);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(OvitraCli, NewDocumentOfEachTypeShowsItsDefaults) {
  // Each case gives the type, the first line, line index 5 (the line after SWC), and the line
  // count as text, so that it can be compared with std::to_string of the size.
  const std::tuple<std::string, std::string, std::string, std::string> cases[] = {
      // type, first line, line after SWC, line count
      {"0", "MICR Type = None", "HW = ", "8"},
      {"2", "MICR Type = Zorrel RS232", "HW = ", "8"},
      {"4", "MICR Type = Vantor Wedge", "HW = 00000000", "8"},
      {"6", "MICR Type = Pictavo RS232", "SWD = 00100000", "46"},
  };
  for (const auto& [type, first, after_swc, count] : cases) {
    SCOPED_TRACE(type);
    const std::string path = File("type" + type + ".mic");
    // A successful new writes nothing to stderr.
    const ProgramRun created = Cli({"new", "--type", type, "-o", path});
    ASSERT_EQ(created.exit_code, 0) << created.err;
    EXPECT_EQ(created.err, "");
    const ProgramRun shown = Cli({"show", path});
    ASSERT_EQ(shown.exit_code, 0) << shown.err;
    std::vector<std::string> lines;
    std::istringstream text(shown.out);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // The line count is checked first, so that the fixed indexes below and lines.back() are only
    // read when there are enough lines.
    ASSERT_EQ(std::to_string(lines.size()), count) << shown.out;
    EXPECT_EQ(lines[0], first);
    EXPECT_EQ(lines[1], "Download Option = All");
    EXPECT_EQ(lines[5], after_swc);
    EXPECT_EQ(lines.back(), "Tessel String = ");
  }
}

// Every usage error exits with 2, prints "ovitra-cli <command>: ", the problem and that command's
// usage on stderr, and prints nothing on stdout.
TEST_F(OvitraCli, UsageErrorsSayWhatIsWrongAndShowTheUsage) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"new", "-o", File("a.mic")}, "the MICR type is missing"},
      {{"new", "--type", "8", "-o", File("a.mic")}, "not a number from 0 to 7"},
      {{"new", "--type", "six", "-o", File("a.mic")}, "not a number from 0 to 7"},
      {{"new", "--type", "6"}, "the output file is missing"},
      {{"new", "--type", "6", "-o"}, "needs a value"},
      {{"new", "--type", "6", "-o", File("a.mic"), "extra"}, "unexpected argument \"extra\""},
      {{"new", "--colour", "red"}, "unknown option --colour"},
      {{"show"}, "the document to show is missing"},
      {{"show", File("a.mic"), File("b.mic")}, "only one document"},
  };
  for (const auto& [words, problem] : cases) {
    SCOPED_TRACE(words.front() + " " + problem);
    const ProgramRun run = Cli(words);
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_NE(run.err.find("ovitra-cli " + words.front() + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage: ovitra-cli " + words.front()), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  // Every case names a.mic, and none of them may create it.
  EXPECT_FALSE(fs::exists(File("a.mic")));
}

// Exit code 1 marks a document that cannot be read or written, as opposed to the 2 used for usage
// errors.
TEST_F(OvitraCli, DocumentsThatCannotBeShownOrSavedFail) {
  // \x05 matches the five letters of "Other", and \x0f the fifteen of "Ovitra Document". short.mic
  // has the right name but ends one byte later, which the "in the middle of the version" case
  // expects.
  std::ofstream(File("other.mic"), std::ios::binary) << '\x05' << "Other" << std::string(4, '\x01');
  std::ofstream(File("short.mic"), std::ios::binary) << '\x0f' << "Ovitra Document" << '\x08';
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"show", File("missing.mic")}, "Cannot open \"" + File("missing.mic") + "\""},
      {{"show", File("other.mic")}, "Warning!  This document is not a Ovitra document."},
      {{"show", File("short.mic")}, "in the middle of the version"},
      {{"new", "--type", "1", "-o", File("no/such/folder.mic")}, "Cannot save \"" + File("no/such/folder.mic") + "\""},
  };
  for (const auto& [words, message] : cases) {
    SCOPED_TRACE(message);
    const ProgramRun run = Cli(words);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
