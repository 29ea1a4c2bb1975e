#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/ports/prompter.h"

namespace ovitra::cli {

// Message boxes on a terminal: the text goes to the error stream; a question is
// asked when standard input is a terminal and otherwise gets its default answer.
class ConsolePrompter final : public Prompter {
public:
  // default_answer answers OK/Cancel and Yes/No questions when no one can be asked.
  ConsolePrompter(std::ostream& err, PromptAnswer default_answer);
  PromptAnswer Show(std::string_view text, PromptButtons buttons) override;
  void SetDefaultAnswer(PromptAnswer answer) { default_answer_ = answer; }
  // Runs before each message is written (a progress bar clears its line).
  void SetBeforeShow(std::function<void()> before) { before_show_ = std::move(before); }
  // Whether this text was shown.
  bool Showed(std::string_view text) const;

private:
  std::ostream& err_;
  PromptAnswer default_answer_;
  std::function<void()> before_show_;
  std::vector<std::string> shown_;
};

// The command line's wording of a message that names a menu of the window program; any
// other text as it is.
std::string_view CliText(std::string_view text);

// Message text as a terminal shows it: each "\r" (with an optional "\n") becomes one line break.
std::string TerminalText(std::string_view text);

}  // namespace ovitra::cli
