// ovitra-cli apply: brings a reader to a document's configuration, downloading only when
// the reader's configuration differs, for configuration-management tools.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/diff_output.h"
#include "ovitra/cli/fleet.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/cli/reader_transfer.h"
#include "ovitra/config/configuration_diff.h"

namespace ovitra::cli {
namespace {

// Declared ahead because kRegistered hands &RunApply to the registry before the definition below.
int RunApply(CommandContext& context);

const std::string kUsage =
    std::string(
        "Usage: ovitra-cli apply FILE.mic --port P... [--json] [link options]\n"
        "\n"
        "Uploads the reader's configuration and compares it with the document, as\n"
        "`ovitra-cli diff FILE.mic --port P` does. Only when they differ is the document\n"
        "downloaded. Prints \"changed\" (with the differences) or \"unchanged\"; both exit 0,\n"
        "so that running it again is harmless. Several --port options apply the document\n"
        "to those readers at the same time, as `download` does.\n"
        "\n"
        "  --json          one JSON object: \"changed\" true or false, and the differences\n"
        "  --show-secrets  show the passwords among the differences\n"
        "\n") +
    std::string(kLinkOptionsHelp) +
    "\nExit status: 0 changed or unchanged, 1 the document could not be read or the download\n"
    "failed, 2 usage error, 3 no reader answered.\n";

// Registration happens during static initialization, when this variable is set; Self relies on it
// by dereferencing FindCommand's result.
const bool kRegistered =
    RegisterCommand({"apply", "download a document only where the reader's configuration differs", kUsage, &RunApply});

const Command& Self() {
  return *FindCommand("apply");
}

int RunApply(CommandContext& context) {
  std::string error;
  const auto accepted = WithLinkOptions({{"json", '\0', false}, {"show-secrets", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (parsed->Positionals().size() != 1) {
    return UsageError(context, Self(),
                      parsed->Positionals().empty() ? "the document to apply is missing" : "give one document");
  }
  // With several --port options, RunOnEachPort runs the whole command, with a callback that
  // returns an empty word list for every port.
  if (parsed->Values("port").size() > 1) {
    return RunOnEachPort(context, Self(), *parsed, accepted, [](const std::string&) { return std::vector<std::string>{}; });
  }
  const std::string& path = parsed->Positionals().front();
  LinkSession session(context.err);
  CTesselApp& app = session.App();
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  // The document's presence is kept apart: the upload makes the reader's the application's.
  SettingPresence document_presence;
  // The load is given the application's MICR type and interface type along with its prompter.
  const LoadResult loaded =
      LoadDocument(path, document, document_presence, {app.micr_type, app.settings.interface_type}, app.services.prompter);
  if (loaded.outcome != LoadOutcome::Loaded) {
    context.err << "ovitra-cli apply: \"" << path << "\" was not loaded; nothing was written to the reader.\n";
    return kExitFailed;
  }
  // A document without a reader configuration is refused before any link is opened.
  if (document.configuration.micr_type == MicrType::None) {
    context.err << "ovitra-cli apply: \"" << path
                << "\" holds no reader configuration (MICR type None); nothing was written.\n";
    return kExitFailed;
  }
  // Link options are checked only after the document, so a bad document combined with a bad option
  // exits 1, not 2.
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;

  int status = kExitOk;
  // When the upload fails, its own exit status is returned, and nothing is compared or downloaded.
  const auto reader = UploadFromReader(session, context.err, std::nullopt, status);
  if (!reader) return status;
  const std::vector<OptionDifference> differences = DiffConfigurations(
      reader->configuration, reader->presence, BeginConfigure(document), document_presence, true);
  // Only differences lead to a download; status then becomes the download's result.
  if (!differences.empty()) status = DownloadToReader(session, context.err, document, false);

  const bool secrets = parsed->Has("show-secrets");
  // JSON is printed even when the download failed, with "ok" false; the plain text is printed only
  // on success.
  if (parsed->Has("json")) {
    json::Value report = JsonReport("apply");
    report["ok"] = status == kExitOk;
    report["changed"] = !differences.empty();
    report["file"] = path;
    report["differences"] = DifferencesJson(differences, secrets);
    PrintJson(context.out, report);
  } else if (status == kExitOk) {
    context.out << (differences.empty() ? "unchanged" : "changed") << '\n';
    PrintDifferences(context.out, differences, secrets);
  }
  return status;
}

}  // namespace
}  // namespace ovitra::cli
