// ovitra: the MICR reader configuration utility's window program.
#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/ui/program_icon.h"
#include "ovitra/link/linked_dravik.h"
#include "platform/qt/qsettings_store.h"
#include "project_version.h"

namespace {

// Printed verbatim for -h or --help.
constexpr std::string_view kHelp =
    "Usage: ovitra [KONRAV] [DEBUG] [FILE.mic]\n"
    "       ovitra -p FILE.mic\n"
    "Configures MICR cheque readers attached over a serial port, a keyboard wedge or USB:\n"
    "reads a reader's configuration, edits it, writes it back, keeps it in .mic documents\n"
    "and prints configuration reports. ovitra-cli does the same without a window.\n\n"
    "  FILE.mic       open this document\n"
    "  -p FILE.mic    print the document on the default printer and end, without a window\n"
    "  KONRAV         add Make Swaplet to the File menu (as does a file KONRAV.TXT in the\n"
    "                 working directory)\n"
    "  DEBUG          show the debug trace of uploads and downloads\n"
    "  -h, --help     show this help and end\n"
    "  --version      show the version and end\n\n"
    "KONRAV and DEBUG may also be written with a leading - or /, and -p as /p. Qt's own\n"
    "options (-platform, -style, ...) are accepted too.\n\n"
    "Environment:\n"
    "  OVITRA_SERIAL_PORTS  device paths, separated by \":\", to list beside the system's\n"
    "                       serial ports (for example a micr-sim pseudo-terminal)\n";

// The conventional questions, answered before Qt needs a display; true when one was asked.
bool AnsweredWithoutWindow(int argc, char** argv) {
  // Every argument is scanned, so --help after a document name still answers; the first help or
  // version word found decides what is printed.
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--help" || word == "-h") {
      std::cout << kHelp;
      return true;
    }
    if (word == "--version") {
      std::cout << "ovitra " << OVITRA_PROJECT_VERSION << '\n';
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredWithoutWindow(argc, argv)) return 0;
  // QApplication takes argc by reference and may strip Qt's own options from argv.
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
  // mid(1) drops the program name; each remaining argument is converted from QString to
  // std::string for Start.
  for (const QString& argument : QApplication::arguments().mid(1)) parameters.push_back(argument.toStdString());
  // When Start refuses the arguments the program ends with status 1 before any event loop runs.
  if (!program.Start(parameters, std::filesystem::current_path())) return 1;
  // In print mode PrintDocument receives std::cout, its result gives status 0 or 1, and the event
  // loop never runs; otherwise the status is whatever exec returns.
  const int status = program.PrintRequested() ? (program.PrintDocument(std::cout) ? 0 : 1) : QApplication::exec();
  // Shutdown runs in both modes; its failure is only reported and does not change the exit status.
  if (!program.Shutdown()) {
    std::cerr << "ovitra: the communication settings could not be saved; check that ~/.config (or "
                 "$XDG_CONFIG_HOME) is writable, then choose them again in Communication Setup.\n";
  }
  return status;
}
