// ovitra: the MICR reader configuration utility's window program.
#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/app/ui/program_icon.h"
#include "ovitra/link/linked_dravik.h"
#include "platform/qt/qsettings_store.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Ovitra"));
  QApplication::setWindowIcon(ovitra::ui::ProgramIcon());
  platform::QSettingsStore store;
  // USB KB readers through the card reader library; their typed answers reach the
  // program's keyboard capture like any other keystrokes.
  ovitra::UsbBridge usb(ovitra::LinkedDravikExports());
  ovitra::ui::ProgramParts parts;
  parts.usb = &usb;
  ovitra::ui::OvitraProgram program(store, parts);
  std::vector<std::string> parameters;
  for (const QString& argument : QApplication::arguments().mid(1)) parameters.push_back(argument.toStdString());
  if (!program.Start(parameters, std::filesystem::current_path())) return 1;
  const int status = program.PrintRequested() ? (program.PrintDocument() ? 0 : 1) : QApplication::exec();
  if (!program.Shutdown()) {
    std::cerr << "ovitra: the communication settings could not be saved; check that ~/.config (or "
                 "$XDG_CONFIG_HOME) is writable, then choose them again in Communication Setup.\n";
  }
  return status;
}
