// ovitra-cli checks, run as the built program; its PDF rendered at 600 dpi and its barcodes
// read back with zbarimg.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ovitra/document/mic_format.h"
#include "ovitra/quickinit/check_set.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/program_run.h"

namespace ovitra {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;

// Splits on newlines; a last line with no newline is kept, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ChecksCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ovitra-checks-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the folder name is read back from pattern afterwards;
    // each test gets its own folder, which TearDown removes.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static ProgramRun Cli(const std::vector<std::string>& args) {
    // Runs the built ovitra-cli as a separate process and returns its exit code and both output
    // streams.
    return testing::RunProgram(testing::BuiltProgram("ovitra/cli/ovitra-cli"), args);
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  // Serializes the configuration with WriteMic, writes the bytes into the test folder as a binary
  // file, and returns its path for use on the command line.
  std::string WriteDocument(const std::string& name, const ReaderConfiguration& configuration) const {
    const std::vector<std::uint8_t> bytes = WriteMic(configuration);
    std::ofstream(File(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return File(name);
  }
  // Every Code 128 barcode on every page of a PDF, rendered at 600 dpi.
  std::vector<std::string> Barcodes(const std::string& pdf) const {
    const ProgramRun rendered =
        testing::RunProgram("/usr/bin/pdftoppm", {"-r", "600", "-png", "-gray", pdf, File("page")});
    EXPECT_EQ(rendered.exit_code, 0) << rendered.err;
    std::vector<std::string> found;
    // The folder also holds the .mic and .pdf files, so only PNGs are read. Each one is deleted
    // after reading, so a later call never reads pages left by an earlier PDF.
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().extension() != ".png") continue;
      const ProgramRun read = testing::RunProgram(
          "/usr/bin/zbarimg", {"-q", "--raw", "-Sdisable", "-Scode128.enable", entry.path().string()});
      for (const std::string& text : Lines(read.out)) found.push_back(text);
      fs::remove(entry.path());
    }
    // Sorted, so the result does not depend on page order or the order in which the folder is
    // listed.
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path folder_;
};

TEST_F(ChecksCommand, EveryItemBarcodeReadsBackAsItsItemInNormalAndHiResWidths) {
  // Barcode text decoded from the rendered PDF must equal the item lines the command prints, in
  // both the normal and HiRes widths.
  ReaderConfiguration configuration = testing::FilledConfiguration(MicrType::PictavoRs232);
  configuration.tessel = std::string(40, '0') + "123456789012345678901234567890";  // 70 characters
  // Puts characters such as ~, {, }, |, ` and \x7f into a snippet, so the test checks that these
  // bytes come back unchanged from the barcode.
  configuration.settings.SetText(setting::kSnippet0 + 1, "~Snippet {1}| with ` and \x7f");
  const std::string document = WriteDocument("filled.mic", configuration);
  for (const bool hires : {false, true}) {
    SCOPED_TRACE(hires);
    const std::string pdf = File(hires ? "hires.pdf" : "normal.pdf");
    std::vector<std::string> args = {"checks",    document,         "--kind",     "pictavo",     "--box",
                                     "SWA",       "--box",          "FC",         "--box",       "SFL",
                                     "--box",     "MICR IP Adress", "--box",      "FTP User ID", "--box",
                                     "Snippet 1", "--box",          "Modem Init", "-o",          pdf};
    if (hires) args.push_back("--hires");
    const ProgramRun run = Cli(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The set's lines, then where the file is.
    std::vector<std::string> lines = Lines(run.out);
    // The last line names the PDF. It is removed so that only the set's own lines are left to
    // parse.
    ASSERT_EQ(lines.back(), "Wrote " + pdf);
    lines.pop_back();
    std::vector<std::string> items;
    for (std::size_t header = 0; header < lines.size();) {
      const int count = ItemCountOf(lines[header]);
      ASSERT_GT(count, 0) << lines[header];
      for (int k = 1; k <= count; ++k) items.push_back(lines.at(header + static_cast<std::size_t>(k)));
      header += static_cast<std::size_t>(count) + 1;
    }
    // 70 tessel characters are three pieces of 30, or two of 66 with HiRes.
    ASSERT_EQ(items.size(), hires ? 6u : 7u);
    // The first item is the first tessel piece, with "S" in front, taken before the sort reorders
    // the list.
    EXPECT_EQ(items[0], "S" + configuration.tessel.substr(0, hires ? 66 : 30));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(Barcodes(pdf), items);
  }
}

TEST_F(ChecksCommand, EachKindPrintsItsLines) {
  const std::string document = WriteDocument("filled.mic", testing::FilledConfiguration(MicrType::PictavoRs232));
  // Each case is the extra arguments for one kind and the exact lines printed before "Wrote". Only
  // sfl prints two lines.
  const std::pair<std::vector<std::string>, std::vector<std::string>> cases[] = {
      {{"--kind", "calibrate"}, {"$$7011$"}},
      {{"--kind", "monitor", "--temporary"}, {"$$9095C01$"}},
      {{"--kind", "hw"}, {"$$9043U04100$"}},  // HW 00000001 in its octal form, 100
      {{"--kind", "hw", "--temporary"}, {"$T9091U04100$"}},
      {{"--kind", "custom", "--custom", "$$00XXT7700$"}, {"$$00XXT7700$"}},
      {{"--kind", "parse-init", "--parse", "add", "123"}, {"$$5093T2123$"}},
      {{"--kind", "parse-init", "--parse", "clear"}, {"$$5041T0$"}},
      {{"--kind", "kestiv", "--box", "FC"}, {"$$0195T7700$"}},
      {{"--kind", "sfl", "--box", "FC"}, {"$$6036T11003036002009020017010048007003013$", "$$0094T7700$"}},
  };
  for (const auto& [args, expected] : cases) {
    std::vector<std::string> full = {"checks", document, "-o", File("out.pdf")};
    full.insert(full.end(), args.begin(), args.end());
    // args[1] is the kind's name, since args[0] is always "--kind".
    SCOPED_TRACE(args[1]);
    const ProgramRun run = Cli(full);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> lines = Lines(run.out);
    lines.pop_back();  // "Wrote ..."
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(fs::exists(File("out.pdf")));
  }
}

// Exit code 2 marks arguments that are wrong, and 1 marks a document the kind cannot print. In
// every case stderr names the problem and no PDF is written.
TEST_F(ChecksCommand, RefusalsSayWhatIsWrongAndWriteNothing) {
  ReaderConfiguration configuration = testing::FilledConfiguration(MicrType::PictavoRs232);
  // The snippet's text holds a byte above 0x7f, which the "Snippet 0" case below expects to be
  // refused.
  configuration.settings.SetText(setting::kSnippet0, "caf\xe9");
  const std::string document = WriteDocument("accented.mic", configuration);
  ReaderConfiguration no_tessel = configuration;
  no_tessel.tessel.clear();
  // The same document with an empty tessel, for the sfl case that has no data to print.
  const std::string empty_tessel = WriteDocument("no-tessel.mic", no_tessel);
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {{document, "--kind", "speed"}, 2, "the kind \"speed\" is not one of"},
      {{document}, 2, "the kind of check is missing"},
      {{document, "--kind", "kestiv", "--box", "SWA"}, 2, "kestiv checks have no box \"SWA\"; their boxes are SWA,B"},
      {{document, "--kind", "hw", "--box", "FC"}, 2, "hw checks have no boxes"},
      {{document, "--kind", "pictavo", "--custom", "1"}, 2, "--custom TEXT goes with --kind custom"},
      {{document, "--kind", "custom"}, 2, "--custom TEXT goes with --kind custom"},
      {{document, "--kind", "parse-init", "--parse", "add", "12a"}, 2, "must be digits only"},
      {{document, "--kind", "parse-init", "--parse", "drop"}, 2, "is not clear, delete or add"},
      {{document, "--kind", "hw", "--permanent", "--temporary"}, 2, "not both"},
      {{empty_tessel, "--kind", "sfl"}, 1, "There is no SFL data!"},
      {{document, "--kind", "pictavo", "--box", "Snippet 0"}, 1, "\"Snippet 0\" box"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"checks", "-o", File("refused.pdf")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.said);
    const ProgramRun run = Cli(args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(File("refused.pdf")));
  }
}

TEST_F(ChecksCommand, WithoutTheMicrFontItSaysSoOnce) {
  // fc-list prints nothing when no installed font matches, so empty output means GnuMICR is
  // missing.
  const bool installed = !testing::RunProgram("/usr/bin/fc-list", {"GnuMICR"}).out.empty();
  ReaderConfiguration configuration = testing::FilledConfiguration(MicrType::PictavoRs232);
  // 378 characters of tessel, which the sfl kind prints as nine checks, as the PDF text check
  // below expects.
  configuration.tessel = std::string(9 * 42, '1');
  const ProgramRun run =
      Cli({"checks", WriteDocument("long.mic", configuration), "--kind", "sfl", "-o", File("sfl.pdf")});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::size_t said = 0;
  // Counts every appearance of the warning, so a warning printed once per check would give 9
  // instead of 1.
  for (std::size_t at = run.err.find("\"GnuMICR\" font is not installed"); at != std::string::npos;
       at = run.err.find("\"GnuMICR\" font is not installed", at + 1))
    ++said;
  EXPECT_EQ(said, installed ? 0u : 1u) << run.err;
  // -layout keeps the PDF's text on its lines, so "Check: 9 of 9" can be found as one string.
  const ProgramRun text = testing::RunProgram("/usr/bin/pdftotext", {"-layout", File("sfl.pdf"), "-"});
  EXPECT_NE(text.out.find("Check: 9 of 9"), std::string::npos) << text.out;
}

}  // namespace
}  // namespace ovitra
