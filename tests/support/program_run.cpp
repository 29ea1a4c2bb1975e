/*
 * Runs a program directly through posix_spawn, with standard input from /dev/null and standard
 * output and standard error each captured through a pipe. While the program runs, it polls both
 * pipes and fires the signal plans, in order, as their conditions become true on the output read
 * so far. The exit code is recorded only for a normal exit. BuiltProgram resolves program paths
 * against OVITRA_BUILD_DIR.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

extern char** environ;

namespace ovitra::testing {

ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::vector<SignalPlan>& signal_plans) {
  ProgramRun run;
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return run;
  // Each early return closes the descriptors already opened and leaves exit_code at -1.
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out_pipe[1]);
  close(err_pipe[1]);
  // If the spawn fails, the loop is skipped, exit_code stays -1 and only the read ends remain to
  // be closed.
  if (spawned == 0) {
    // Read both pipes together so that neither fills up and stalls the program.
    pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_count = 2;
    std::size_t next_signal = 0;
    while (open_count > 0) {
      // Plans are asked before each poll; several plans whose conditions hold are sent in one
      // pass, and a plan is not asked until every earlier plan has fired.
      while (next_signal < signal_plans.size() && signal_plans[next_signal].when(run)) {
        kill(pid, signal_plans[next_signal++].signal);
      }
      // While plans remain, a 5 ms timeout makes the conditions be asked again even when the
      // program writes nothing; once none remain, poll blocks until output or a hang-up. A poll
      // error ends the loop, but the child is still waited for.
      if (poll(fds, 2, next_signal < signal_plans.size() ? 5 : -1) < 0) break;
      for (int i = 0; i < 2; ++i) {
        // A negative descriptor marks a closed pipe; poll ignores it, and so does this loop.
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<std::size_t>(n));
        } else {
          fds[i].fd = -1;
          --open_count;
        }
      }
    }
    int status = 0;
    // A program killed by a signal keeps exit_code at -1.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  }
  close(out_pipe[0]);
  close(err_pipe[0]);
  return run;
}

std::string BuiltProgram(const std::string& relative_path) {
  const char* build_dir = std::getenv("OVITRA_BUILD_DIR");
  // An unset or empty OVITRA_BUILD_DIR throws rather than returning a path relative to "/".
  if (build_dir == nullptr || *build_dir == '\0') {
    throw std::runtime_error("OVITRA_BUILD_DIR is not set; run the tests through ctest");
  }
  return std::string(build_dir) + "/" + relative_path;
}

}  // namespace ovitra::testing
