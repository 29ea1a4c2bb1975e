// Several readers at once in the Windows build: each reader's command runs in a process of
// its own, which the fleet starts and watches with POSIX calls (fork, pipes, poll). Until
// that has a Windows form, the Windows build runs one reader per command and says so.
#include <cstdlib>
#include <ostream>

#include "ovitra/cli/fleet.h"

namespace ovitra::cli {

bool IsFleetMember() {
  const char* value = std::getenv(kFleetMemberVariable);
  return value != nullptr && std::string_view(value) == "1";
}

int RunFleet(CommandContext& context, std::string_view command, const std::vector<FleetReader>&, bool) {
  context.err << "ovitra-cli " << command
              << ": several readers at once are not in the Windows build; run one ovitra-cli per port.\n";
  return kExitFailed;
}

int RunOnEachPort(CommandContext& context, const Command& self, const ParsedArguments&, std::span<const AcceptedOption>,
                  const std::function<std::vector<std::string>(const std::string& com_name)>&) {
  return UsageError(context, self,
                    "--port may be given once in the Windows build (several readers at once are not in it); "
                    "run one ovitra-cli per port");
}

}  // namespace ovitra::cli
