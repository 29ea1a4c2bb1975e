#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ovitra::testing {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// A signal to send a running program once `when` (asked every few milliseconds with what
// the program wrote so far) says so; plans are taken in order.
struct SignalPlan {
  int signal;
  std::function<bool(const ProgramRun& so_far)> when;
};

// Runs a program with arguments (no shell) and empty standard input, and
// collects what it writes and its exit status.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<SignalPlan>& signal_plans = {});

// Path of a program of the build tree under test, from OVITRA_BUILD_DIR
// (set by ovitra_add_test), e.g. BuiltProgram("ovitra/cli/ovitra-cli").
std::string BuiltProgram(const std::string& relative_path);

}  // namespace ovitra::testing
