// ovitra-cli checks: a Quick-Init check set of a .mic document, its lines and a PDF file.
#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <ostream>

#include "ovitra/cli/arguments.h"
#include "ovitra/cli/command_registry.h"
#include "ovitra/cli/console_prompter.h"
#include "ovitra/cli/document_reading.h"
#include "ovitra/cli/pdf_output.h"
#include "ovitra/quickinit/check_page.h"
#include "ovitra/quickinit/check_set_builder.h"
#include "ovitra/quickinit/make_swaplet.h"
#include "ovitra/quickinit/ui/check_pictures.h"

namespace ovitra::cli {
namespace {

// Declared ahead because kChecks holds &RunChecks.
int RunChecks(CommandContext& context);

const Command kChecks{"checks", "make Quick-Init checks of a .mic document: their lines, and a PDF file to print",
                      "Usage: ovitra-cli checks FILE.mic --kind KIND [options] -o CHECKS.pdf\n"
                      "\n"
                      "Makes the Quick-Init check set that the window program's Make Swaplet command makes\n"
                      "of the configuration document FILE.mic, prints its lines (MICR lines and barcode\n"
                      "items) on standard output and writes the checks as a PDF file (US Letter). An\n"
                      "existing CHECKS.pdf is replaced only once the new one is complete.\n"
                      "\n"
                      "  --kind KIND           pictavo, kestiv, sfl, hw, calibrate, monitor, parse-init or custom\n"
                      "  --box NAME            check a box of the MICR Line or Bar Codes group (repeatable):\n"
                      "                          SWA SWB SWC SWD SWE SWF SWI HW FC (pictavo), SWA,B SWC FC\n"
                      "                          (kestiv), FC (sfl: adds the FC check); SFL and the setting\n"
                      "                          boxes by their names, such as \"MICR IP Adress\" or\n"
                      "                          \"Snippet 0\" (pictavo, kestiv)\n"
                      "  --permanent           a permanent change (the default)\n"
                      "  --temporary           a temporary change\n"
                      "  --hires               narrow barcodes: longer items fit\n"
                      "  --two-line            print each MICR line twice\n"
                      "  --custom TEXT         the MICR line of a custom check, printed as given\n"
                      "  --parse ACTION [TEXT] the parse table action: clear, delete TEXT or add TEXT\n"
                      "  -o, --output FILE     the PDF file to write\n",
                      &RunChecks};

struct KindName {
  std::string_view name;
  CheckKind kind;
};
// Kind names are matched exactly, including case (see RunChecks), unlike box names.
constexpr KindName kKindNames[] = {
    {"pictavo", CheckKind::Pictavo},
    {"kestiv", CheckKind::Kestiv},
    {"sfl", CheckKind::Sfl},
    {"hw", CheckKind::Hw},
    {"calibrate", CheckKind::Calibrate},
    {"monitor", CheckKind::MonitorMode},
    {"parse-init", CheckKind::ParseInit},
    {"custom", CheckKind::Custom},
};

bool SameName(std::string_view a, std::string_view b) {
  // Case-insensitive over ASCII. The four-iterator std::equal also requires equal lengths, so
  // "swa" matches "SWA" but "SW" does not.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The MICR Line boxes a kind's checks carry.
std::vector<std::pair<std::string_view, bool MicrLineBoxes::*>> MicrBoxesOf(CheckKind kind) {
  using M = MicrLineBoxes;
  // Pointers to members let CheckBox set any MicrLineBoxes field through one table. Kinds other
  // than these three have no MICR Line boxes.
  switch (kind) {
    case CheckKind::Pictavo:
      return {{"SWA", &M::SWA}, {"SWB", &M::SWB}, {"SWC", &M::SWC}, {"SWD", &M::SWD}, {"SWE", &M::SWE},
              {"SWF", &M::SWF}, {"SWI", &M::SWI}, {"HW", &M::HW},   {"FC", &M::FC}};
    case CheckKind::Kestiv:
      return {{"SWA,B", &M::SWA_B}, {"SWC", &M::SWC}, {"FC", &M::FC}};
    case CheckKind::Sfl:
      return {{"FC", &M::FC}};
    default:
      return {};
  }
}

bool TakesBarCodes(CheckKind kind) {
  return kind == CheckKind::Pictavo || kind == CheckKind::Kestiv;
}

// Checks the box `name`; an error text when the kind's checks have no such box.
std::string CheckBox(QuickInitChoices& choices, std::string_view kind_name, std::string_view name) {
  // The kind's MICR Line boxes are tried first, then SFL, then the bar-code setting labels. A
  // label's index n selects settings[n].
  for (const auto& [box, member] : MicrBoxesOf(choices.kind)) {
    if (SameName(box, name)) {
      choices.micr_line.*member = true;
      return {};
    }
  }
  if (TakesBarCodes(choices.kind)) {
    if (SameName(name, "SFL")) {
      choices.bar_codes.SFL = true;
      return {};
    }
    for (std::size_t n = 0; n < kBarCodeBoxLabels.size(); ++n) {
      if (SameName(kBarCodeBoxLabels[n], name)) {
        choices.bar_codes.settings[n] = true;
        return {};
      }
    }
  }
  // For example, --kind sfl --box SWA gives "sfl checks have no box "SWA"; their boxes are FC".
  // For hw, which has no boxes, the text asks to leave out --box.
  std::string offered;
  for (const auto& [box, member] : MicrBoxesOf(choices.kind))
    offered += (offered.empty() ? "" : ", ") + std::string(box);
  if (TakesBarCodes(choices.kind)) offered += ", SFL and the Bar Codes setting boxes (see ovitra-cli help checks)";
  if (offered.empty())
    return std::string(kind_name) + " checks have no boxes; leave out --box \"" + std::string(name) + "\"";
  return std::string(kind_name) + " checks have no box \"" + std::string(name) + "\"; their boxes are " + offered;
}

// Takes "--parse ACTION [TEXT]" out of the words, as the argument parser knows one value an option.
std::string TakeParseAction(std::vector<std::string>& words, QuickInitChoices& choices, bool& given) {
  // Only the first "--parse" is taken. Since ParseArguments is not told of "--parse", a second
  // one, or "--parse=clear", fails there as an unknown option.
  const auto at = std::find(words.begin(), words.end(), "--parse");
  if (at == words.end()) return {};
  given = true;
  if (at + 1 == words.end()) return "--parse needs an action: clear, delete TEXT or add TEXT";
  const std::string action = *(at + 1);
  // The words to remove: 2 for clear, 3 for delete or add. For example, "a.mic --parse add 123
  // --kind parse-init" leaves "a.mic --kind parse-init", with parse_text "123".
  std::size_t taken = 2;
  if (action == "clear") {
    choices.parse_action = ParseAction::Clear;
  } else if (action == "delete" || action == "add") {
    choices.parse_action = action == "delete" ? ParseAction::DeleteFrom : ParseAction::AddChange;
    if (at + 2 == words.end()) return "--parse " + action + " needs the table entry's digits after it";
    choices.parse_text = *(at + 2);
    if (!std::all_of(choices.parse_text.begin(), choices.parse_text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
      return "the parse table entry \"" + choices.parse_text + "\" must be digits only";
    taken = 3;
  } else {
    return "the parse table action \"" + action + "\" is not clear, delete or add";
  }
  words.erase(at, at + static_cast<long>(taken));
  return {};
}

int RunChecks(CommandContext& context) {
  std::vector<std::string> words = context.args;
  // Holds only the parse action and text until they are copied into the choices that
  // BeginMakeSwaplet builds.
  QuickInitChoices parsed_parse;
  bool parse_given = false;
  if (std::string problem = TakeParseAction(words, parsed_parse, parse_given); !problem.empty())
    return UsageError(context, kChecks, problem);
  std::string error;
  const auto args = ParseArguments(words,
                                   {{"kind", '\0', true},
                                    {"box", '\0', true},
                                    {"permanent", '\0', false},
                                    {"temporary", '\0', false},
                                    {"hires", '\0', false},
                                    {"two-line", '\0', false},
                                    {"custom", '\0', true},
                                    {"output", 'o', true}},
                                   error);
  if (!args) return UsageError(context, kChecks, error);
  if (args->Positionals().empty()) return UsageError(context, kChecks, "the document to make checks of is missing");
  if (args->Positionals().size() > 1)
    return UsageError(context, kChecks, "unexpected argument \"" + args->Positionals()[1] + "\"");
  const auto kind_name = args->Value("kind");
  if (!kind_name) return UsageError(context, kChecks, "the kind of check is missing (--kind KIND)");
  // Matching here is case-sensitive, so "Pictavo" is refused.
  const auto kind = std::find_if(std::begin(kKindNames), std::end(kKindNames),
                                 [&](const KindName& k) { return k.name == *kind_name; });
  if (kind == std::end(kKindNames))
    return UsageError(context, kChecks,
                      "the kind \"" + *kind_name +
                          "\" is not one of pictavo, kestiv, sfl, hw, calibrate, monitor, parse-init, custom");
  if (args->Has("permanent") && args->Has("temporary"))
    return UsageError(context, kChecks, "a change is either --permanent or --temporary, not both");
  // --custom and --kind custom must come together: --kind custom without --custom fails, and so
  // does --custom with --kind hw.
  if (args->Has("custom") != (kind->kind == CheckKind::Custom))
    return UsageError(context, kChecks, "--custom TEXT goes with --kind custom, and custom checks need it");
  if (parse_given && kind->kind != CheckKind::ParseInit)
    return UsageError(context, kChecks, "--parse goes with --kind parse-init");
  const auto output = args->Value("output");
  // "-o" given an empty string counts as missing.
  if (!output || output->empty()) return UsageError(context, kChecks, "the PDF file to write is missing (-o FILE.pdf)");

  const std::string& path = args->Positionals().front();
  // ReadDocumentFile reports its own failure; here only the exit status follows.
  auto read = ReadDocumentFile(context, "checks", path, "no checks were made");
  if (!read) return kExitFailed;
  ConfigurationDocument& document = read->document;

  // As the dialog: opened on the document, the kind chosen, then the boxes and flags.
  QuickInitChoices choices = BeginMakeSwaplet(CheckSet{}, document);
  choices.parse_action = parsed_parse.parse_action;
  choices.parse_text = parsed_parse.parse_text;
  ChooseKind(choices, kind->kind, document.configuration.HW);
  choices.micr_line.FC = false;  // the dialog checks it for SFL; here only --box FC does
  // Boxes are set in the order given; the first one the kind lacks ends the run with a usage
  // error.
  for (const std::string& box : args->Values("box")) {
    if (std::string problem = CheckBox(choices, *kind_name, box); !problem.empty())
      return UsageError(context, kChecks, problem);
  }
  // A change is permanent unless --temporary is given.
  choices.flags.permanent = !args->Has("temporary");
  choices.flags.hires = args->Has("hires");
  choices.flags.two_line_micr = args->Has("two-line");
  if (const auto custom = args->Value("custom")) choices.custom_text = *custom;

  const CheckSetResult built = BuildCheckSet(choices, document.configuration);
  // On failure no PDF is written and the builder's message goes to the error stream.
  if (!built.check_set) {
    context.err << "ovitra-cli checks: " << TerminalText(built.message) << "\n";
    return kExitFailed;
  }
  const CheckSet& set = *built.check_set;
  // The lines are printed before the PDF is written, so they appear even when writing fails.
  for (const std::string& line : set.lines) context.out << line << '\n';

  const std::time_t now = std::time(nullptr);
  std::tm local_time{};
  localtime_r(&now, &local_time);
  const std::string title = std::filesystem::path(path).filename().string() + " checks";
  // micr_font is set only inside the page callback, so it is known once WritePdfFile has called
  // it. If the callback never runs, no notice is given.
  bool micr_font = true;
  const bool written = WritePdfFile(
      context, "checks", *output, title,
      [&](print::PageArea area, const print::TextMetrics& metrics) {
        micr_font = print::ui::MicrFontInstalled();
        return BuildCheckPages(set, area, metrics, local_time);
      },
      ui::CheckPictures);
  // The missing-font notice is given only after a successful write.
  if (written && !micr_font) context.err << "ovitra-cli checks: " << TerminalText(kMicrFontMissingNotice) << "\n";
  return written ? kExitOk : kExitFailed;
}

// Registers the command during static initialization.
const bool registered = RegisterCommand(kChecks);

}  // namespace
}  // namespace ovitra::cli
