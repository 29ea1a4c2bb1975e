// ovitra-cli show: the configuration report of a .mic document as text.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/document/report_lines.h"

namespace ovitra::cli {
namespace {

int RunShow(CommandContext& context);

const Command kShow{"show", "print the configuration report of a .mic document",
                    "Usage: ovitra-cli show FILE.mic\n"
                    "\n"
                    "Loads the configuration document FILE.mic and prints its configuration report,\n"
                    "one \"label = value\" line per value, in report order. Only the settings the\n"
                    "document's reader has are listed; passwords are shown as asterisks.\n",
                    &RunShow};

int RunShow(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {}, error);
  if (!args) return UsageError(context, kShow, error);
  if (args->Positionals().empty()) return UsageError(context, kShow, "the document to show is missing");
  if (args->Positionals().size() > 1) {
    return UsageError(context, kShow, "only one document can be shown at a time");
  }
  const std::string& path = args->Positionals().front();

  const auto read = ReadDocumentFile(context, "show", path, "nothing to show");
  if (!read) return kExitFailed;
  for (const std::string& line : ConfigurationReportLines(read->document.configuration, read->presence)) {
    context.out << line << '\n';
  }
  return kExitOk;
}

const bool registered = RegisterCommand(kShow);

}  // namespace
}  // namespace ovitra::cli
