/*
 * Shows the core's message boxes on a terminal. Show records each text, rewrites window-menu
 * wording through CliText, turns carriage returns into line breaks and writes the result to the
 * error stream. An OK box returns at once. A question is read from standard input, or gets the
 * default answer when input is not a terminal, so a script is never left waiting.
 */
#include "ovitra/cli/console_prompter.h"

#include <iostream>
#include <string>

#include "ovitra/app/communicate_with_micr.h"
#include "platform/console.h"

namespace ovitra::cli {
namespace {

// Messages of the core that send the user to a window's menu, in the command line's words.
struct CliWording {
  std::string_view window_text;
  std::string_view cli_text;
};
constexpr CliWording kCliWordings[] = {
    {kCannotCommunicateMessage,
     "Can't communicate with the reader. Check the port and the line settings (--port, --baud, --parity, "
     "--data-bits, --stop-bits, --interface), or let `ovitra-cli detect` search for them."},
};

}  // namespace

std::string_view CliText(std::string_view text) {
  for (const CliWording& wording : kCliWordings) {
    if (text == wording.window_text) return wording.cli_text;
  }
  return text;
}

std::string TerminalText(std::string_view text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      result += '\n';
      // A "\r\n" pair gives one break, not two: "a\r\nb" becomes "a\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

ConsolePrompter::ConsolePrompter(std::ostream& err, PromptAnswer default_answer)
    : err_(err), default_answer_(default_answer) {}

bool ConsolePrompter::Showed(std::string_view text) const {
  for (const std::string& shown : shown_) {
    if (shown == text) return true;
  }
  return false;
}

PromptAnswer ConsolePrompter::Show(std::string_view text, PromptButtons buttons) {
  if (before_show_) before_show_();
  // The raw text is recorded before rewording, so Showed matches the core's own message constants.
  shown_.emplace_back(text);
  err_ << TerminalText(CliText(text)) << '\n';
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  const bool yes_no = buttons == PromptButtons::YesNo;
  const PromptAnswer positive = yes_no ? PromptAnswer::Yes : PromptAnswer::Ok;
  const PromptAnswer negative = yes_no ? PromptAnswer::No : PromptAnswer::Cancel;
  if (!platform::IsTerminal(platform::StandardStream::kInput)) {
    // A default that is not the positive answer counts as negative, even one from the other set of
    // buttons. With Yes/No and a default of Ok, the answer is No.
    const PromptAnswer answer = default_answer_ == positive ? positive : negative;
    err_ << "(no terminal to ask; answered " << (answer == positive ? (yes_no ? "Yes" : "OK") : (yes_no ? "No" : "Cancel"))
         << ")\n";
    return answer;
  }
  for (;;) {
    err_ << (yes_no ? "[y]es / [n]o: " : "[o]k / [c]ancel: ") << std::flush;
    std::string line;
    // End of input answers negatively, so the loop cannot spin forever.
    if (!std::getline(std::cin, line)) return negative;
    // Empty lines and unknown letters ask again. Only the first character counts, in either case,
    // so "Yes" and "y" both answer yes.
    if (line.empty()) continue;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (c == (yes_no ? 'y' : 'o')) return positive;
    if (c == (yes_no ? 'n' : 'c')) return negative;
  }
}

}  // namespace ovitra::cli
