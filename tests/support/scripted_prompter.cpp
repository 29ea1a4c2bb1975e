/*
 * A prompter for tests that records every message and answers questions from a queue the test
 * fills in advance. Messages with only an Ok button never take an answer; any other question takes
 * the next queued answer, and an empty queue records a gtest failure. ShowWithCause goes through
 * Show, then adds the cause and severity to the record Show just made.
 */
#include "tests/support/scripted_prompter.h"

#include <gtest/gtest.h>

namespace ovitra::testing {

PromptAnswer ScriptedPrompter::Show(std::string_view text, PromptButtons buttons) {
  shown_.push_back({std::string(text), buttons, {}, MessageSeverity::kInformation});
  // An Ok-only message takes no queued answer.
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  if (answers_.empty()) {
    ADD_FAILURE() << "unexpected question: " << text;
    // After the failure is recorded, the answer is No for a Yes/No question and Cancel otherwise.
    return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  }
  const PromptAnswer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

PromptAnswer ScriptedPrompter::ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                                             PromptButtons buttons) {
  const PromptAnswer answer = Show(text, buttons);
  // back() is the record Show pushed, which Show otherwise marks as information with no cause.
  shown_.back().cause = cause;
  shown_.back().severity = severity;
  return answer;
}

std::vector<std::string> ScriptedPrompter::Texts() const {
  std::vector<std::string> texts;
  for (const auto& m : shown_) texts.push_back(m.text);
  return texts;
}

}  // namespace ovitra::testing
