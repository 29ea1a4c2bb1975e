/*
 * Connects the Make Swaplet dialog to the view's saved check set and the document. Begin seeds the
 * choices, Accept stores the built set and the order texts, and Cancel clears only the kind and
 * check printing.
 */
#include "ovitra/quickinit/make_swaplet.h"

namespace ovitra {

QuickInitChoices BeginMakeSwaplet(const CheckSet& saved, ConfigurationDocument& document) {
  return OpeningChoices(saved, document.order_number, document.order_revision, document.configuration);
}

void AcceptMakeSwaplet(const CheckSet& built, CheckSet& saved, ConfigurationDocument& document) {
  saved = built;
  document.printing_checks = true;
  document.order_number = built.texts.order_number;
  document.order_revision = built.texts.order_rev;
}

void CancelMakeSwaplet(CheckSet& saved, ConfigurationDocument& document) {
  document.printing_checks = false;
  saved.kind = CheckKind::None;
}

}  // namespace ovitra
