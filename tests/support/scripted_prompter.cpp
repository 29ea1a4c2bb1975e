#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace ovitra::testing {

PromptAnswer ScriptedPrompter::Show(std::string_view text, PromptButtons buttons) {
  shown_.push_back({std::string(text), buttons});
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  }
  const PromptAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedPrompter::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : shown_) texts.push_back(m.text);
  return texts;
}

}  // namespace ovitra::testing
