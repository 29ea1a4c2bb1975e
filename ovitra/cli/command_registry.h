#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovitra::cli {

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;        // the operation ran and failed, or was refused
inline constexpr int kExitUsage = 2;         // the command line was wrong
inline constexpr int kExitNoConnection = 3;  // no link to the reader could be made

struct CommandContext {
  std::vector<std::string> args;  // the words after the command name
  std::ostream& out;
  std::ostream& err;
};

struct Command {
  std::string_view name;
  std::string_view summary;  // one line for the command list
  std::string_view usage;    // the full help text of the command
  int (*run)(CommandContext& context);
};

// Adds a command to the table; used from a static initialiser in each command file:
//   const bool registered = RegisterCommand({"show", "...", "...", &RunShow});
bool RegisterCommand(const Command& command);
std::span<const Command> Commands();
const Command* FindCommand(std::string_view name);

// The first line of a command's usage: "Usage: ovitra-cli <command> ...".
std::string_view UsageLine(const Command& command);

// Prints "ovitra-cli <command>: <message>", the command's usage line and "see `ovitra-cli
// help <command>`" to err; returns kExitUsage.
int UsageError(CommandContext& context, const Command& command, std::string_view message);

}  // namespace ovitra::cli
