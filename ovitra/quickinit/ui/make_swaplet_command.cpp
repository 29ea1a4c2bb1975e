/*
 * Runs the quick init dialog on the state BeginMakeSwaplet returns. An accepted dialog that holds
 * a built set goes to AcceptMakeSwaplet and returns true; any other close calls CancelMakeSwaplet
 * and returns false.
 */
#include "ovitra/quickinit/ui/make_swaplet_command.h"

#include "ovitra/quickinit/make_swaplet.h"
#include "ovitra/quickinit/ui/qi_dialog.h"

namespace ovitra::ui {

bool RunMakeSwaplet(QWidget* parent, CheckSet& saved, ConfigurationDocument& document, const SettingPresence& presence,
                    Prompter& prompter) {
  CQiDlg dialog(BeginMakeSwaplet(saved, document), document.configuration, presence, prompter, parent);
  if (dialog.exec() == QDialog::Accepted && dialog.CheckSetBuilt()) {
    AcceptMakeSwaplet(*dialog.CheckSetBuilt(), saved, document);
    return true;
  }
  CancelMakeSwaplet(saved, document);
  return false;
}

}  // namespace ovitra::ui
