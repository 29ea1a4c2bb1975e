/*
 * Makes Alt plus the upper-cased letter the button's shortcut and shows that key as the tool tip,
 * in the platform's own notation.
 */
#include "ovitra/ui/mnemonic.h"

#include <QAbstractButton>
#include <QKeySequence>

namespace ovitra::ui {

void GiveMnemonic(QAbstractButton* button, QChar letter) {
  const QKeySequence key(QStringLiteral("Alt+") + letter.toUpper());
  button->setShortcut(key);
  button->setToolTip(key.toString(QKeySequence::NativeText));
}

}  // namespace ovitra::ui
