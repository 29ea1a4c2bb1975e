#pragma once

class QDialog;
class QScrollArea;
class QWidget;

namespace ovitra::ui {

// A scroll area around a dialog's body. On a screen too small for the dialog the body
// scrolls, while what lies outside it (buttons, status lines) stays in view; on a
// large screen it asks for the body's whole size, so nothing scrolls there.
QScrollArea* ScrollingBody(QWidget* body);

// When the dialog is first shown: its size is the one it asks for, cut to the screen's
// available area (less the window frame), so that it opens wholly on the screen.
void FitOnScreen(QDialog* dialog);

}  // namespace ovitra::ui
