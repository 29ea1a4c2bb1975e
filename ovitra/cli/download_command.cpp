// ovitra-cli download: writes a .mic document's configuration into the connected reader,
// as the Configure dialog's download does, and keeps the line settings the reader moves to.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/fleet.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/cli/reader_transfer.h"
#include "ovitra/document/configuration_document.h"

namespace ovitra::cli {
namespace {

// Declared ahead of its definition so that kRegistered can take its address.
int RunDownload(CommandContext& context);

// The two std::string wrappers turn the + chain into string concatenation, since string literals
// cannot be added to each other or to kLinkOptionsHelp directly.
const std::string kUsage =
    std::string(
        "Usage: ovitra-cli download FILE.mic [--only-format-tessel] [--json] [--assume-type N] [link options]\n"
        "\n"
        "Writes the configuration of the document FILE.mic into the connected reader: the\n"
        "switch registers, the extended settings the reader has, the tessel and the format\n"
        "code, each read back; then the reader saves it and restarts. The line settings\n"
        "follow the reader's new serial parameters and are saved.\n"
        "\n"
        "  --only-format-tessel  write only the tessel and the format code\n"
        "  --json                print one JSON object at the end (the keys are in the README)\n"
        "\n"
        "Several --port options configure those readers at the same time, each in a process\n"
        "of its own: one progress line per reader on a terminal, then a summary table (or\n"
        "one JSON object); the exit status is 1 when any reader failed. The line settings a\n"
        "reader moves to are then reported, not saved.\n"
        "  --assume-type N       when the reader's version is not recognised, go on with the\n"
        "                        document's MICR type N; on a terminal you are asked to\n"
        "                        confirm, otherwise it is taken. Without it such a reader\n"
        "                        is not written.\n"
        "\n"
        "Ctrl+C (or SIGTERM) stops after the command in flight; a reader that was written to\n"
        "is then reset (\"RS\") to discard the partial download, and the messages say so.\n"
        "A second Ctrl+C stops at once, leaving the reader as it is.\n"
        "\n") +
    std::string(kLinkOptionsHelp) +
    "\nExit status: 0 written, saved and restarted, 1 the download failed or was refused\n"
    "(the messages say whether the reader was reset), 2 usage error, 3 no reader answered,\n"
    "130 interrupted.\n";

// Registration happens during static initialization; the bool only forces the call.
const bool kRegistered =
    RegisterCommand({"download", "write a .mic document's configuration into the reader", kUsage, &RunDownload});

// Dereferences the lookup directly, relying on the registration above having succeeded under this
// name.
const Command& Self() {
  return *FindCommand("download");
}

int RunDownload(CommandContext& context) {
  std::string error;
  // The same list is passed on to RunOnEachPort, so each reader's arguments are checked the same
  // way as here.
  const auto accepted =
      WithLinkOptions({{"only-format-tessel", '\0', false}, {"assume-type", '\0', true}, {"json", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (parsed->Positionals().size() != 1) {
    return UsageError(context, Self(),
                      parsed->Positionals().empty() ? "the document to download is missing"
                                                    : "only one document can be downloaded at a time");
  }
  const std::string& path = parsed->Positionals().front();
  // With several ports each child process runs download again with a single --port, so it takes
  // the one-reader path below. The lambda adds no arguments of its own.
  if (parsed->Values("port").size() > 1) {
    return RunOnEachPort(context, Self(), *parsed, accepted, [](const std::string&) { return std::vector<std::string>{}; });
  }
  LinkSession session(context.err);
  CTesselApp& app = session.App();

  ConfigurationDocument document;
  ResetAsNewDocument(document);
  // The document is read against the session's presence, MICR type and interface type, and any
  // prompts during loading go through the session's prompter.
  const LoadResult loaded =
      LoadDocument(path, document, app.presence, {app.micr_type, app.settings.interface_type}, app.services.prompter);
  if (loaded.outcome != LoadOutcome::Loaded) {
    context.err << "ovitra-cli download: \"" << path << "\" was not loaded; nothing was written to the reader.\n";
    return kExitFailed;
  }
  // The command line's link options win over what the document's type implies.
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  // A failure here returns the no-connection status (3 in the usage text) before the document's
  // type is checked.
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
  const MicrType document_type = document.configuration.micr_type;
  if (document_type == MicrType::None) {
    context.err << "ovitra-cli download: \"" << path
                << "\" holds no reader configuration (MICR type None); nothing was written.\n";
    return kExitFailed;
  }
  if (const auto value = parsed->Value("assume-type")) {
    // --assume-type is accepted only in the range 1 to 7 and only if it equals the document's
    // type. For example, a type 3 document with "--assume-type 4" is a usage error that names 3.
    // It then sets the prompter's default answer to Ok.
    const auto assumed = ParseInteger(*value, 1, 7);
    if (!assumed || static_cast<MicrType>(*assumed) != document_type) {
      return UsageError(context, Self(),
                        "--assume-type must name the document's MICR type, " +
                            std::to_string(static_cast<int>(document_type)) + ", not \"" + *value + "\"");
    }
    session.Prompter().SetDefaultAnswer(PromptAnswer::Ok);
  }

  int status = DownloadToReader(session, context.err, document, parsed->Has("only-format-tessel"));
  // A failed save turns a success into a failure but leaves any earlier failure status as it was.
  if (!session.SaveIfAsked(*parsed, context.err) && status == kExitOk) status = kExitFailed;
  if (status == kExitOk) context.err << "Download complete.\n";
  // The report goes to out while every message goes to err, so stdout holds only JSON. The fleet
  // parent relies on this when it parses each child's stdout.
  if (parsed->Has("json")) {
    json::Value report = JsonReport("download");
    report["ok"] = status == kExitOk;
    report["exit_status"] = status;
    report["file"] = path;
    report["link"] = LinkJson(app, app.settings);
    PrintJson(context.out, report);
  }
  return status;
}

}  // namespace
}  // namespace ovitra::cli
