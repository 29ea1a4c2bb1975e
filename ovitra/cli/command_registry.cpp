/*
 * Keeps the one table of commands, sorted by name, lets commands be looked up by name, and prints
 * the short usage error that commands return. Commands add themselves from static initialisers, so
 * the table is a function-local static that is built on its first use.
 */
#include "ovitra/cli/command_registry.h"

#include <algorithm>
#include <ostream>

namespace ovitra::cli {
namespace {

std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

}  // namespace

bool RegisterCommand(const Command& command) {
  auto& table = Table();
  // Inserting at the lower bound keeps the table sorted, so Commands() lists commands
  // alphabetically. A duplicate name goes before the existing entry, and FindCommand, which scans
  // from the front, then returns the newer one.
  const auto at = std::lower_bound(table.begin(), table.end(), command,
                                   [](const Command& a, const Command& b) { return a.name < b.name; });
  table.insert(at, command);
  return true;
}

std::span<const Command> Commands() { return Table(); }

const Command* FindCommand(std::string_view name) {
  for (const Command& command : Table()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string_view UsageLine(const Command& command) {
  const std::string_view usage = command.usage;
  // When there is no newline, find gives npos and substr keeps the whole text.
  return usage.substr(0, usage.find('\n'));
}

int UsageError(CommandContext& context, const Command& command, std::string_view message) {
  // The error, the one line of usage and where the rest is: nothing pushes the error off the screen.
  context.err << "ovitra-cli " << command.name << ": " << message << '\n'
              << UsageLine(command) << '\n'
              << "see `ovitra-cli help " << command.name << "`\n";
  return kExitUsage;
}

}  // namespace ovitra::cli
