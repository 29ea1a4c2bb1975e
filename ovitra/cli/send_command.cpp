// ovitra-cli send: one command to the reader and its reply.
#include <ostream>

#include "ovitra/app/code_page.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/link/shown_bytes.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"

namespace ovitra::cli {
namespace {

// Exit status 4 separates a silent reader from a failed transport (1) and an unopened port (3).
constexpr int kExitNoReply = 4;

int RunSend(CommandContext& context);

// Built at run time as a std::string because it joins the link-options help, which is shared with
// other commands.
const std::string kUsage = std::string(
                               "Usage: ovitra-cli send [--json] [link options] TEXT\n"
                               "\n"
                               "Sends TEXT to the reader as one framed command (CR, GS, TEXT, CR; over USB the\n"
                               "hex text 07, TEXT in hex, 0D) and prints the reply, with every byte outside\n"
                               "32-126 shown as <n> (so a final CR reads <13>).\n"
                               "For example `ovitra-cli send VR` reads the version and `ovitra-cli send SWB` the\n"
                               "switch register B.\n"
                               "\n"
                               "  --json  print one JSON object instead (the keys are in the README)\n"
                               "\n") +
                           std::string(kLinkOptionsHelp) +
                           "\nExit status: 0 a reply came back, 1 the transport failed or the settings could not\n"
                           "be saved, 2 usage error, 3 the port could not be opened, 4 nothing came back (a\n"
                           "serial reader that stays silent through every resend prints \"Nothing returned\").\n";

const bool kRegistered =
    RegisterCommand({"send", "send one command to the reader and show the reply", kUsage, &RunSend});

const Command& Self() {
  return *FindCommand("send");
}

int RunSend(CommandContext& context) {
  std::string error;
  // Adds the shared link options to the command's own --json flag, so ApplyOptions below can read
  // them from the same parse.
  const auto accepted = WithLinkOptions({{"json", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (parsed->Positionals().size() != 1) return UsageError(context, Self(), "send takes exactly one command TEXT");
  const std::string& text = parsed->Positionals().front();
  // An empty TEXT is refused before any port is opened.
  if (text.empty()) return UsageError(context, Self(), "the command TEXT is empty");
  LinkSession session(context.err);
  // ApplyOptions returns a message only when the link options are unacceptable, and that message
  // is reported as a usage error.
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
  CTesselApp& app = session.App();

  // OpenPort reports failure by filling error, so a non-empty error here means the port did not
  // open. ClosePort is still called on that path.
  OpenPort(app, error);
  if (!error.empty()) {
    context.err << error << '\n';
    session.ExplainPortTrouble(context.err);
    context.err << "Check the port (--port) and that no other program uses it.\n";
    ClosePort(app);
    // Even when the port fails, --json still prints one object, with ok false and null reply
    // fields, so a script always gets a report.
    if (parsed->Has("json")) {
      json::Value report = JsonReport("send");
      report["ok"] = false;
      report["command"] = text;
      report["reply"] = json::Value();
      report["reply_shown"] = json::Value();
      PrintJson(context.out, report);
    }
    return kExitNoConnection;
  }
  std::string reply;
  // The port is opened for this one exchange and closed right after it, whatever the result.
  Exchange(app, FrameCommand(app, text), reply, error, "\r", kCommandWaitMs);
  ClosePort(app);
  // Both an empty reply and the kNothingReturned text count as silence. A reply such as "?\r"
  // counts as an answer.
  const bool answered = !reply.empty() && reply != kNothingReturned;
  if (parsed->Has("json")) {
    json::Value report = JsonReport("send");
    // ok needs both conditions: no transport error and a real answer.
    report["ok"] = error.empty() && answered;
    report["command"] = text;
    // reply is the raw bytes converted from the reader's code page. reply_shown is the escaped
    // form, with bytes outside 32-126 written as <n>.
    report["reply"] = CodePageToUtf8(reply);
    report["reply_shown"] = ShowBytes(reply);
    PrintJson(context.out, report);
  } else {
    // The reply is printed before the error checks, so whatever arrived is shown even when the
    // exit status is a failure.
    context.out << ShowBytes(reply) << '\n';
  }
  if (!error.empty()) {
    context.err << error << "\nCheck the line settings; `ovitra-cli detect` searches for them.\n";
    return kExitFailed;
  }
  if (!answered) {
    context.err << "The reader answered nothing. Check that it is attached and switched on, and the line settings "
                   "(`ovitra-cli detect` searches for them); a reader that does not know the command answers \"?\".\n";
    return kExitNoReply;
  }
  // Settings are saved only after an answered command, and a failed save turns the success into
  // status 1.
  if (!session.SaveIfAsked(*parsed, context.err)) return kExitFailed;
  return kExitOk;
}

}  // namespace
}  // namespace ovitra::cli
