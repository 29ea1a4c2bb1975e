// ovitra-cli report: the configuration report of a .mic document as a PDF file.
#include <filesystem>
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/cli/pdf_output.h"
#include "ovitra/document/report_page.h"

namespace ovitra::cli {
namespace {

int RunReport(CommandContext& context);

// Holds the command's name, summary, usage text and handler in one object. The same object is
// registered below and passed directly to UsageError, without a lookup by name.
const Command kReport{"report", "write the configuration report of a .mic document as a PDF file",
                      "Usage: ovitra-cli report FILE.mic -o REPORT.pdf\n"
                      "\n"
                      "Loads the configuration document FILE.mic and writes its configuration report,\n"
                      "the page the window program prints, as a PDF file (US Letter). Passwords are\n"
                      "printed as asterisks. An existing REPORT.pdf is replaced only once the new one\n"
                      "is complete.\n"
                      "\n"
                      "  -o, --output FILE   the PDF file to write\n",
                      &RunReport};

int RunReport(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {{"output", 'o', true}}, error);
  if (!args) return UsageError(context, kReport, error);
  if (args->Positionals().empty()) return UsageError(context, kReport, "the document to report on is missing");
  if (args->Positionals().size() > 1) {
    return UsageError(context, kReport, "only one document can be reported on at a time");
  }
  const auto output = args->Value("output");
  // A -o given with an empty value is treated the same as a missing one.
  if (!output || output->empty()) return UsageError(context, kReport, "the PDF file to write is missing (-o FILE.pdf)");
  const std::string& path = args->Positionals().front();

  // ReadDocumentFile reports its own error using the command name and the closing text, so the
  // caller only returns the status.
  const auto read = ReadDocumentFile(context, "report", path, "no report was written");
  if (!read) return kExitFailed;
  // Keeps only the file name, e.g. "/tmp/jobs/shop.mic" becomes "shop.mic". That name serves as
  // both the PDF title and the report page heading.
  const std::string title = std::filesystem::path(path).filename().string();
  const bool written =
      WritePdfFile(context, "report", *output, title, [&](print::PageArea area, const print::TextMetrics& metrics) {
        return std::vector<print::Page>{
            ConfigurationReportPage(title, read->document.configuration, read->presence, area, metrics)};
      });
  return written ? kExitOk : kExitFailed;
}

const bool registered = RegisterCommand(kReport);

}  // namespace
}  // namespace ovitra::cli
