#pragma once

#include <QChar>

class QAbstractButton;

namespace ovitra::ui {

// Alt+letter presses a button as a mnemonic does. The button texts are the program's
// fixed texts, so no "&" goes into them: the key becomes the button's shortcut and its
// tool tip names it.
void GiveMnemonic(QAbstractButton* button, QChar letter);

}  // namespace ovitra::ui
