#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace ovitra::testing {

// micr-sim running as a child process for end-to-end tests: started with the given
// options, its pseudo-terminal path read from its first line; stopped with SIGTERM.
class MicrSimProcess {
 public:
  // With a log file, what the simulator writes to its standard error (--log) goes there.
  explicit MicrSimProcess(const std::vector<std::string>& options, const std::string& log_file = {});
  ~MicrSimProcess();
  MicrSimProcess(const MicrSimProcess&) = delete;
  MicrSimProcess& operator=(const MicrSimProcess&) = delete;

  // The device path the program opens; empty when the simulator did not start.
  const std::string& Path() const { return path_; }
  // Sends SIGTERM and returns the exit status (-1 when it did not exit normally).
  int Stop();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string path_;
};

// A fresh settings folder (XDG_CONFIG_HOME) for this test process, so that runs of
// the programs never touch the user's settings; removed again on destruction.
class IsolatedSettings {
 public:
  IsolatedSettings();
  ~IsolatedSettings();
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace ovitra::testing
