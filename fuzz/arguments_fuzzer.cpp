// Feeds arbitrary command lines (words separated by zero bytes) to ovitra-cli's argument
// parser: a line it takes, written again in the long "--name=value" form, parses to the same
// options and positional words; its words less one option parse to the rest unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ovitra/cli/arguments.h"

namespace {

using ovitra::cli::AcceptedOption;
using ovitra::cli::ParsedArguments;

constexpr AcceptedOption kOptions[] = {
    {"output", 'o', true}, {"port", 'p', true}, {"type", '\0', true}, {"hires", '\0', false}, {"quiet", 'q', false}};

std::vector<std::string> Canonical(const ParsedArguments& parsed) {
  std::vector<std::string> words;
  for (const AcceptedOption& option : kOptions) {
    for (const std::string& value : parsed.Values(option.name)) {
      words.push_back("--" + std::string(option.name) + (option.takes_value ? "=" + value : ""));
    }
  }
  words.push_back("--");
  words.insert(words.end(), parsed.Positionals().begin(), parsed.Positionals().end());
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  std::string error;
  const auto parsed = ovitra::cli::ParseArguments(words, kOptions, error);
  if (!parsed) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const auto again = ovitra::cli::ParseArguments(Canonical(*parsed), kOptions, error);
  if (!again) __builtin_trap();
  if (again->Positionals() != parsed->Positionals()) __builtin_trap();
  for (const AcceptedOption& option : kOptions) {
    if (again->Values(option.name) != parsed->Values(option.name)) __builtin_trap();
  }
  const auto without_port = ovitra::cli::ParseArguments(parsed->WordsWithout({"port"}), kOptions, error);
  if (!without_port || without_port->Has("port")) __builtin_trap();
  if (without_port->Positionals() != parsed->Positionals()) __builtin_trap();
  for (const AcceptedOption& option : kOptions) {
    if (option.name != "port" && without_port->Values(option.name) != parsed->Values(option.name)) __builtin_trap();
  }
  return 0;
}
