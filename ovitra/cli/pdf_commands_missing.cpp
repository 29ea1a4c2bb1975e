// ovitra-cli report and checks in a build without Qt: their pages are painted with Qt,
// so this build keeps only their names, to say so when they are asked for.
#include <ostream>

#include "ovitra/cli/command_registry.h"

namespace ovitra::cli {
namespace {

constexpr std::string_view kWhy =
    "not in this build: it writes PDF files through Qt 6, which this build was made without "
    "(the Windows build, where Qt 6 for Windows was not at hand). Use ovitra-cli on Linux, or a "
    "Windows build made with Qt 6.\n";

int RunMissing(CommandContext& context, std::string_view name) {
  context.err << "ovitra-cli " << name << " is " << kWhy;
  return kExitFailed;
}

const Command kReport{"report", "(not in this build: needs Qt 6) configuration report as a PDF file",
                      "Usage: ovitra-cli report FILE.mic -o REPORT.pdf\n\n"
                      "ovitra-cli report is not in this build: it writes PDF files through Qt 6, which this build\n"
                      "was made without.\n",
                      [](CommandContext& context) { return RunMissing(context, "report"); }};
const Command kChecks{"checks", "(not in this build: needs Qt 6) Quick-Init checks as a PDF file",
                      "Usage: ovitra-cli checks FILE.mic --kind KIND [options] -o CHECKS.pdf\n\n"
                      "ovitra-cli checks is not in this build: it writes PDF files through Qt 6, which this build\n"
                      "was made without.\n",
                      [](CommandContext& context) { return RunMissing(context, "checks"); }};

const bool registered = RegisterCommand(kReport) && RegisterCommand(kChecks);

}  // namespace
}  // namespace ovitra::cli
