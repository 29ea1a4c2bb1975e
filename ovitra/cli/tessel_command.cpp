// ovitra-cli tessel: the tessel tools (scan, size, spaced form, compile a design file).
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/config/micr_type.h"
#include "ovitra/tessel/field_compiler.h"
#include "ovitra/tessel/field_design_file.h"
#include "ovitra/tessel/tessel.h"
#include "ovitra/config/tessel_acceptance.h"

namespace ovitra::cli {
namespace {

int RunTessel(CommandContext& context);

// Joined with the design-file help at run time, so the file format is described in the same usage
// text.
const std::string kUsage = std::string(
                               "Usage: ovitra-cli tessel scan [--max BYTES] TEXT\n"
                               "       ovitra-cli tessel size TEXT\n"
                               "       ovitra-cli tessel space TEXT\n"
                               "       ovitra-cli tessel compile [--max BYTES] FILE\n"
                               "\n"
                               "TEXT is a tessel string: three decimal digits per byte (\"005016\"). Spaces in it\n"
                               "are ignored, as in the tessel editor, so \"005 016\" is the same string.\n"
                               "\n"
                               "  scan     checks the syntax of TEXT and prints the error position (-1 when\n"
                               "           correct), the chunk length, the size and the pieces a download\n"
                               "           sends; with --max, a string over BYTES bytes is refused too\n"
                               "  size     shows the size message of TEXT\n"
                               "  space    prints TEXT in its display form (a space after every code)\n"
                               "  compile  compiles the field designs of FILE and prints the tessel string;\n"
                               "           a string over BYTES bytes (default 118) is refused\n"
                               "\n"
                               "Exit status: 0 success, 1 syntax error, design error, refused or unreadable\n"
                               "file, 2 usage error.\n"
                               "\n") +
                           std::string(kFieldDesignFileHelp);

const bool kRegistered =
    RegisterCommand({"tessel", "check, size, space and compile tessel strings", kUsage, &RunTessel});

// A design file is a few lines; anything this large is not one.
constexpr std::streamsize kLargestDesignFile = 1 << 20;

// Joins all positional words and drops every space, e.g. words "005" and "016 032" give
// "005016032". This makes quoted and unquoted forms of TEXT the same.
std::string StoredForm(const std::vector<std::string>& words) {
  std::string tessel;
  for (const std::string& word : words) {
    for (const char c : word) {
      if (c != ' ') tessel += c;
    }
  }
  return tessel;
}

// The BYTES of --max, or fallback; false after reporting a usage error.
bool ReadMaximum(CommandContext& context, const Command& command, const ParsedArguments& parsed, int fallback,
                 int& maximum, int& status) {
  // The fallback is stored first, so maximum is valid both when --max is absent and when it is
  // given.
  maximum = fallback;
  const std::optional<std::string> text = parsed.Value("max");
  if (!text) return true;
  // Only 0 to 255 is accepted; anything else, including non-numbers, becomes a usage error with
  // the given text quoted.
  const std::optional<long> value = ParseInteger(*text, 0, 255);
  if (!value) {
    status = UsageError(context, command, "--max needs a number of bytes from 0 to 255, not \"" + *text + "\"");
    return false;
  }
  maximum = static_cast<int>(*value);
  return true;
}

int Scan(CommandContext& context, const std::string& tessel, int maximum) {
  const TesselScan scan = ScanTessel(tessel, true);
  // The error position and chunk length are always printed. Size and pieces are printed only for a
  // string with no syntax error, i.e. error position -1.
  context.out << "error position = " << scan.error_position << "\nchunk length = " << scan.chunk_length << '\n';
  if (scan.error_position == -1) {
    context.out << "size = " << TesselSize(tessel) << " bytes\n";
    const TesselPieces pieces = SplitTesselPieces(tessel);
    for (std::size_t i = 0; i < pieces.pieces.size(); ++i) {
      context.out << "piece " << i + 1 << " = " << pieces.pieces[i] << '\n';
    }
  }
  // AcceptTessel alone decides the exit status. Its messages go to err, and any question it asks
  // gets Cancel as the prompter's default answer.
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  return AcceptTessel(tessel, maximum, TesselSource::Editor, prompter) ? kExitOk : kExitFailed;
}

// Reads the whole design file into text; false after reporting why it could not.
bool ReadDesignFile(CommandContext& context, const std::string& path, std::string& text) {
  // Binary mode keeps the bytes exactly as stored, so line endings reach the parser unchanged.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    context.err << "ovitra-cli tessel: cannot open " << path << ": " << std::strerror(errno)
                << "; check the file name and its permissions.\n";
    return false;
  }
  // Asks for one byte past the limit. A file of exactly 1048576 bytes reads in full and passes;
  // one of 1048577 bytes or more gives gcount 1048577 and is refused below.
  text.resize(kLargestDesignFile + 1);
  stream.read(text.data(), kLargestDesignFile + 1);
  // Only bad() counts as a read error. Reaching end of file before the requested count sets eofbit
  // and failbit, which is the normal case for a design file.
  if (stream.bad()) {
    context.err << "ovitra-cli tessel: cannot read " << path << ": " << std::strerror(errno)
                << "; give a design file (see ovitra-cli help tessel).\n";
    return false;
  }
  // Trims the buffer to the bytes actually read before the size check and the parse.
  text.resize(static_cast<std::size_t>(stream.gcount()));
  if (stream.gcount() > kLargestDesignFile) {
    context.err << "ovitra-cli tessel: " << path
                << " is larger than 1 MiB, so it is not a design file; give a design file (see ovitra-cli help "
                   "tessel).\n";
    return false;
  }
  return true;
}

int Compile(CommandContext& context, const std::string& path, int maximum) {
  std::string text;
  if (!ReadDesignFile(context, path, text)) return kExitFailed;
  const FieldDesignFileReading reading = ParseFieldDesignFile(text);
  if (!reading.designs) {
    context.err << "ovitra-cli tessel: " << path << ": " << reading.error
                << "\nCorrect the design file (its format: ovitra-cli help tessel).\n";
    return kExitFailed;
  }
  ConsolePrompter prompter(context.err, PromptAnswer::Cancel);
  // The design file supplies both the field count and the designs. A failure names the field and
  // control, and its message goes through the prompter.
  const CompiledDesigns compiled = CompileFieldDesigns(reading.designs->field_count, reading.designs->designs);
  if (compiled.error) {
    context.err << "ovitra-cli tessel: " << path << ": field " << compiled.error->field_number << ", "
                << DesignControlName(compiled.error->control) << ":\n";
    // The compiler's message is shown the way the designer would show it, as an Ok-only prompt on
    // err.
    prompter.Show(compiled.error->message, PromptButtons::Ok);
    return kExitFailed;
  }
  // The compiled string passes the same acceptance check as an edited one, but as coming from the
  // designer. Only an accepted string is printed.
  if (!AcceptTessel(compiled.tessel, maximum, TesselSource::Designer, prompter)) return kExitFailed;
  context.out << compiled.tessel << '\n';
  return kExitOk;
}

int RunTessel(CommandContext& context) {
  const Command& command = *FindCommand("tessel");
  std::string error;
  const std::optional<ParsedArguments> parsed = ParseArguments(context.args, {{"max", '\0', true}}, error);
  if (!parsed) return UsageError(context, command, error);
  std::vector<std::string> words = parsed->Positionals();
  if (words.empty()) return UsageError(context, command, "say what to do: scan, size, space or compile");
  const std::string action = words.front();
  words.erase(words.begin());
  // The action is checked before --max, so an unknown action is reported first.
  if (action != "scan" && action != "size" && action != "space" && action != "compile") {
    return UsageError(context, command, "unknown action \"" + action + "\"; use scan, size, space or compile");
  }
  // --max is refused with size and space, where it would have no effect.
  if (parsed->Has("max") && action != "scan" && action != "compile") {
    return UsageError(context, command, "--max goes with scan and compile only");
  }
  if (words.empty()) {
    return UsageError(context, command, action == "compile" ? "give the design FILE" : "give the tessel TEXT");
  }
  // Overwritten by ReadMaximum before any use.
  int maximum = 0;
  int status = kExitOk;
  if (action == "compile") {
    if (words.size() > 1) return UsageError(context, command, "give one design FILE");
    // Without --max, compile uses the largest tessel size for the RS-232 full-set reader type as
    // its limit.
    if (!ReadMaximum(context, command, *parsed, LargestTesselSize(MicrType::Rs232Fullset), maximum, status))
      return status;
    return Compile(context, words.front(), maximum);
  }
  const std::string tessel = StoredForm(words);
  if (action == "size") {
    context.out << TerminalText(TesselSizeMessage(tessel)) << '\n';
    return kExitOk;
  }
  if (action == "space") {
    context.out << SpacedTessel(tessel) << '\n';
    return kExitOk;
  }
  // Without --max, scan uses INT_MAX, so AcceptTessel refuses nothing for length alone.
  if (!ReadMaximum(context, command, *parsed, std::numeric_limits<int>::max(), maximum, status)) return status;
  return Scan(context, tessel, maximum);
}

}  // namespace
}  // namespace ovitra::cli
