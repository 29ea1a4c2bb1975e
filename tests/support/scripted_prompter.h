#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ovitra/ports/prompter.h"

namespace ovitra::testing {

// Records every text it is shown and answers questions from a script. A question
// with no scripted answer fails the running test and is answered Cancel/No.
class ScriptedPrompter final : public Prompter {
public:
  struct Shown {
    std::string text;
    PromptButtons buttons;
    std::string cause;  // what ShowWithCause added
    MessageSeverity severity = MessageSeverity::kInformation;  // the least one ShowWithCause gave
  };

  PromptAnswer Show(std::string_view text, PromptButtons buttons) override;
  PromptAnswer ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                             PromptButtons buttons) override;

  void Answer(PromptAnswer answer) { answers_.push_back(answer); }
  const std::vector<Shown>& Messages() const { return shown_; }
  std::vector<std::string> Texts() const;

private:
  std::deque<PromptAnswer> answers_;
  std::vector<Shown> shown_;
};

}  // namespace ovitra::testing
