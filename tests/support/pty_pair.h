#pragma once

#include <string>

namespace ovitra::testing {

// A pseudo-terminal pair for tests of serial code: the test plays the device on
// the master side; the code under test opens SlavePath() like a serial port.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slave_path_; }
  // Reads from the master side what arrives within timeout_ms (stops early at want bytes).
  std::string ReadMaster(std::size_t want, int timeout_ms);
  void WriteMaster(const std::string& bytes);

 private:
  int master_ = -1;
  int slave_keep_ = -1;  // keeps the slave alive so the master never sees a hang-up
  std::string slave_path_;
};

}  // namespace ovitra::testing
