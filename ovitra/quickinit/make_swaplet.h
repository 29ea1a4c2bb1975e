#pragma once

#include "ovitra/document/configuration_document.h"
#include "ovitra/quickinit/check_set.h"
#include "ovitra/quickinit/quickinit_choices.h"

namespace ovitra {

// The Make Swaplet command of the view, around the Prepare Quick Init Checks dialog. The
// view keeps `saved`, the last check set made, for its whole life.

// The choices the dialog opens with (an empty HW text of the document becomes "00000000").
QuickInitChoices BeginMakeSwaplet(const CheckSet& saved, ConfigurationDocument& document);
// OK: the view keeps the set and prints checks; the document takes the order texts.
void AcceptMakeSwaplet(const CheckSet& built, CheckSet& saved, ConfigurationDocument& document);
// Cancel: the view prints the configuration report again and forgets the kind; the saved
// lines and texts stay to be offered next time.
void CancelMakeSwaplet(CheckSet& saved, ConfigurationDocument& document);

}  // namespace ovitra
