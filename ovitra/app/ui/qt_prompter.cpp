/*
 * Shows Prompter messages as Qt message boxes. ShowWithCause runs ShowHere on the GUI thread
 * through RunOnGuiThread and returns the answer it got. ShowHere builds the box: the icon comes
 * from MessageIcon, "\r" in the text and cause becomes a line break, the cause goes in as
 * informative text, and the buttons are the ones requested. The pressed button is then mapped back
 * to a PromptAnswer.
 */
#include "ovitra/app/ui/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

#include "ovitra/ui/exchange_worker.h"

namespace ovitra::ui {
namespace {

// A "\r" in a message is a line break.
QString Shown(std::string_view text) {
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // "\r\n" is replaced first, so a CR-LF pair gives one line break, not two.
  return shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

}  // namespace

QMessageBox::Icon MessageIcon(MessageSeverity severity, PromptButtons buttons) {
  switch (severity) {
    case MessageSeverity::kCritical:
      return QMessageBox::Critical;
    case MessageSeverity::kWarning:
      return QMessageBox::Warning;
    case MessageSeverity::kInformation:
      break;
  }
  // An information message with only Ok shows the information icon; with OkCancel or YesNo it
  // shows the question mark.
  return buttons == PromptButtons::Ok ? QMessageBox::Information : QMessageBox::Question;
}

PromptAnswer QtPrompter::Show(std::string_view text, PromptButtons buttons) {
  // Show is ShowWithCause with no cause and information severity.
  return ShowWithCause(text, {}, MessageSeverity::kInformation, buttons);
}

PromptAnswer QtPrompter::ShowWithCause(std::string_view text, std::string_view cause, MessageSeverity severity,
                                       PromptButtons buttons) {
  // An operation on a worker thread waits while the box is shown on the window's thread.
  PromptAnswer answer = PromptAnswer::Ok;
  // The lambda captures by reference, so answer is written by the GUI thread before it is returned
  // here. The box uses the severity that SeverityOf derives from the text and the given severity.
  RunOnGuiThread([&] { answer = ShowHere(text, cause, SeverityOf(text, severity), buttons); });
  return answer;
}

PromptAnswer QtPrompter::ShowHere(std::string_view text, std::string_view cause, MessageSeverity severity,
                                  PromptButtons buttons) {
  QMessageBox box(MessageIcon(severity, buttons), QStringLiteral("Ovitra"), Shown(text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  if (!cause.empty()) box.setInformativeText(Shown(cause));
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
      // Cancel and any other result, such as closing the box, give No for YesNo and Cancel
      // otherwise, the same answers ErrorStreamPrompter gives.
      return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
  }
}

}  // namespace ovitra::ui
