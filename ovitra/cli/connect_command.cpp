// ovitra-cli connect: proves that a reader answers, as the Communication Setup test does.
#include <ostream>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/communication_setup.h"
#include "ovitra/link/exchange.h"

namespace ovitra::cli {
namespace {

int RunConnect(CommandContext& context);

// This must stay above kRegistered. Within one file, statics are initialised in order, and the
// registered Command keeps only a string_view into this string.
const std::string kUsage = std::string(
                               "Usage: ovitra-cli connect [--json] [link options]\n"
                               "\n"
                               "Opens the port and reads the reader's SWB register to prove that a reader\n"
                               "answers, then closes the port again. Prints \"Communication test passed\" or\n"
                               "\"Communication test failed\" with the reason.\n"
                               "\n"
                               "  --json  print one JSON object instead (the keys are in the README)\n"
                               "\n") +
                           std::string(kLinkOptionsHelp) +
                           "\nExit status: 0 a reader answered, 1 the settings could not be saved, 2 usage error,\n"
                           "3 no reader answered.\n";

const bool kRegistered = RegisterCommand({"connect", "prove that a reader answers on the link", kUsage, &RunConnect});

// Dereferences without a check, so it relies on the registration above.
const Command& Self() {
  return *FindCommand("connect");
}

int RunConnect(CommandContext& context) {
  std::string error;
  // Accepts --json on top of the shared link options.
  const auto accepted = WithLinkOptions({{"json", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (!parsed->Positionals().empty()) return UsageError(context, Self(), "connect takes no arguments, only options");
  LinkSession session(context.err);
  // Bad option values count as usage errors (2). A USB keyboard that cannot be prepared ends with
  // 3 before anything is sent.
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
  CTesselApp& app = session.App();

  const bool as_json = parsed->Has("json");
  // endl flushes the testing message, so it is on screen before ConnectReader runs.
  if (!as_json) context.out << kTestingMessage << std::endl;
  std::string reason;
  const bool passed = ConnectReader(app, reason);
  // The port is closed before anything is reported, whether or not the reader answered.
  ClosePort(app);
  if (as_json) {
    json::Value report = JsonReport("connect");
    report["passed"] = passed;
    report["link"] = LinkJson(app, app.settings);
    PrintJson(context.out, report);
  } else {
    context.out << TerminalText(CommunicationTestStatus(passed, reason)) << '\n';
    // The line settings are printed only for an RS-232 link that passed.
    if (passed && app.settings.interface_type == kInterfaceRs232)
      context.out << DescribeSerialLine(app, app.settings) << '\n';
  }
  // The hints go to err in both modes, so with --json the standard output holds only the JSON
  // object.
  if (!passed) {
    switch (app.settings.interface_type) {
      case kInterfaceWedge:
        context.err << "Check the keyboard device (--keyboard-device) and that the reader is attached.\n";
        break;
      case kInterfaceUsbKb:
        context.err << "Check that the reader is plugged in and that its keyboard device (--usb-keyboard) is the "
                       "reader's.\n";
        break;
      default:
        session.ExplainPortTrouble(context.err);
        context.err << "Check the port and the line settings; `ovitra-cli detect` searches for them.\n";
        break;
    }
  }
  // Saving is tried even after a failed test. A failed save returns 1 and overrides the test's own
  // status.
  if (!session.SaveIfAsked(*parsed, context.err)) return kExitFailed;
  return passed ? kExitOk : kExitNoConnection;
}

}  // namespace
}  // namespace ovitra::cli
