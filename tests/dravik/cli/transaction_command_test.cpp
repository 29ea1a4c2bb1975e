// dravik-cli transaction, run as a program against the simulated readers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace {

using ovitra::testing::ProgramRun;

// Sets DRAVIK_SIMULATOR and XDG_CONFIG_HOME in this test process's environment, overwriting any
// earlier value. It then runs the built dravik-cli with args, and the exit code and both captured
// streams come back in the ProgramRun.
ProgramRun Cli(const char* simulated_readers, const std::vector<std::string>& args) {
  setenv("DRAVIK_SIMULATOR", simulated_readers, 1);
  // Serial ports get their COM numbers in the configuration; keep the user's out of it.
  const auto config = std::filesystem::temp_directory_path() / ("dravik-cli-test-" + std::to_string(getpid()));
  // The directory name carries this process's id, so every run in one test binary shares the same
  // configuration directory. Nothing here creates or removes it.
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  return ovitra::testing::RunProgram(ovitra::testing::BuiltProgram("dravik/cli/dravik-cli"), args);
}

// Splits text at newlines with getline, which drops each '\n'. A trailing newline adds no empty
// last element, so "a\nb\n" gives {"a", "b"} and empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Runs one purchase on the simulated sabrel reader, where --selection 1 answers the menu and
// --approve fixes the acquirer response. Standard output must be exactly these eight lines, in the
// order the reader asks.
TEST(DravikCliTransaction, PrintsEachStepAndAnswersTheReaderFromItsOptions) {
  const ProgramRun run = Cli("sabrel", {"transaction", "--amount", "1500", "--selection", "1", "--approve"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto lines = Lines(run.out);
  // Checking the count first keeps the indexed expectations below in range, because ASSERT ends
  // the test when the count differs.
  ASSERT_EQ(lines.size(), 8u) << run.out;
  EXPECT_EQ(lines[0], "transaction status: 4341524420494E534552544544 \"CARD INSERTED\"");
  EXPECT_EQ(lines[1], "display message: 414D4F554E542031352E3030 \"AMOUNT 15.00\"");
  EXPECT_EQ(lines[2], "user selection request: 001E53454C454354204150504C49434154494F4E00435245444954004445424954");
  EXPECT_EQ(lines[3], "  menu \"SELECT APPLICATION\": 0 CREDIT, 1 DEBIT");
  // The menu numbers its items from zero, so --selection 1 picks the second item, DEBIT.
  EXPECT_EQ(lines[4], "selection: 1");
  // The reader's ARQC names the second application and carries the amount and the code.
  EXPECT_TRUE(lines[5].starts_with("ARQC: 4F07A00000099900029F02060000000015005F2A0208409F2608")) << lines[5];
  // --approve prints 8A023030, while the declined cases below print 8A023035.
  EXPECT_EQ(lines[6], "acquirer response: 8A023030 (approve)");
  EXPECT_EQ(lines[7], "transaction result: 415050524F564544 \"APPROVED\"");
  // The start notice goes to standard error, so it is not one of the eight lines.
  EXPECT_NE(run.err.find("transaction of 1500 started on Ombrix"), std::string::npos) << run.err;
}

// Each case either runs to an outcome with exit 0 or is refused. The refusals exit 2 for bad
// options, 1 for a reader that cannot run EMV and 3 when no reader opens. A case checks one output
// line, one piece of error text, or both.
TEST(DravikCliTransaction, OutcomesAndRefusals) {
  struct Case {
    const char* what;
    const char* readers;
    std::vector<std::string> args;
    int exit_code;
    std::string out_has;  // a line of standard output, or empty
    std::string err_has;  // part of standard error, or empty
  };
  // The first two cases share the same arguments: a bare --amount run is checked once for the
  // default decline and once for the default selection.
  const Case cases[] = {
      {"declined when no answer is given",
       "sabrel",
       {"transaction", "--amount", "99"},
       0,
       "acquirer response: 8A023035 (decline)",
       ""},
      {"the first item when no selection is given",
       "sabrel",
       {"transaction", "--amount", "99"},
       0,
       "selection: 0 (the first item; choose with --selection N)",
       ""},
      {"declined by the given acquirer response",
       "sabrel",
       {"transaction", "--amount", "99", "--acquirer-response", "8A023035"},
       0,
       "transaction result: 4445434C494E4544 \"DECLINED\"",
       ""},
      {"a selection outside the menu",
       "sabrel",
       {"transaction", "--amount", "1", "--selection", "7"},
       0,
       "transaction result: 43414E43454C4C4544 \"CANCELLED\"",
       ""},
      {"an amount of 13 digits",
       "sabrel",
       {"transaction", "--amount", "1234567890123"},
       2,
       "",
       "--amount and --cashback take up to 12 decimal digits"},
      {"a currency that is not four hex digits",
       "sabrel",
       {"transaction", "--amount", "1500", "--currency", "840"},
       2,
       "",
       "--currency four hex digits"},
      {"no amount", "sabrel", {"transaction", "--approve"}, 2, "", "transaction needs --amount"},
      {"an acquirer response that is not hex",
       "sabrel",
       {"transaction", "--amount", "1", "--acquirer-response", "8A0230G0"},
       2,
       "",
       "--acquirer-response takes hex"},
      {"two answers",
       "sabrel",
       {"transaction", "--amount", "1", "--approve", "--decline"},
       2,
       "",
       "give only one of --approve, --decline and --acquirer-response"},
      {"a reader without EMV",
       "wardel",
       {"transaction", "--amount", "1500"},
       1,
       "",
       "Wardel V4/V5 Swipe does not run EMV transactions"},
      {"no such reader",
       "sabrel",
       {"transaction", "--amount", "1500", "--device", "HID://NOSUCHREADER"},
       3,
       "",
       "no reader opened for \"HID://NOSUCHREADER\""},
  };
  // Each case starts a fresh program. Failures name the case and show both streams, and EXPECT
  // lets the later cases still run.
  for (const auto& c : cases) {
    const ProgramRun run = Cli(c.readers, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.what << "\n" << run.out << run.err;
    // Output is matched as a whole line, so out_has must equal one line exactly, trailing text
    // included.
    if (!c.out_has.empty()) {
      const auto lines = Lines(run.out);
      EXPECT_NE(std::find(lines.begin(), lines.end(), c.out_has), lines.end()) << c.what << "\n" << run.out;
    }
    // Error text only has to appear somewhere in standard error.
    if (!c.err_has.empty()) {
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << c.what << "\n" << run.err;
    }
    // A refused run must stop before it prints any transaction result line.
    if (c.exit_code != 0) {
      EXPECT_EQ(run.out.find("transaction result"), std::string::npos) << c.what;
    }
  }
}

// Runs dravik-cli send with both simulated readers present. A malformed command is a usage error
// (exit 2), --device takes a separate or '='-joined value, and a refused command exits 1 with
// nothing on standard output.
TEST(DravikCliSend, ExitStatusesAndOptionSpellings) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int exit_code;
    std::string out;      // all of standard output
    std::string err_has;  // part of standard error, or empty
  };
  // Every malformed send command is expected to share this one error text.
  const std::string usage_error = "is not a command";
  const Case cases[] = {
      {"a one-digit command is a usage error", {"send", "4"}, 2, "", usage_error},
      {"a command that is not hex is a usage error", {"send", "0G"}, 2, "", usage_error},
      {"an extended command with a short code", {"send", "001:00"}, 2, "", usage_error},
      {"the device as a separate value", {"send", "--device", "HID://SIMWARDEL1", "0003"}, 0, "53494d57415244454c31\n", ""},
      {"the device after an equals sign", {"send", "--device=HID://SIMWARDEL1", "0003"}, 0, "53494d57415244454c31\n", ""},
      {"a transaction amount after an equals sign", {"transaction", "--amount=1500", "--approve", "--device=HID://SIMSABREL1"}, 0, "", ""},
      {"a refused command prints no empty answer", {"send", "--device=HID://SIMWARDEL1", "7777"}, 1, "", "result code"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both readers are present in every case, so --device chooses between them.
    const ProgramRun run = Cli("wardel,sabrel", c.args);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // Only send runs have their whole output compared; the transaction case checks just its exit
    // code.
    if (c.args.front() == "send") {
      EXPECT_EQ(run.out, c.out);
    }
    if (!c.err_has.empty()) {
      EXPECT_NE(run.err.find(c.err_has), std::string::npos) << run.err;
    }
  }
}

}  // namespace
