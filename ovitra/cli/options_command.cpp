// ovitra-cli options and set: a document's options by name, and changing them with the
// encoding and entry rules of the Configure dialogs.
#include <ostream>

#include "ovitra/app/code_page.h"
#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/cli/json_output.h"
#include "ovitra/config/option_editing.h"

namespace ovitra::cli {
namespace {

int RunOptions(CommandContext& context);
int RunSet(CommandContext& context);

const Command kOptions{
    "options", "list a .mic document's options with their values and accepted values",
    "Usage: ovitra-cli options FILE.mic [--json] [--show-secrets]\n"
    "\n"
    "Lists every option that the document's MICR type has (and its reader, for the\n"
    "Pictavo type's registers and extended settings), one per line as NAME=VALUE that\n"
    "`ovitra-cli set` takes back, followed by the label the Configure dialogs show and\n"
    "the values it accepts. A list without a selection shows an empty value. An option\n"
    "that another one fixes says which (the framing characters follow a comm-mode other\n"
    "than None; the keypad needs keyboard=NCR).\n"
    "\n"
    "  --json          one JSON object instead (the keys are in the README)\n"
    "  --show-secrets  show the passwords instead of asterisks\n",
    &RunOptions};

const Command kSet{
    "set", "change options of a .mic document by name",
    "Usage: ovitra-cli set FILE.mic NAME=VALUE... [-o OUT.mic]\n"
    "\n"
    "Changes options of the document as the Configure dialogs would: switch options are\n"
    "packed into the switch registers, the format code is completed (5 becomes 0500, 77\n"
    "becomes 7700), a tessel must compile and fit, and each entry passes its dialog's\n"
    "check. `ovitra-cli options FILE.mic` lists the names and values. Values are given as\n"
    "the lists show them (baud=19200, \"data-stop-parity=7, 1, Even\"), flags as on or\n"
    "off, radio groups by their labels (keyboard=NCR). A tessel needs a format code\n"
    "beginning with 77: give format-code=7700 with it (or the present code to keep it).\n"
    "Nothing is written when any value is refused.\n"
    "\n"
    "  -o, --output OUT.mic  write the changed document there instead of over FILE.mic\n"
    "\n"
    "Exit status: 0 saved, 1 refused or not saved, 2 usage error.\n",
    &RunSet};

// Both commands are registered during static initialisation; because of the &&, kSet is registered
// only if registering kOptions returned true.
const bool kRegistered = RegisterCommand(kOptions) && RegisterCommand(kSet);

// Source options are reported as "list", the same as List options; a value outside these cases
// gives an empty string.
std::string KindName(OptionKind kind) {
  switch (kind) {
    case OptionKind::Flag: return "flag";
    case OptionKind::List: return "list";
    case OptionKind::Radio: return "radio";
    case OptionKind::Text: return "text";
    case OptionKind::IpAddress: return "ip-address";
    case OptionKind::Number: return "number";
    case OptionKind::Source: return "list";
    case OptionKind::FormatCode: return "format-code";
    case OptionKind::Tessel: return "tessel";
  }
  return {};
}

// Takes exactly one document. ReadDocumentFile reports read failures itself, so only the status is
// returned here. The same described options feed both the JSON output and the text output.
int RunOptions(CommandContext& context) {
  std::string error;
  const auto args =
      ParseArguments(context.args, {{"json", '\0', false}, {"show-secrets", '\0', false}}, error);
  if (!args) return UsageError(context, kOptions, error);
  if (args->Positionals().size() != 1) {
    return UsageError(context, kOptions,
                      args->Positionals().empty() ? "the document is missing" : "give one document");
  }
  const std::string& path = args->Positionals().front();
  const auto read = ReadDocumentFile(context, "options", path, "no options to list");
  if (!read) return kExitFailed;
  const bool secrets = args->Has("show-secrets");
  const ReaderConfiguration& c = read->document.configuration;
  const std::vector<OptionValue> values = DescribeOptions(c, read->presence);

  // In JSON each option carries its accepted values as an array, max_length only for texts with a
  // limit, max only for numbers, and a null fixed_by when nothing fixes it. A document with no
  // options gives an empty array and status 0.
  if (args->Has("json")) {
    json::Value report = JsonReport("options");
    report["file"] = path;
    report["micr_type"] = static_cast<int>(c.micr_type);
    json::Value list = json::Value::MakeArray();
    for (const OptionValue& v : values) {
      json::Value o = json::Value::MakeObject();
      o["name"] = v.option->name;
      o["label"] = v.label;
      o["type"] = KindName(v.option->kind);
      o["value"] = OptionValueJson(v, secrets);
      json::Value accepted = json::Value::MakeArray();
      for (const std::string& text : v.accepted) accepted.Push(text);
      o["accepted"] = std::move(accepted);
      o["max_length"] = v.option->kind == OptionKind::Text && v.option->max_length != kNoLimit
                            ? json::Value(v.option->max_length)
                            : json::Value();
      o["max"] = v.option->kind == OptionKind::Number ? json::Value(v.option->max_number) : json::Value();
      o["fixed_by"] = v.fixed_by.empty() ? json::Value() : json::Value(v.fixed_by);
      list.Push(std::move(o));
    }
    report["options"] = std::move(list);
    PrintJson(context.out, report);
    return kExitOk;
  }
  // A document without options is not an error: the note goes to stderr and the status is 0.
  if (values.empty()) {
    context.err << "\"" << path << "\" is of MICR type " << static_cast<int>(c.micr_type) << " ("
                << MicrTypeListText(c.micr_type) << "), which has no options; `ovitra-cli new --type N` makes a document "
                << "of a reader type.\n";
    return kExitOk;
  }
  for (const OptionValue& v : values) {
    std::string line = std::string(v.option->name) + "=" + OptionValueText(v, secrets);
    // Pads the NAME=VALUE part to 34 columns, or adds two spaces when it is longer. "baud=19200"
    // (10 characters) gets 24 spaces and a 40-character line gets 2, so the notes line up where
    // they can.
    line.resize(std::max<std::size_t>(line.size() + 2, 34), ' ');
    context.out << line << "# " << v.label << ": " << v.accepts;
    // An option that another option fixes says which one after its accepted values.
    if (!v.changeable) context.out << " (fixed by " << v.fixed_by << ")";
    context.out << '\n';
  }
  return kExitOk;
}

// Every NAME=VALUE is parsed and converted before the document is read. The changes go to a
// working copy, which is copied back only when SetOptions accepts every assignment, so a refusal
// leaves both the file and the document untouched.
int RunSet(CommandContext& context) {
  std::string error;
  const auto args = ParseArguments(context.args, {{"output", 'o', true}}, error);
  if (!args) return UsageError(context, kSet, error);
  const auto& words = args->Positionals();
  if (words.empty()) return UsageError(context, kSet, "the document is missing");
  if (words.size() < 2) return UsageError(context, kSet, "say what to change: NAME=VALUE");
  std::vector<OptionAssignment> assignments;
  for (std::size_t i = 1; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Splits at the first '=', so a value may itself hold '=': "text=a=b" sets text to "a=b". An
    // empty name ("=5") is refused, while an empty value ("baud=") is passed on to SetOptions.
    const auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) {
      return UsageError(context, kSet, "\"" + word + "\" is not NAME=VALUE");
    }
    // Values arrive as UTF-8 and are converted to the reader's 8-bit code page; a character the
    // code page lacks stops the command with status 1 before the file is read.
    const auto value = Utf8ToCodePage(std::string_view(word).substr(eq + 1));
    if (!value) {
      context.err << "ovitra-cli set: " << word.substr(0, eq)
                  << ": the value holds a character that the reader's 8-bit texts cannot hold; nothing was written.\n";
      return kExitFailed;
    }
    assignments.push_back({word.substr(0, eq), *value});
  }
  const std::string& path = words.front();
  auto read = ReadDocumentFile(context, "set", path, "nothing was written");
  if (!read) return kExitFailed;
  ConfigurationDocument& document = read->document;
  ReaderConfiguration configuration = BeginConfigure(document);
  // The refusal message is in the code page and is turned back into UTF-8 for the terminal.
  if (const auto refusal = SetOptions(configuration, read->presence, assignments)) {
    context.err << "ovitra-cli set: " << CodePageToUtf8(refusal->message) << "\nNothing was written.\n";
    return kExitFailed;
  }
  AcceptConfigure(document, configuration);
  // Without -o, the changed document replaces the input file.
  const std::string output = args->Value("output").value_or(path);
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  return SaveDocument(output, document, prompter) ? kExitOk : kExitFailed;
}

}  // namespace
}  // namespace ovitra::cli
