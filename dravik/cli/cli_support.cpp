/*
 * Console helpers shared by the CLI commands. They provide a line printer guarded by one mutex,
 * and a flag that the SIGINT and SIGTERM handlers set and Interrupted polls. They also split
 * "--name=value" arguments and print the no-reader message.
 */
#include "dravik/cli/cli_support.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <mutex>

namespace dravik_cli {
namespace {

std::mutex output_mutex;
// A volatile sig_atomic_t is the type a signal handler may write and the main thread may read.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

void CatchInterrupts() {
  std::signal(SIGINT, &OnInterrupt);
  std::signal(SIGTERM, &OnInterrupt);
}

bool Interrupted() {
  return interrupted != 0;
}

void Print(const std::string& line) {
  const std::lock_guard lock(output_mutex);
  std::printf("%s\n", line.c_str());
  // Flushing after each line makes output appear at once even when standard output is a pipe.
  std::fflush(stdout);
}

std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args) {
  std::vector<std::string> split;
  for (const std::string& arg : args) {
    const std::size_t equals = arg.find('=');
    // The split happens only at the first "=", and only for arguments starting with "--".
    // "--device=a=b" gives "--device" and "a=b", while "ABCD:01" stays whole.
    if (arg.starts_with("--") && equals != std::string::npos) {
      split.push_back(arg.substr(0, equals));
      split.push_back(arg.substr(equals + 1));
    } else {
      split.push_back(arg);
    }
  }
  return split;
}

int NoReader(const std::string& text) {
  std::fprintf(stderr,
               "dravik-cli: no reader opened for \"%s\"; run \"dravik-cli list\" to see the readers present, "
               "check that the reader is plugged in and that you may open it\n",
               text.c_str());
  return kExitNoReader;
}

}  // namespace dravik_cli
