#pragma once

#include <string>
#include <vector>

namespace ovitra::testing {

struct ProgramRun {
  int exit_code = -1;  // -1 when the program could not be started or did not exit normally
  std::string out;
  std::string err;
};

// Runs a program with arguments (no shell) and empty standard input, and
// collects what it writes and its exit status.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args);

// Path of a program of the build tree under test, from OVITRA_BUILD_DIR
// (set by ovitra_add_test), e.g. BuiltProgram("ovitra/cli/ovitra-cli").
std::string BuiltProgram(const std::string& relative_path);

}  // namespace ovitra::testing
