#pragma once

#include <string>
#include <vector>

namespace dravik_cli {

// dravik-cli transaction: runs one EMV transaction on the reader and answers its user selection
// request and its ARQC from the options. Returns the exit status.
int RunTransaction(const std::vector<std::string>& args, const char* usage);

}  // namespace dravik_cli
