#pragma once

#include <string>
#include <string_view>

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
};

}  // namespace ovitra
