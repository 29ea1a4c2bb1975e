// ovitra-cli show: the configuration report of a .mic document as text.
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/app/code_page.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/document/configuration_json.h"
#include "ovitra/document/report_lines.h"

namespace ovitra::cli {
namespace {

int RunShow(CommandContext& context);

// Registered below and passed directly to UsageError. The text after the summary is the command's
// usage help.
const Command kShow{"show", "print the configuration report of a .mic document",
                    "Usage: ovitra-cli show FILE.mic [--json] [--show-secrets]\n"
                    "\n"
                    "Loads the configuration document FILE.mic and prints its configuration report,\n"
                    "one \"label = value\" line per value, in report order. Only the settings the\n"
                    "document's reader has are listed; passwords are shown as asterisks.\n"
                    "\n"
                    "  --json          one JSON object instead: the report lines as label and value,\n"
                    "                  the options by name and the whole configuration (the keys are\n"
                    "                  in the README)\n"
                    "  --show-secrets  show the passwords instead of asterisks\n",
                    &RunShow};

int RunShow(CommandContext& context) {
  std::string error;
  // Both flags are switches without values; any other option makes the parse fail.
  const auto args = ParseArguments(context.args, {{"json", '\0', false}, {"show-secrets", '\0', false}}, error);
  if (!args) return UsageError(context, kShow, error);
  if (args->Positionals().empty()) return UsageError(context, kShow, "the document to show is missing");
  if (args->Positionals().size() > 1) {
    return UsageError(context, kShow, "only one document can be shown at a time");
  }
  const std::string& path = args->Positionals().front();

  const auto read = ReadDocumentFile(context, "show", path, "nothing to show");
  if (!read) return kExitFailed;
  const ReaderConfiguration& configuration = read->document.configuration;
  const bool secrets = args->Has("show-secrets");
  // Each line has the form "label = value"; secrets decides whether passwords appear in clear or
  // as asterisks.
  const std::vector<std::string> lines = ConfigurationReportLines(configuration, read->presence, secrets);
  if (!args->Has("json")) {
    // The lines are in the reader's code page, so each one is converted to UTF-8 before printing.
    for (const std::string& line : lines) context.out << CodePageToUtf8(line) << '\n';
    return kExitOk;
  }
  json::Value report = JsonReport("show");
  report["file"] = path;
  // The reader type is written as the integer value of its enumeration.
  report["micr_type"] = static_cast<int>(configuration.micr_type);
  json::Value lines_json = json::Value::MakeArray();
  for (const std::string& line : lines) {
    // Splits at the first " = ", e.g. "Baud rate = 9600" gives label "Baud rate" and value "9600".
    // A line without the separator becomes the whole label with an empty value, because substr(0,
    // npos) takes the entire line.
    const auto equals = line.find(" = ");
    json::Value item = json::Value::MakeObject();
    item["label"] = CodePageToUtf8(line.substr(0, equals));
    item["value"] = equals == std::string::npos ? std::string() : CodePageToUtf8(line.substr(equals + 3));
    lines_json.Push(std::move(item));
  }
  report["report"] = std::move(lines_json);
  // --show-secrets applies to the options and the full configuration as well as the report lines.
  report["options"] = OptionValuesJson(DescribeOptions(configuration, read->presence), secrets);
  report["configuration"] = ConfigurationToJson(configuration, secrets);
  PrintJson(context.out, report);
  return kExitOk;
}

const bool registered = RegisterCommand(kShow);

}  // namespace
}  // namespace ovitra::cli
