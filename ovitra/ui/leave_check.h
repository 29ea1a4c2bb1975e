#pragma once

#include <QWidget>
#include <functional>

namespace ovitra::ui {

// Runs `check` once `control` has lost the focus to another control of its window: not
// when the window itself lost it (to a message box or another program), not when the
// window has closed meanwhile, and not when the focus went to its Cancel button (id 2).
// A check that fails returns false and the focus goes back to the control; the checks of
// other controls do not run for the focus moves this causes, so two bad entries never
// bounce the focus between them.
void CheckOnLeave(QWidget* control, std::function<bool()> check);

}  // namespace ovitra::ui
