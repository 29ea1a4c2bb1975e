// ovitra-cli upload: reads the configuration of the connected reader, as the Configure
// dialog's upload does, prints it as `show` does and saves it as a .mic document when asked.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/cli/transfer_view.h"
#include "ovitra/config/upload.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/document/report_lines.h"

namespace ovitra::cli {
namespace {

int RunUpload(CommandContext& context);

const std::string kUsage = std::string(
                               "Usage: ovitra-cli upload [-o FILE.mic] [--assume-type N] [link options]\n"
                               "\n"
                               "Reads the whole configuration of the connected reader (its MICR type, switch\n"
                               "registers, on the Pictavo type also the image registers and extended settings,\n"
                               "HW, tessel and format code) and prints it as `show` prints a document.\n"
                               "\n"
                               "  -o, --output FILE   also save it as the configuration document FILE\n"
                               "  --assume-type N     when the reader's version is not recognised, assume MICR\n"
                               "                      type N (1-7) for decoding; on a terminal you are asked to\n"
                               "                      confirm, otherwise it is taken. Without it such a reader\n"
                               "                      is not uploaded.\n"
                               "\n") +
                           std::string(kLinkOptionsHelp) +
                           "\nExit status: 0 uploaded, 1 the upload failed or was refused (or the document could\n"
                           "not be saved), 2 usage error, 3 no reader answered.\n";

const bool kRegistered =
    RegisterCommand({"upload", "read the reader's configuration (and save it)", kUsage, &RunUpload});

const Command& Self() {
  return *FindCommand("upload");
}

int RunUpload(CommandContext& context) {
  std::string error;
  const auto parsed =
      ParseArguments(context.args, WithLinkOptions({{"output", 'o', true}, {"assume-type", '\0', true}}), error);
  if (!parsed) return UsageError(context, Self(), error);
  if (!parsed->Positionals().empty()) return UsageError(context, Self(), "upload takes no arguments, only options");
  std::optional<long> assumed;
  if (const auto value = parsed->Value("assume-type")) {
    assumed = ParseInteger(*value, 1, 7);
    if (!assumed)
      return UsageError(context, Self(), "--assume-type takes a MICR type from 1 to 7, not \"" + *value + "\"");
  }
  LinkSession session(context.err);
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
  CTesselApp& app = session.App();

  ConfigurationDocument document;
  ResetAsNewDocument(document);
  ReaderConfiguration configuration = BeginConfigure(document);
  ConsoleTransferView view(configuration, context.err);
  session.Prompter().SetBeforeShow([&view] { view.ClearBarLine(); });
  if (assumed) {
    // The type the user would have selected in the dialog's type list.
    view.selected_type = static_cast<MicrType>(*assumed);
    session.Prompter().SetDefaultAnswer(PromptAnswer::Ok);
  }
  const TransferOutcome outcome = UploadConfiguration(app, configuration, view);
  int status = ExitStatusOf(outcome);
  if (outcome == TransferOutcome::Done) {
    view.Accept(configuration);
    AcceptConfigure(document, configuration);
    for (const std::string& line : ConfigurationReportLines(document.configuration, app.presence)) {
      context.out << line << '\n';
    }
    if (const auto output = parsed->Value("output")) {
      if (SaveDocument(*output, document, app.services.prompter)) {
        context.err << "Saved " << *output << '\n';
      } else {
        status = kExitFailed;
      }
    }
  }
  if (!session.SaveIfAsked(*parsed, context.err) && status == kExitOk) status = kExitFailed;
  return status;
}

}  // namespace
}  // namespace ovitra::cli
