#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/arguments.h"

namespace ovitra::cli {

// Many readers at once: the command runs once per reader, each in a process of its own
// (every reader has its own link, settings and prompts), all at the same time. On a
// terminal one line per reader shows its progress; at the end a summary table, or one
// JSON object with --json, says how each reader fared. Ctrl+C reaches every reader's
// process, and each ends as a single command ends on an interrupt.

// Set in the environment of a reader's process: it prints "@progress N" lines on stderr
// for the progress bar, and keeps the saved settings as they are (several readers cannot
// share one set of line settings; each reports its own).
inline constexpr const char* kFleetMemberVariable = "OVITRA_CLI_FLEET_MEMBER";
bool IsFleetMember();

struct FleetReader {
  std::string port;               // as the user named it
  std::vector<std::string> args;  // the command and its arguments for this reader
};

// Runs the readers' commands and reports. Returns 0 when every reader's command
// succeeded, else 1.
int RunFleet(CommandContext& context, std::string_view command, const std::vector<FleetReader>& readers, bool json);

// A command given --port more than once: checks the options and ports (a usage error
// goes through `self`; --save is refused, as the readers cannot share saved settings),
// then runs the command on each port with the other arguments, `--port P --json`, the
// arguments `per_reader` adds for the port (its COM name given) and, with --trace FILE,
// a trace of its own, FILE.COMn.
int RunOnEachPort(CommandContext& context, const Command& self, const ParsedArguments& parsed,
                  std::span<const AcceptedOption> accepted,
                  const std::function<std::vector<std::string>(const std::string& com_name)>& per_reader);

}  // namespace ovitra::cli
