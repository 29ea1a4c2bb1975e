// --version and --help of every installed program: the answers that packaging (the man
// pages are made from them) and command-line users rely on.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "project_version.h"
#include "tests/support/program_run.h"

namespace {

using ovitra::testing::BuiltProgram;
using ovitra::testing::ProgramRun;
using ovitra::testing::RunProgram;

// One installed program, given by its build-tree path for BuiltProgram, with the text its help
// output must begin with.
struct Program {
  std::string name;
  std::string path;  // in the build tree
  std::string help_starts;
};

// The window program is checked only when it is built, as OVITRA_HAS_WINDOW_PROGRAM shows.
std::vector<Program> Programs() {
  std::vector<Program> programs = {
      {"ovitra-cli", "ovitra/cli/ovitra-cli", "Usage: ovitra-cli "},
      {"micr-sim", "tools/micr-sim/micr-sim", "Usage: micr-sim "},
      {"dravik-cli", "dravik/cli/dravik-cli", "usage: dravik-cli "},
  };
#ifdef OVITRA_HAS_WINDOW_PROGRAM
  programs.push_back({"ovitra", "ovitra/app/ovitra", "Usage: ovitra "});
#endif
  return programs;
}

TEST(ProgramOptions, VersionIsTheProgramNameAndTheProjectVersionAlone) {
  for (const Program& program : Programs()) {
    const ProgramRun run = RunProgram(BuiltProgram(program.path), {"--version"});
    EXPECT_EQ(run.exit_code, 0) << program.name << ": " << run.err;
    // The output is exactly name, space, project version and newline, with nothing else and
    // nothing on standard error.
    EXPECT_EQ(run.out, program.name + " " + OVITRA_PROJECT_VERSION + "\n") << program.name;
    EXPECT_EQ(run.err, "") << program.name;
  }
}

TEST(ProgramOptions, HelpGoesToStandardOutputAndEndsTheProgram) {
  for (const Program& program : Programs()) {
    for (const char* option : {"--help", "-h"}) {
      const ProgramRun run = RunProgram(BuiltProgram(program.path), {option});
      EXPECT_EQ(run.exit_code, 0) << program.name << " " << option << ": " << run.err;
      // Both spellings must exit 0, write help to standard output only and mention --version.
      EXPECT_TRUE(run.out.starts_with(program.help_starts)) << program.name << " " << option << ": " << run.out;
      EXPECT_NE(run.out.find("--version"), std::string::npos) << program.name << " does not mention --version";
      EXPECT_EQ(run.err, "") << program.name << " " << option;
    }
  }
}

#ifdef OVITRA_HAS_WINDOW_PROGRAM
// The window program answers without a display, and never takes the option for a document.
TEST(ProgramOptions, WindowProgramAnswersWithoutADisplay) {
  // With no display variables set, the program must still answer without failing or writing to
  // standard error.
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"DEBUG", "--help"}, {"--version"}}) {
    const ProgramRun run = RunProgram(BuiltProgram("ovitra/app/ovitra"), args);
    EXPECT_EQ(run.exit_code, 0) << args.back() << ": " << run.err;
    EXPECT_EQ(run.err, "") << args.back();
  }
}
#endif

TEST(ProgramOptions, MicrSimNamesAnUnknownOptionAsUnknown) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Covers an unknown option after a valid one, an unknown option with a value, an unknown short
  // option, a stray argument and a missing value.
  const Case cases[] = {
      {{"--type", "1", "--colour"}, "micr-sim: unknown option --colour\n"},
      {{"--colour", "red"}, "micr-sim: unknown option --colour\n"},
      {{"-v"}, "micr-sim: unknown option -v\n"},
      {{"--type", "1", "extra"}, "micr-sim: unexpected argument extra\n"},
      {{"--type"}, "micr-sim: option --type needs a value\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(BuiltProgram("tools/micr-sim/micr-sim"), c.args);
    // Each mistake exits 2, puts its message first on standard error followed by the usage text,
    // and writes nothing to standard output.
    EXPECT_EQ(run.exit_code, 2) << c.message;
    EXPECT_TRUE(run.err.starts_with(c.message)) << run.err;
    EXPECT_NE(run.err.find("Usage: micr-sim"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
