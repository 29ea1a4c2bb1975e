#pragma once

#include "ovitra/app/prompter.h"

namespace ovitra::ui {

// Message boxes as modal QMessageBox windows over the active window, titled "Ovitra".
class QtPrompter final : public Prompter {
 public:
  PromptAnswer Show(std::string_view text, PromptButtons buttons) override;
};

}  // namespace ovitra::ui
