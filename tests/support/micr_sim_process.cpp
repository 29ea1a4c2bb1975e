/*
 * Runs micr-sim as a child process for end-to-end tests and reads from its standard output the
 * device path it prints on its first line. Standard input is /dev/null, standard output goes to a
 * pipe the parent keeps, and standard error optionally goes to a log file. Stop, also called by
 * the destructor, sends SIGTERM and reaps the child. IsolatedSettings points XDG_CONFIG_HOME at a
 * fresh mkdtemp folder and removes that folder on destruction.
 */
#include "tests/support/micr_sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/program_run.h"

extern char** environ;

namespace ovitra::testing {

MicrSimProcess::MicrSimProcess(const std::vector<std::string>& options, const std::string& log_file) {
  const std::string program = BuiltProgram("tools/micr-sim/micr-sim");
  int out_pipe[2];
  // O_CLOEXEC keeps the child from inheriting the pipe itself; dup2 clears that flag on the copy
  // made as descriptor 1, so only the child's standard output stays open in it. If the pipe cannot
  // be made, Path() stays empty and Stop returns -1.
  if (pipe2(out_pipe, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  if (!log_file.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& option : options) argv.push_back(const_cast<char*>(option.c_str()));
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its copy of the write end, so a read sees end of file once the child exits.
  close(out_pipe[1]);
  out_ = out_pipe[0];
  if (spawned != 0) {
    pid_ = -1;
    return;
  }
  // The first line is the path; give the simulator a few seconds to print it.
  std::string line;
  // Each read waits up to 5 s; a timeout or end of file leaves Path() empty while the child is
  // still running, and the destructor stops it. Bytes after the first newline are dropped.
  while (line.find('\n') == std::string::npos) {
    pollfd ready{out_, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return;
    char buffer[256];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n <= 0) return;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  path_ = line.substr(0, line.find('\n'));
}

MicrSimProcess::~MicrSimProcess() {
  Stop();
}

int MicrSimProcess::Stop() {
  // A child that never started or was already stopped gives -1, so calling Stop again from the
  // destructor does nothing.
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  // waitpid blocks until the child has exited, so Stop returns only once the simulator is gone.
  const pid_t waited = waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ >= 0) close(out_);
  out_ = -1;
  return waited > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

IsolatedSettings::IsolatedSettings() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-settings-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place; if it fails, Folder() stays empty.
  if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
  setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
}

IsolatedSettings::~IsolatedSettings() {
  unsetenv("XDG_CONFIG_HOME");
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

}  // namespace ovitra::testing
