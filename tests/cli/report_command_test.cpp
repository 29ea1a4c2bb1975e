// ovitra-cli report, run as the built program, its PDF read back as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>

#include "ovitra/document/mic_format.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/program_run.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// Splits text into lines, trims trailing spaces, form feeds and carriage returns, and drops any
// line left empty. Page breaks and blank lines from pdftotext then line up with the show output,
// while leading spaces are kept.
std::vector<std::string> TrimmedLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const auto end = line.find_last_not_of(" \f\r");
    if (end != std::string::npos) lines.push_back(line.substr(0, end + 1));
  }
  return lines;
}

// Splits on any whitespace, so a string wrapped over several lines compares equal to the same
// string on one line.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

class ReportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX of the pattern in place, through the string's writable
    // buffer, and returns null when it cannot create the folder; the assertion then stops SetUp,
    // so no test runs without its own folder.
    std::string pattern = (fs::temp_directory_path() / "ovitra-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static ProgramRun Cli(const std::vector<std::string>& args) {
    return testing::RunProgram(testing::BuiltProgram("ovitra/cli/ovitra-cli"), args);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  // The bytes come from WriteMic, so each test builds its document in memory. The unnamed ofstream
  // is flushed and closed at the end of its statement, before the path is returned and handed to
  // the program.
  std::string WriteDocument(const std::string& name, const ReaderConfiguration& configuration) const {
    const std::vector<std::uint8_t> bytes = WriteMic(configuration);
    std::ofstream(File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }

  fs::path folder_;
};

TEST_F(ReportCommand, PdfHoldsTheTitleAndEveryReportLineInOrder) {
  ReaderConfiguration c = testing::FilledConfiguration(MicrType::PictavoRs232);
  // Known passwords let the test check below that neither text reaches the PDF.
  c.settings.SetText(setting::kFtpPasswordFixed, "hunter2");
  c.settings.SetText(setting::kUserPassword, "s3cr3t");
  c.tessel.clear();
  // 118 three-digit numbers, 100 to 217, make a 354-character tessel string: long enough that the
  // PDF has to wrap it.
  for (int i = 0; i < 118; ++i) c.tessel += std::to_string(100 + i);
  const std::string document = WriteDocument("pictavo.mic", c);
  const std::string pdf = File("report.pdf");

  const ProgramRun reported = Cli({"report", document, "-o", pdf});
  ASSERT_EQ(reported.exit_code, 0) << reported.err;
  EXPECT_EQ(reported.out, "Wrote " + pdf + "\n");
  // The show command's output is the reference that every report line is checked against.
  const ProgramRun shown = Cli({"show", document});
  ASSERT_EQ(shown.exit_code, 0) << shown.err;
  const std::vector<std::string> expected = TrimmedLines(shown.out);
  ASSERT_GT(expected.size(), 40u);

  // -layout keeps the columns, and "-" sends the text to standard output, where the run captures
  // it.
  const ProgramRun text = testing::RunProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_EQ(text.out.find("hunter2"), std::string::npos);
  EXPECT_EQ(text.out.find("s3cr3t"), std::string::npos);
  std::vector<std::string> printed = TrimmedLines(text.out);
  // Only the indent is removed; a line that is all spaces was already dropped by TrimmedLines.
  for (std::string& line : printed) line.erase(0, line.find_first_not_of(' '));  // the column's indent
  ASSERT_GT(printed.size(), expected.size());
  // The first printed line is the title: the document's file name without its folder.
  EXPECT_EQ(printed[0], "pictavo.mic");
  // Every line but the tessel string's, in order, straight after the title.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) EXPECT_EQ(printed[1 + i], expected[i]);
  // The tessel string, wrapped over several lines, word for word.
  std::string tessel;
  // The title takes index 0 and the expected.size() - 1 other lines follow it, so the wrapped
  // tessel starts at index expected.size(). For example, 45 show lines put the tessel on
  // printed[45] onward.
  for (std::size_t i = expected.size(); i < printed.size(); ++i) tessel += printed[i] + " ";
  EXPECT_GT(printed.size() - expected.size(), 1u);
  EXPECT_EQ(Words(tessel), Words(expected.back()));
  // The mask keeps the length: seven asterisks for the seven letters of hunter2, six for s3cr3t.
  EXPECT_NE(std::find(printed.begin(), printed.end(), "FTP Password Fixed = *******"), printed.end());
  EXPECT_NE(std::find(printed.begin(), printed.end(), "User Password = ******"), printed.end());
}

TEST_F(ReportCommand, FailuresSayWhatWentWrongAndLeaveNoFile) {
  const std::string document = WriteDocument("vantor.mic", testing::FilledConfiguration(MicrType::Rs232Fullset));
  const std::string missing_folder = File("no-such-folder/report.pdf");
  // Exit code 2 is for a command line missing an argument, 1 for a failure while running. Every
  // case must leave standard output empty.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string message;
  } cases[] = {
      {{"report", document}, 2, "the PDF file to write is missing"},
      {{"report", "-o", File("r.pdf")}, 2, "the document to report on is missing"},
      {{"report", File("absent.mic"), "-o", File("r.pdf")}, 1, "absent.mic"},
      {{"report", document, "-o", missing_folder}, 1, "check that its folder exists and is writable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const ProgramRun run = Cli(c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(File("r.pdf")));
  // The failed write must not create the folder it was pointed into.
  EXPECT_FALSE(fs::exists(folder_ / "no-such-folder"));
}

// Runs ovitra-cli with the files it may write limited to `blocks` KiB: a write past the
// limit fails (EFBIG) as a full disk fails it, with no mount needed, even as root.
ProgramRun CliWithDiskRoom(int blocks, const std::vector<std::string>& args) {
  // trap '' XFSZ ignores the signal the size limit would raise, so the write past it returns an
  // error instead of killing the program. exec replaces the shell; $0 is the program path that
  // follows the script, and "$@" its arguments.
  std::vector<std::string> shell = {"-c", "ulimit -f " + std::to_string(blocks) + " && trap '' XFSZ && exec \"$0\" \"$@\"",
                                    testing::BuiltProgram("ovitra/cli/ovitra-cli")};
  shell.insert(shell.end(), args.begin(), args.end());
  return testing::RunProgram("/bin/sh", shell);
}

// Reads the whole file as bytes; a file that cannot be opened reads as empty.
std::string Contents(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(ReportCommand, AFullDiskKeepsTheOldFileWholeAndFailsSayingWhy) {
  const std::string first = WriteDocument("first.mic", testing::FilledConfiguration(MicrType::Rs232Fullset));
  const std::string second = WriteDocument("second.mic", testing::FilledConfiguration(MicrType::PictavoRs232));
  struct Case {
    const char* what;
    std::string output;
    std::vector<std::string> before, after;  // the arguments of the first write and of the one that fails
    int room;                                 // KiB the second write may use; -1: half the old file
  };
  const Case cases[] = {
      {"a report on a full disk", "report.pdf", {"report", first, "-o"}, {"report", second, "-o"}, 0},
      {"a report with a few KB free", "report.pdf", {"report", first, "-o"}, {"report", second, "-o"}, -1},
      {"checks on a full disk", "checks.pdf", {"checks", second, "--kind", "calibrate", "-o"},
       {"checks", second, "--kind", "hw", "-o"}, 0},
      {"checks with a few KB free", "checks.pdf", {"checks", second, "--kind", "calibrate", "-o"},
       {"checks", second, "--kind", "hw", "-o"}, -1},
      {"a document on a full disk", "new.mic", {"new", "--type", "1", "-o"}, {"new", "--type", "6", "-o"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string output = File(c.output);
    std::vector<std::string> before = c.before, after = c.after;
    before.push_back(output);
    after.push_back(output);
    // The first write must succeed so there is an old file to protect.
    ASSERT_EQ(Cli(before).exit_code, 0);
    const std::string old = Contents(output);
    ASSERT_FALSE(old.empty());
    // For -1 the room is half the old file: a 40960-byte report gives 40960 / 2048 = 20, i.e. 20
    // KiB. The new write can start but runs out partway through.
    const int room = c.room >= 0 ? c.room : static_cast<int>(old.size() / 2048);
    const ProgramRun run = CliWithDiskRoom(room, after);
    EXPECT_NE(run.exit_code, 0);
    // "File too large" is the system's text for EFBIG, which the message must pass on.
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("Wrote"), std::string::npos) << run.out;
    EXPECT_EQ(Contents(output), old) << "the old file changed";
    // Nothing half done is left beside it.
    std::vector<std::string> left;
    // Any temporary file the failed write left in the folder would show up in this listing.
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
    std::vector<std::string> expected{c.output, "first.mic", "second.mic"};
    std::sort(left.begin(), left.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
    // Removing the output keeps it out of the next case's listing, which may use a different file
    // name.
    fs::remove(output);
  }
}

}  // namespace
}  // namespace ovitra
