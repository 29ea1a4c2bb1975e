// ovitra-cli upload: reads the configuration of the connected reader, as the Configure
// dialog's upload does, prints it as `show` does and saves it as a .mic document when asked.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include <filesystem>

#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/fleet.h"
#include "ovitra/cli/link_options.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/cli/reader_transfer.h"
#include "ovitra/document/configuration_json.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/document/report_lines.h"

namespace ovitra::cli {
namespace {

// Declared ahead so that kRegistered below can take its address.
int RunUpload(CommandContext& context);

const std::string kUsage = std::string(
                               "Usage: ovitra-cli upload [-o FILE.mic] [--json] [--assume-type N] [link options]\n"
                               "\n"
                               "Reads the whole configuration of the connected reader (its MICR type, switch\n"
                               "registers, on the Pictavo type also the image registers and extended settings,\n"
                               "HW, tessel and format code) and prints it as `show` prints a document.\n"
                               "\n"
                               "  -o, --output FILE   also save it as the configuration document FILE; with\n"
                               "                      several --port a folder, where each reader's document\n"
                               "                      is saved as COMn.mic\n"
                               "  --json              print one JSON object instead (the keys are in the README)\n"
                               "  --show-secrets      show the passwords instead of asterisks\n"
                               "  --assume-type N     when the reader's version is not recognised, assume MICR\n"
                               "                      type N (1-7) for decoding; on a terminal you are asked to\n"
                               "                      confirm, otherwise it is taken. Without it such a reader\n"
                               "                      is not uploaded.\n"
                               "\n"
                               "Several --port options upload those readers at the same time, as `ovitra-cli\n"
                               "help download` describes.\n"
                               "\n"
                               "Ctrl+C (or SIGTERM) stops after the command in flight; the reader, only read,\n"
                               "is unchanged and no document is written. A second Ctrl+C stops at once.\n"
                               "\n") +
                           std::string(kLinkOptionsHelp) +
                           "\nExit status: 0 uploaded, 1 the upload failed or was refused (or the document could\n"
                           "not be saved), 2 usage error, 3 no reader answered, 130 interrupted.\n";

// Registration happens during static initialisation of this constant; nothing reads the value
// afterwards.
const bool kRegistered =
    RegisterCommand({"upload", "read the reader's configuration (and save it)", kUsage, &RunUpload});

// Dereferences the lookup, so it relies on the registration above having succeeded.
const Command& Self() {
  return *FindCommand("upload");
}

int RunUpload(CommandContext& context) {
  std::string error;
  // The upload's own four options are added to the link options; output and assume-type take a
  // value, json and show-secrets are flags.
  const auto accepted = WithLinkOptions(
      {{"output", 'o', true}, {"assume-type", '\0', true}, {"json", '\0', false}, {"show-secrets", '\0', false}});
  const auto parsed = ParseArguments(context.args, accepted, error);
  if (!parsed) return UsageError(context, Self(), error);
  if (!parsed->Positionals().empty()) return UsageError(context, Self(), "upload takes no arguments, only options");
  // With more than one --port, the work goes to RunOnEachPort, and the lambda supplies each port's
  // extra arguments. For example, folder "out" and port "COM3" give "-o out/COM3.mic"; without -o
  // a port gets none.
  if (parsed->Values("port").size() > 1) {
    const auto folder = parsed->Value("output");
    // The folder must already exist; nothing here creates it.
    if (folder && !std::filesystem::is_directory(*folder)) {
      return UsageError(context, Self(), "with several --port, -o names a folder for the documents, and \"" + *folder +
                                             "\" is not one");
    }
    return RunOnEachPort(context, Self(), *parsed, accepted, [&](const std::string& com) {
      return folder ? std::vector<std::string>{"-o", (std::filesystem::path(*folder) / (com + ".mic")).string()}
                    : std::vector<std::string>{};
    });
  }
  std::optional<long> assumed;
  if (const auto value = parsed->Value("assume-type")) {
    // Anything outside 1 to 7, or not a number, is a usage error.
    assumed = ParseInteger(*value, 1, 7);
    if (!assumed)
      return UsageError(context, Self(), "--assume-type takes a MICR type from 1 to 7, not \"" + *value + "\"");
  }
  LinkSession session(context.err);
  // A link option the session cannot apply comes back as a problem text and is reported as a usage
  // error.
  if (const auto problem = session.ApplyOptions(*parsed)) return UsageError(context, Self(), *problem);
  // If the USB keyboard cannot be prepared, the command ends as "no connection" without trying an
  // upload.
  if (!session.PrepareUsbKeyboard(context.err)) return kExitNoConnection;
  CTesselApp& app = session.App();

  int status = kExitOk;
  // status is passed by reference so UploadFromReader can set it; when nothing is uploaded, the
  // JSON branch below reports that value.
  const auto uploaded = UploadFromReader(
      session, context.err, assumed ? std::optional(static_cast<MicrType>(*assumed)) : std::nullopt, status);
  if (uploaded) {
    ConfigurationDocument document;
    // Starts from a fresh document and replaces only its configuration, so every other field keeps
    // its new-document value.
    ResetAsNewDocument(document);
    document.configuration = uploaded->configuration;
    const auto output = parsed->Value("output");
    if (output) {
      // A failed save marks the exit status as failed, but the configuration is still printed
      // below.
      if (SaveDocument(*output, document, app.services.prompter)) {
        context.err << "Saved " << *output << '\n';
      } else {
        status = kExitFailed;
      }
    }
    const bool secrets = parsed->Has("show-secrets");
    if (parsed->Has("json")) {
      json::Value report = JsonReport("upload");
      // "ok" and "saved" reflect the save: "saved" is null when no -o was given or when the save
      // failed.
      report["ok"] = status == kExitOk;
      report["micr_type"] = static_cast<int>(uploaded->configuration.micr_type);
      report["saved"] = status == kExitOk && output ? json::Value(*output) : json::Value();
      // The same secrets flag is passed to both the option values and the configuration.
      report["options"] =
          OptionValuesJson(DescribeOptions(uploaded->configuration, uploaded->presence), secrets);
      report["configuration"] = ConfigurationToJson(uploaded->configuration, secrets);
      PrintJson(context.out, report);
    } else {
      // Without --json, the report is the same lines `show` prints, one per line on out.
      for (const std::string& line : ConfigurationReportLines(uploaded->configuration, uploaded->presence)) {
        context.out << line << '\n';
      }
    }
  }
  // A failed upload with --json still prints an object, carrying the exit status, so a caller
  // parsing the output always gets one.
  if (!uploaded && parsed->Has("json")) {
    json::Value report = JsonReport("upload");
    report["ok"] = false;
    report["exit_status"] = status;
    PrintJson(context.out, report);
  }
  // SaveIfAsked runs whether or not the upload succeeded. Its failure only changes a status that
  // is still OK, so an earlier failure code is kept.
  if (!session.SaveIfAsked(*parsed, context.err) && status == kExitOk) status = kExitFailed;
  return status;
}

}  // namespace
}  // namespace ovitra::cli
