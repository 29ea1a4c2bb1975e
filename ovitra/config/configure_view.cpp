/*
 * Moves progress counts onto the view, and moves the held control values back into a
 * configuration.
 */
#include "ovitra/config/configure_view.h"

#include <algorithm>

namespace ovitra {

void ProgressCounter::SetDone(int done) {
  done_ = done;
  // The constructor makes total_ at least 1, so the division is defined. For example, 3 of 4 gives
  // 75, and 5 of 4 gives 125, shown as 100.
  view_.SetProgressPosition(std::min(100, done_ * 100 / total_));
}

HeldConfigureView::HeldConfigureView(const ReaderConfiguration& configuration)
    : selected_type(configuration.micr_type),
      switch_texts(SwitchTextsOf(configuration)),
      format_code(configuration.FC),
      last_source(configuration.last_source) {}

// Writes back only the switch texts, the format code and the last source; the selected type and
// the labels stay in the view.
void HeldConfigureView::Accept(ReaderConfiguration& configuration) const {
  StoreSwitchTexts(switch_texts, configuration);
  configuration.FC = format_code;
  configuration.last_source = last_source;
}

}  // namespace ovitra
