// ovitra-cli tessel, run as the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace ovitra {
namespace {

using testing::ProgramRun;

ProgramRun Cli(const std::vector<std::string>& args) {
  return testing::RunProgram(testing::BuiltProgram("ovitra/cli/ovitra-cli"), args);
}

// The exact text the program prints for a two-byte tessel, kept letter for letter. The size action
// and both --max refusals share it.
constexpr const char* kSizeMessageOfTwo =
    "Current tessel size is 2 bytes\n\nMaximum size allowed in Vantor MICR is 118 bytes\nMaximun size allowed in MICR "
    "Kestiv is 118 bytes\n";

class TesselCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random seed and the test's name give each test its own folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("tessel_command_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(TesselCommandTest, ScanPrintsTheScanTheSizeAndThePieces) {
  // The two arguments are scanned as one tessel with the space dropped: 12 digits, four
  // three-digit bytes. An error position of -1 means no error was found.
  const ProgramRun run = Cli({"tessel", "scan", "005 016", "003013"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "error position = -1\nchunk length = 12\nsize = 4 bytes\npiece 1 = 005016003013\n");
  EXPECT_EQ(run.err, "");

  std::string long_tessel;
  // 33 copies of "005016" make 198 digits, i.e. 66 bytes. They split into pieces of 96 digits: 96
  // + 96 + 6.
  for (int i = 0; i < 33; ++i) long_tessel += "005016";
  const ProgramRun pieces = Cli({"tessel", "scan", long_tessel});
  EXPECT_EQ(pieces.exit_code, 0) << pieces.err;
  EXPECT_EQ(pieces.out,
            "error position = -1\nchunk length = 96\nsize = 66 bytes\npiece 1 = " + long_tessel.substr(0, 96) +
                "\npiece 2 = " + long_tessel.substr(96, 96) + "\npiece 3 = 005016\n");
}

TEST_F(TesselCommandTest, ScanFailsWithTheEditorsMessages) {
  // The byte 256 does not fit. The output gives error position 3 while the message names byte 2,
  // both for the same input.
  const ProgramRun syntax = Cli({"tessel", "scan", "005256"});
  EXPECT_EQ(syntax.exit_code, 1);
  EXPECT_EQ(syntax.out, "error position = 3\nchunk length = 0\n");
  EXPECT_EQ(syntax.err, "Bad format syntax in byte 2\n");

  // --max 0 lets no byte fit, so even a two-byte tessel is refused, followed by the size message.
  const ProgramRun too_big = Cli({"tessel", "scan", "--max", "0", "005016"});
  EXPECT_EQ(too_big.exit_code, 1);
  EXPECT_EQ(too_big.err, std::string("Compliled format is too big to fit in MICR\n") + kSizeMessageOfTwo);
}

TEST_F(TesselCommandTest, SizeAndSpace) {
  // Seven digits count as two bytes; the leftover digit adds no byte.
  const ProgramRun size = Cli({"tessel", "size", "005 0160"});
  EXPECT_EQ(size.exit_code, 0);
  EXPECT_EQ(size.out, kSizeMessageOfTwo);

  // Regroups the digits into three-digit bytes separated by single spaces.
  const ProgramRun space = Cli({"tessel", "space", "005016003013"});
  EXPECT_EQ(space.exit_code, 0);
  EXPECT_EQ(space.out, "005 016 003 013\n");
}

TEST_F(TesselCommandTest, CompilePrintsTheTesselString) {
  // A "field N" line starts each field, and its "key = value" lines follow. Field 2 sets only its
  // type.
  const std::string file = Write("amount.txt",
                                 "field 1\ntype = Amount\nprefix = 36\nremove leading zeros = yes\nfill = yes\n"
                                 "fill length = 10\nfill character = 48\nfill direction = Right\nsuffix = 13\n"
                                 "field 2\ntype = Routing\n");
  const ProgramRun run = Cli({"tessel", "compile", file});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "003036002009020017010048007003013005016\n");
}

TEST_F(TesselCommandTest, CompileReportsDesignErrorsAndRefusals) {
  // A prefix of 200 is outside 1 to 127, so compiling stops at field 2 and nothing reaches
  // standard output.
  const std::string prefix = Write("prefix.txt", "field 1\ntype = Routing\nfield 2\ntype = Amount\nprefix = 200\n");
  const ProgramRun design_error = Cli({"tessel", "compile", prefix});
  EXPECT_EQ(design_error.exit_code, 1);
  EXPECT_EQ(design_error.out, "");
  EXPECT_EQ(design_error.err, "ovitra-cli tessel: " + prefix +
                                  ": field 2, Prefix:\nPrefix should be a decimal valued represenation of an ASCII "
                                  "character.\nIts value should be in the range 1 to 127.\n");

  const std::string routing = Write("routing.txt", "field 1\ntype = Routing\n");
  // --max is accepted in the --max=VALUE form as well.
  const ProgramRun too_big = Cli({"tessel", "compile", "--max=0", routing});
  EXPECT_EQ(too_big.exit_code, 1);
  EXPECT_EQ(too_big.out, "");
  EXPECT_EQ(too_big.err, std::string("Compliled format is too big to fit in MICR\n") + kSizeMessageOfTwo);
}

TEST_F(TesselCommandTest, CompileRefusesBadFilesClearly) {
  const std::string bad = Write("bad.txt", "field 1\ntype = Routing\nfill = perhaps\n");
  const ProgramRun bad_line = Cli({"tessel", "compile", bad});
  EXPECT_EQ(bad_line.exit_code, 1);
  EXPECT_EQ(bad_line.err, "ovitra-cli tessel: " + bad +
                              ": line 3: \"fill\" must be yes or no, not \"perhaps\"\nCorrect the design file (its "
                              "format: ovitra-cli help tessel).\n");

  const std::string missing = (dir_ / "missing.txt").string();
  const ProgramRun no_file = Cli({"tessel", "compile", missing});
  EXPECT_EQ(no_file.exit_code, 1);
  EXPECT_EQ(no_file.err, "ovitra-cli tessel: cannot open " + missing +
                             ": No such file or directory; check the file name and its permissions.\n");

  // Passing a folder as the design file fails with "cannot read", not with the "cannot open"
  // message above.
  const ProgramRun directory = Cli({"tessel", "compile", dir_.string()});
  EXPECT_EQ(directory.exit_code, 1);
  EXPECT_NE(directory.err.find("cannot read " + dir_.string()), std::string::npos) << directory.err;

  // One byte past 1 MiB, the smallest file that must be refused as too large.
  const std::string huge = Write("huge.txt", std::string((1 << 20) + 1, '#'));
  const ProgramRun too_large = Cli({"tessel", "compile", huge});
  EXPECT_EQ(too_large.exit_code, 1);
  EXPECT_NE(too_large.err.find("is larger than 1 MiB"), std::string::npos) << too_large.err;
}

TEST_F(TesselCommandTest, UsageErrorsSayWhatIsWrongAndShowTheUsage) {
  const struct {
    std::vector<std::string> args;
    const char* complaint;
  } cases[] = {
      {{"tessel"}, "say what to do: scan, size, space or compile"},
      {{"tessel", "shrink", "005016"}, "unknown action \"shrink\"; use scan, size, space or compile"},
      {{"tessel", "scan"}, "give the tessel TEXT"},
      {{"tessel", "compile"}, "give the design FILE"},
      {{"tessel", "compile", "a", "b"}, "give one design FILE"},
      {{"tessel", "size", "--max", "3", "005016"}, "--max goes with scan and compile only"},
      {{"tessel", "scan", "--max", "256", "005016"}, "--max needs a number of bytes from 0 to 255, not \"256\""},
      {{"tessel", "scan", "--max"}, "option --max needs a value"},
      {{"tessel", "scan", "--fast", "005016"}, "unknown option --fast"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, 2) << c.complaint;
    // rfind with position 0 only matches at the start, so this is a starts-with test.
    EXPECT_EQ(run.err.rfind(std::string("ovitra-cli tessel: ") + c.complaint + "\nUsage: ovitra-cli tessel", 0), 0u)
        << run.err;
    EXPECT_TRUE(run.err.ends_with("\nsee `ovitra-cli help tessel`\n")) << run.err;
    // Exactly three newlines: the complaint, a one-line usage, and the pointer to the help.
    EXPECT_EQ(std::ranges::count(run.err, '\n'), 3) << "the error, the usage line and where the help is:\n" << run.err;
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(TesselCommandTest, HelpDocumentsTheDesignFile) {
  const ProgramRun run = Cli({"help", "tessel"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.out.find("fill direction        Left (default) or Right"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace ovitra
