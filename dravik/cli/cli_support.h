#pragma once

#include <string>
#include <vector>

namespace dravik_cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoReader = 3;

// The arguments with each "--name=value" split into "--name" and "value", so that every
// option takes both spellings.
std::vector<std::string> SplitOptionValues(const std::vector<std::string>& args);

// One line on standard output; callbacks print from the library's threads, so lines never mix.
void Print(const std::string& line);
// From now on Ctrl-C and SIGTERM only set the flag that Interrupted reads.
void CatchInterrupts();
bool Interrupted();
// Says that no reader opened for the device text and what to check; returns kExitNoReader.
int NoReader(const std::string& text);

}  // namespace dravik_cli
