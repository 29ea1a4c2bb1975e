// ovitra-cli diff: the options that differ between two documents, or between a document
// and a reader's live configuration.
#include <ostream>

#include "ovitra/app/code_page.h"
#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/diff_output.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/cli/reader_transfer.h"
#include "ovitra/config/configuration_diff.h"

namespace ovitra::cli {
namespace {

int RunDiff(CommandContext& context);

// These reuse the numbers 1 and 2 of the shared statuses, with diff's own meanings.
constexpr int kExitDiffer = 1;
constexpr int kExitDiffTrouble = 2;  // a document could not be read, or a usage error

const std::string kUsage =
    std::string(
        "Usage: ovitra-cli diff A.mic B.mic | diff FILE.mic --port P [--json] [link options]\n"
        "\n"
        "Lists the options that differ, by name, as \"name: old -> new\" (a value that one\n"
        "side lacks, or a list without a selection, shows as (none)); a switch register\n"
        "whose bits differ where no option shows them is listed by its own name. With\n"
        "--port the reader's configuration is uploaded and compared with FILE.mic: the\n"
        "list says what a download of FILE.mic would change (reader -> document).\n"
        "\n"
        "  --json          one JSON object instead (the keys are in the README)\n"
        "  --show-secrets  show the passwords instead of asterisks\n"
        "\n") +
    std::string(kLinkOptionsHelp) +
    "\nExit status: 0 the same, 1 they differ, 2 usage error or a document could not be\n"
    "read, 3 no reader answered (or its upload failed).\n";

const bool kRegistered =
    RegisterCommand({"diff", "list the options that differ between documents or a document and a reader", kUsage,
                     &RunDiff});

const Command& Self() {
  return *FindCommand("diff");
}

// The status from UsageError is replaced by kExitDiffTrouble; both are 2.
int Usage(CommandContext& context, std::string_view message) {
  UsageError(context, Self(), message);
  return kExitDiffTrouble;
}

int RunDiff(CommandContext& context) {
  std::string error;
  const auto parsed =
      ParseArguments(context.args, WithLinkOptions({{"json", '\0', false}, {"show-secrets", '\0', false}}), error);
  if (!parsed) return Usage(context, error);
  const auto& files = parsed->Positionals();
  // --port alone picks the mode, and the number of documents is checked against it.
  const bool reader = parsed->Has("port");
  if (reader && files.size() != 1) return Usage(context, "with --port give one document to compare with the reader");
  if (!reader && files.size() != 2) return Usage(context, "give two documents, or one document and --port");
  // --port may repeat among the link options, but only one reader can be compared.
  if (reader && parsed->Values("port").size() > 1) return Usage(context, "compare with one reader at a time");

  // The first document is read before any link is opened, so a bad file fails with 2 without
  // touching a port.
  const auto first = ReadDocumentFile(context, "diff", files[0], "nothing was compared");
  if (!first) return kExitDiffTrouble;
  // Old and new: the reader and the document, or the two documents in the order given.
  std::optional<UploadedConfiguration> old_side;
  const ReadDocument* new_side = &*first;
  std::optional<ReadDocument> second;
  if (reader) {
    // The session lives only inside this block, so the link is released before the comparison.
    LinkSession session(context.err);
    if (const auto problem = session.ApplyOptions(*parsed)) return Usage(context, *problem);
    if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
    int status = kExitOk;
    old_side = UploadFromReader(session, context.err, std::nullopt, status);
    // An upload that fails exits with 3, the same as no answer.
    if (!old_side) return kExitNoConnection;
  } else {
    second = ReadDocumentFile(context, "diff", files[1], "nothing was compared");
    if (!second) return kExitDiffTrouble;
    old_side = UploadedConfiguration{first->document.configuration, first->presence};
    new_side = &*second;
  }
  const std::vector<OptionDifference> differences =
      DiffConfigurations(old_side->configuration, old_side->presence, new_side->document.configuration,
                         new_side->presence, reader);
  const bool secrets = parsed->Has("show-secrets");
  if (parsed->Has("json")) {
    json::Value report = JsonReport("diff");
    // The reader side is named "reader" in JSON, and a document by its path as given.
    report["old"] = reader ? std::string("reader") : files[0];
    report["new"] = reader ? files[0] : files[1];
    report["same"] = differences.empty();
    report["differences"] = DifferencesJson(differences, secrets);
    PrintJson(context.out, report);
  } else {
    PrintDifferences(context.out, differences, secrets);
  }
  // Any difference at all, including one that only masked secrets would show, gives 1.
  return differences.empty() ? kExitOk : kExitDiffer;
}

}  // namespace
}  // namespace ovitra::cli
