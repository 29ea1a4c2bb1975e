#pragma once

#include "ovitra/ports/prompter.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/document/configuration_document.h"
#include "ovitra/quickinit/check_set.h"

class QWidget;

namespace ovitra::ui {

// The view's Make Swaplet command: the Prepare Quick Init Checks dialog on the document's
// configuration. OK keeps the set it built in `saved` and switches printing to the checks;
// Cancel switches printing back to the configuration report. True on OK.
bool RunMakeSwaplet(QWidget* parent, CheckSet& saved, ConfigurationDocument& document, const SettingPresence& presence,
                    Prompter& prompter);

}  // namespace ovitra::ui
