// ovitra-cli new: a new .mic document with the defaults of one reader type.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/document/configuration_document.h"

namespace ovitra::cli {
namespace {

// Declared ahead of kNew because kNew points to RunNew, while RunNew passes kNew to UsageError.
int RunNew(CommandContext& context);

const Command kNew{"new", "create a .mic document with the defaults of a reader type",
                   "Usage: ovitra-cli new --type N -o FILE.mic\n"
                   "\n"
                   "Creates a configuration document holding the defaults of MICR type N and saves\n"
                   "it as FILE.mic (an existing file is replaced only once the new one is complete).\n"
                   "\n"
                   "  --type N             the MICR type, 0 to 7:\n"
                   "                         0 None, 1 RS232 (Fullset), 2 RS232 (Subset), 3 Kestiv RS232,\n"
                   "                         4 Wedge (Fullset), 5 Wedge (Subset), 6 Pictavo RS232, 7 USB KB Wedge\n"
                   "  -o, --output FILE    where to save the document\n",
                   &RunNew};

// Checks the arguments in this order: no positionals, --type present and in range, and -o present
// and non-empty. The first problem found is reported as a usage error.
int RunNew(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {{"type", '\0', true}, {"output", 'o', true}}, error);
  if (!args) return UsageError(context, kNew, error);
  if (!args->Positionals().empty()) {
    return UsageError(context, kNew, "unexpected argument \"" + args->Positionals().front() + "\"");
  }
  const auto type_text = args->Value("type");
  if (!type_text) return UsageError(context, kNew, "the MICR type is missing (--type N)");
  // Accepts only whole numbers from 0 to kMicrTypeCount - 1; "x" or "-1" is a usage error.
  const auto type = ParseInteger(*type_text, 0, static_cast<long>(kMicrTypeCount) - 1);
  if (!type) return UsageError(context, kNew, "the MICR type \"" + *type_text + "\" is not a number from 0 to 7");
  const auto output = args->Value("output");
  if (!output || output->empty()) return UsageError(context, kNew, "the output file is missing (-o FILE.mic)");

  // Starts from a fresh document and lays the type's defaults over its configuration, then records
  // the type itself in the configuration.
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  SettingPresence presence;
  const auto micr_type = static_cast<MicrType>(*type);
  ApplyTypeDefaults(document.configuration, micr_type, presence);
  document.configuration.micr_type = micr_type;
  // SaveDocument's questions go through a prompter on stderr made with PromptAnswer::Cancel; a
  // false result from the save gives the failed status.
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  return SaveDocument(*output, document, prompter) ? kExitOk : kExitFailed;
}

// Registers the command during static initialisation, so no list elsewhere has to name it.
const bool registered = RegisterCommand(kNew);

}  // namespace
}  // namespace ovitra::cli
