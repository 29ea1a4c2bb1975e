// ovitra-cli export and import: a whole configuration as JSON text, for version control,
// and back into a .mic document.
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/document/configuration_json.h"
#include "platform/file_replace.h"

namespace ovitra::cli {
namespace {

// Declared ahead of their definitions so the Command objects below can point at them.
int RunExport(CommandContext& context);
int RunImport(CommandContext& context);

const Command kExport{
    "export", "write a .mic document's whole configuration as JSON",
    "Usage: ovitra-cli export FILE.mic [-o FILE.json]\n"
    "\n"
    "Writes every value of the document as one JSON object (the keys are in the\n"
    "README), to standard output or to FILE.json. `ovitra-cli import` turns it back into\n"
    "the same document, byte for byte. The passwords of a Pictavo configuration are\n"
    "written as they are: keep such files where the passwords may be read.\n"
    "\n"
    "  -o, --output FILE.json  write there (replaced only once the new text is complete)\n",
    &RunExport};

const Command kImport{
    "import", "make a .mic document from the JSON that export writes",
    "Usage: ovitra-cli import FILE.json -o FILE.mic\n"
    "\n"
    "Reads the JSON form of a configuration (as `ovitra-cli export` writes it) and saves\n"
    "it as the document FILE.mic. Bad JSON, an unknown or missing key or a value out of\n"
    "range is named in the error, and then no document is written.\n"
    "\n"
    "  -o, --output FILE.mic  the document to write\n"
    "\n"
    "Exit status: 0 written, 1 the JSON was refused or the document not saved, 2 usage error.\n",
    &RunImport};

// The && short-circuits: kImport is registered only if registering kExport returned true.
const bool kRegistered = RegisterCommand(kExport) && RegisterCommand(kImport);

// 1 << 20 is 1,048,576 bytes. A 2,000,000-byte file is refused before it is read.
constexpr std::uintmax_t kLargestJson = 1u << 20;

int RunExport(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {{"output", 'o', true}}, error);
  if (!args) return UsageError(context, kExport, error);
  if (args->Positionals().size() != 1) {
    return UsageError(context, kExport, args->Positionals().empty() ? "the document is missing" : "give one document");
  }
  const std::string& path = args->Positionals().front();
  const auto read = ReadDocumentFile(context, "export", path, "nothing was exported");
  if (!read) return kExitFailed;
  // Written indented, with a closing line end, so the stdout form and the file form are identical.
  const std::string text = ConfigurationToJson(read->document.configuration).Write(true) + "\n";
  if (const auto output = args->Value("output")) {
    // An empty returned string means success. Any other string is the reason, and it is put into
    // the error message.
    const std::string problem =
        platform::ReplaceFileContents(*output, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (problem.empty()) return kExitOk;
    context.err << "ovitra-cli export: cannot write " << *output << ": " << problem
                << "; check the folder and the free space.\n";
    return kExitFailed;
  }
  // Without -o the JSON goes to standard output.
  context.out << text;
  return kExitOk;
}

int RunImport(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {{"output", 'o', true}}, error);
  if (!args) return UsageError(context, kImport, error);
  if (args->Positionals().size() != 1) {
    return UsageError(context, kImport, args->Positionals().empty() ? "the JSON file is missing" : "give one JSON file");
  }
  const auto output = args->Value("output");
  // An empty -o value is refused in the same way as a missing one.
  if (!output || output->empty()) return UsageError(context, kImport, "the document to write is missing (-o FILE.mic)");
  const std::string& path = args->Positionals().front();
  // Every refusal names the JSON file, gives the reason and returns kExitFailed, always before
  // anything is saved.
  const auto refuse = [&](const std::string& why) {
    context.err << "ovitra-cli import: " << path << ": " << why << "; no document was written.\n";
    return kExitFailed;
  };

  std::error_code ec;
  // The size is checked with the error_code overload, so a missing file becomes a refusal message
  // rather than an exception.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return refuse("cannot be read (" + ec.message() + ")");
  if (size > kLargestJson) return refuse("is larger than 1 MiB, which no configuration is");
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Checks the input stream's state after its contents have been copied into the buffer.
  if (!in) return refuse("cannot be read");

  json::ParseError parse_error;
  const auto value = json::Parse(buffer.str(), parse_error);
  if (!value) {
    return refuse("is not valid JSON at line " + std::to_string(parse_error.line) + ", column " +
                  std::to_string(parse_error.column) + ": " + parse_error.message);
  }
  JsonImportError import_error;
  // A key or range problem is reported through import_error's message, and the refusal passes it
  // on as it is.
  const auto configuration = ConfigurationFromJson(*value, import_error);
  if (!configuration) return refuse(import_error.message);

  // Every field other than the configuration keeps the values ResetAsNewDocument gives a new
  // document.
  ConfigurationDocument document;
  ResetAsNewDocument(document);
  document.configuration = *configuration;
  // The prompter defaults to Cancel; SaveDocument's result alone decides between exit status 0 and
  // 1.
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  return SaveDocument(*output, document, prompter) ? kExitOk : kExitFailed;
}

}  // namespace
}  // namespace ovitra::cli
