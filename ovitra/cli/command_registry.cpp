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

int UsageError(CommandContext& context, const Command& command, std::string_view message) {
  context.err << "ovitra-cli " << command.name << ": " << message << "\n\n" << command.usage;
  if (!command.usage.empty() && command.usage.back() != '\n') context.err << '\n';
  return kExitUsage;
}

}  // namespace ovitra::cli
