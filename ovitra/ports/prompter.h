#pragma once

#include <string>
#include <string_view>

#include "ovitra/ports/message_severity.h"

namespace ovitra {

enum class PromptButtons { Ok, OkCancel, YesNo };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// Every message box of the core goes through a Prompter: the window program shows
// a modal box, the command line prints (and asks on an interactive terminal),
// tests script the answers and record the texts. A "\r" in a text is a line break.
class Prompter {
public:
  virtual ~Prompter() = default;
  virtual PromptAnswer Show(std::string_view text, PromptButtons buttons = PromptButtons::Ok) = 0;
  // A message with the cause the program found behind it (may be empty): the text stays
  // exactly as it is and the cause follows it; the message is at least `severity` (a
  // failure the command layer words, for one). Where neither can be shown it is Show.
  virtual PromptAnswer ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                                     PromptButtons buttons = PromptButtons::Ok) {
    static_cast<void>(cause);
    static_cast<void>(severity);
    return Show(text, buttons);
  }
};

}  // namespace ovitra
