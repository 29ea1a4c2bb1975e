#pragma once

#include "ovitra/app/prompter.h"

namespace ovitra::ui {

// Message boxes as modal QMessageBox windows over the active window, titled "Ovitra",
// always on the window's thread (an operation on a worker thread waits for the answer).
class QtPrompter final : public Prompter {
 public:
  PromptAnswer Show(std::string_view text, PromptButtons buttons) override;

 private:
  static PromptAnswer ShowHere(std::string_view text, PromptButtons buttons);
};

}  // namespace ovitra::ui
