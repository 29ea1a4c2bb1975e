#include "ovitra/app/ui/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

#include "ovitra/app/ui/exchange_worker.h"

namespace ovitra::ui {

PromptAnswer QtPrompter::Show(std::string_view text, PromptButtons buttons) {
  // An operation on a worker thread waits while the box is shown on the window's thread.
  PromptAnswer answer = PromptAnswer::Ok;
  RunOnGuiThread([&] { answer = ShowHere(text, buttons); });
  return answer;
}

PromptAnswer QtPrompter::ShowHere(std::string_view text, PromptButtons buttons) {
  // A "\r" in a message is a line break.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(buttons == PromptButtons::Ok ? QMessageBox::Information : QMessageBox::Question,
                  QStringLiteral("Ovitra"), shown, QMessageBox::NoButton, QApplication::activeWindow());
  switch (buttons) {
    case PromptButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case PromptButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case PromptButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Ok:
      return PromptAnswer::Ok;
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    default:
      return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  }
}

}  // namespace ovitra::ui
