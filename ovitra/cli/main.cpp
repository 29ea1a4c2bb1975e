// ovitra-cli: the Ovitra core without a window.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/cli/command_registry.h"
#include "project_version.h"

namespace {

// Pads each command name to ten columns so the summaries line up, and gives a name of ten
// characters or more a single space. "new" gets seven spaces, so its summary starts after twelve
// characters.
void PrintOverview(std::ostream& out) {
  out << "Usage: ovitra-cli <command> [arguments]\n"
         "       ovitra-cli help <command>\n"
         "       ovitra-cli --version\n\n"
         "Commands:\n";
  for (const auto& command : ovitra::cli::Commands()) {
    out << "  " << command.name << std::string(command.name.size() < 10 ? 10 - command.name.size() : 1, ' ')
        << command.summary << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ovitra::cli;
  std::vector<std::string> words(argv + 1, argv + argc);
  // With no arguments at all, the command list goes to stderr rather than stdout, with the usage
  // exit status.
  if (words.empty()) {
    PrintOverview(std::cerr);
    return kExitUsage;
  }
  const std::string name = words.front();
  // "help NAME" prints that command's usage on stdout; an unknown name is a usage error.
  if (name == "--help" || name == "-h" || name == "help") {
    if (words.size() > 1) {
      if (const Command* command = FindCommand(words[1])) {
        std::cout << command->usage;
        return kExitOk;
      }
      std::cerr << "ovitra-cli: unknown command \"" << words[1] << "\"\nsee `ovitra-cli help` for the commands\n";
      return kExitUsage;
    }
    PrintOverview(std::cout);
    return kExitOk;
  }
  if (name == "--version") {
    std::cout << "ovitra-cli " << OVITRA_PROJECT_VERSION << '\n';
    return kExitOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    std::cerr << "ovitra-cli: unknown command \"" << name << "\"\nsee `ovitra-cli help` for the commands\n";
    return kExitUsage;
  }
  words.erase(words.begin());
  // A --help or -h anywhere after the command wins, even where it stands as another option's
  // value, and the command is not run.
  for (const std::string& word : words) {
    if (word == "--help" || word == "-h") {
      std::cout << command->usage;
      return kExitOk;
    }
  }
  CommandContext context{std::move(words), std::cout, std::cerr};
  // An exception escaping a command is reported with the command's name and becomes the failed
  // status instead of ending the program.
  try {
    return command->run(context);
  } catch (const std::exception& error) {
    std::cerr << "ovitra-cli " << name << ": " << error.what() << '\n';
    return kExitFailed;
  }
}
