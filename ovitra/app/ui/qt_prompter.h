#pragma once

#include <QMessageBox>

#include "ovitra/ports/message_severity.h"
#include "ovitra/ports/prompter.h"

namespace ovitra::ui {

// The icon of a message box: the severity's; a question that is neither a warning nor
// critical shows the question mark.
QMessageBox::Icon MessageIcon(MessageSeverity severity, PromptButtons buttons);

// Message boxes as modal QMessageBox windows over the active window, titled "Ovitra", with
// the icon of the message's severity, always on the window's thread (an operation on a
// worker thread waits for the answer).
class QtPrompter final : public Prompter {
 public:
  PromptAnswer Show(std::string_view text, PromptButtons buttons) override;
  // The cause is the box's informative text, under the message.
  PromptAnswer ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                             PromptButtons buttons) override;

 private:
  static PromptAnswer ShowHere(std::string_view text, std::string_view cause, MessageSeverity severity,
                               PromptButtons buttons);
};

}  // namespace ovitra::ui
