/*
 * Runs the Communicate With MICR command: a working connection opens the terminal dialog at once;
 * otherwise it warns with the diagnosed cause, opens the port alone, and lets the user enter the
 * dialog anyway or closes the port.
 */
#include "ovitra/app/communicate_with_micr.h"

#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/link_diagnosis.h"

namespace ovitra {

void CommunicateWithMicr(CTesselApp& app, const std::function<void()>& run_terminal_dialog) {
  std::string error;
  if (ConnectReader(app, error)) {
    run_terminal_dialog();
    return;
  }
  app.services.prompter.ShowWithCause(kCannotCommunicateMessage, LinkFailureCause(app, kCannotCommunicateMessage),
                                      MessageSeverity::kWarning, PromptButtons::Ok);
  error.clear();
  OpenPort(app, error);
  if (!error.empty()) return;
  if (app.services.prompter.Show(kStillEnterQuestion, PromptButtons::YesNo) == PromptAnswer::Yes) {
    run_terminal_dialog();
  } else {
    ClosePort(app);
  }
}

}  // namespace ovitra
