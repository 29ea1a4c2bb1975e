/*
 * Builds and runs the desktop program. The constructor builds the application object from the
 * settings and a set of services, and each null member of ProgramParts is replaced by the
 * program's own: the serial opener, the keyboard-wedge driver, the routed prompter and the port
 * lister. Start reads the command line and creates the frame, document and view. It binds the
 * frame's commands to the document, the view and the dialog handlers, and ties the document's
 * signals to the window title and the recent-file menu. The prompter the application holds is a
 * RoutedPrompter, whose target moves from message boxes to the error stream in a print-only run.
 * Start must run before PrintDocument, OpenFiles, the On handlers and Frame, Document or View,
 * since those use what Start creates.
 */
#include "ovitra/app/ui/ovitra_program.h"

#include <QAction>
#include <QStringList>
#include <iostream>
#include <optional>

#include "ovitra/app/communicate_with_micr.h"
#include "ovitra/app/ui/about_dialog.h"
#include "ovitra/ui/ascii_dialog.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/config/ui/configure_dialog.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/document/ui/tessel_view.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/link/ui/talk_dialog.h"

namespace ovitra::ui {
namespace {

// The system's serial ports and the devices OVITRA_SERIAL_PORTS names (paths separated
// by ":"), such as a simulated reader's pseudo-terminal, which the system does not list.
std::vector<platform::SerialPortInfo> SystemAndNamedPorts() {
  std::vector<platform::SerialPortInfo> ports = platform::ListSerialPorts();
  const QString named = qEnvironmentVariable("OVITRA_SERIAL_PORTS");
  // SkipEmptyParts drops empty pieces, so "/dev/a::/dev/b:" adds two ports, /dev/a and /dev/b; an
  // unset variable adds none.
  for (const QString& path : named.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    ports.push_back({path.toStdString(), "named by OVITRA_SERIAL_PORTS"});
  }
  return ports;
}

}  // namespace

// A supplied part takes the place of the program's own. The clock and the keyboard capture are
// always the program's, and the USB transport is passed on as given, even when it is null.
AppServices OvitraProgram::Services(ProgramParts& parts, GuiClock& clock, Prompter& prompter,
                                    SystemSerialPortOpener& serial, DeviceKeyboardDriver& keyboard,
                                    KeyboardCapture& capture) {
  return AppServices{clock,
                     parts.prompter != nullptr ? *parts.prompter : prompter,
                     parts.serial != nullptr ? *parts.serial : serial,
                     parts.keyboard != nullptr ? parts.keyboard : &keyboard,
                     &capture,
                     parts.usb};
}

// Members are built in declaration order, and app_ is declared after every member Services hands
// it, so those already exist when app_ keeps references to them. own_prompter_ records whether the
// routed prompter is the one in use, which Start checks before redirecting it.
OvitraProgram::OvitraProgram(platform::SettingsStore& store, ProgramParts parts)
    : own_prompter_(parts.prompter == nullptr),
      print_to_pdf_(parts.print_to_pdf),
      device_keyboard_(store.ReadString(settings_key::kWedgeGroup, settings_key::kKeyboardDevice)
                           .value_or(platform::kDefaultKeyboardDevice)),
      list_ports_(parts.list_ports ? parts.list_ports : &SystemAndNamedPorts),
      app_(store, Services(parts, clock_, prompter_, system_serial_, device_keyboard_, capture_)),
      recent_(store) {
  // The routed prompter starts on message boxes; Start may move it to the error stream.
  prompter_.target = &qt_prompter_;
  capture_.Attach(&app_);
}

OvitraProgram::~OvitraProgram() {
  // app_ is declared after capture_ and so is destroyed before it; detaching first keeps capture_
  // from holding a destroyed application.
  capture_.Attach(nullptr);
}

bool OvitraProgram::Start(const std::vector<std::string>& parameters, const std::filesystem::path& working_directory) {
  // The settings come first, so that a document named on the command line sets the
  // interface its reader type needs, as a document opened later does.
  app_.InitInstance(parameters, working_directory);
  const CMNDLINE command_line = ParseCommandLine(parameters);
  // The first other word names a document; "-p" or "/p" before it asks to print it, without a window.
  std::optional<std::string> named_document;
  bool print = false;
  // Worked cases: "-p a.mic b.mic" prints a.mic and ignores b.mic; "a.mic -p" opens a.mic without
  // printing, since the loop stops at the first document; "-p" alone names no document, so
  // print_requested_ stays false.
  for (const std::string& word : command_line.other) {
    if (word == "/p" || word == "-p") {
      print = true;
      continue;
    }
    named_document = word;
    print_requested_ = print;
    break;
  }
  // A prompter supplied in ProgramParts keeps every message; only the program's own is redirected.
  if (print_requested_ && own_prompter_) prompter_.target = &error_stream_prompter_;

  frame_ = std::make_unique<CMainFrame>();
  document_ = new CTesselDoc(app_, recent_, frame_.get());
  document_->SetWindow(frame_.get());
  view_ = new CTesselView(*document_, app_);
  frame_->setCentralWidget(view_);
  frame_->SetRecentFiles(recent_.Paths());

  using namespace command;
  // The handlers capture this and run only after Start, so document_ and view_ are set by the time
  // they are called.
  frame_->Handle(kFileNew, [this] { document_->OnFileNew(); });
  frame_->Handle(kFileOpen, [this] { document_->OnFileOpen(); });
  frame_->Handle(kFileSave, [this] { document_->OnFileSave(); });
  frame_->Handle(kFileSaveAs, [this] { document_->OnFileSaveAs(); });
  frame_->Handle(kFilePrint, [this] { view_->OnFilePrint(); });
  frame_->Handle(kFilePrintPreview, [this] { view_->OnFilePrintPreview(); });
  frame_->Handle(kFilePrintSetup, [this] { view_->OnFilePrintSetup(); });
  frame_->Handle(kAppAbout, [this] { OnAppAbout(); });
  frame_->Handle(kAsciiTable, [this] { OnAsciiTable(); });
  frame_->Handle(kCommunicationSetup, [this] { OnCommunicationSetup(); });
  frame_->Handle(kCommunicateWithMicr, [this] { OnCommunicateWithMicr(); });
  frame_->Handle(kConfigure, [this] { OnConfigure(); });
  // New and Open ask for the command once they have finished; printing asks for nothing.
  if (!print_requested_) {
    // Triggering the frame's Configure action reaches OnConfigure through the kConfigure handler
    // bound above.
    connect(document_, &CTesselDoc::configureRequested, frame_.get(),
            [this] { Frame().Command(kConfigure)->trigger(); });
  }
  // For example, a document titled "a.mic" gives the window title "a.mic - Ovitra".
  const auto update_title = [this] { frame_->setWindowTitle(document_->Title() + QStringLiteral(" - Ovitra")); };
  connect(document_, &CTesselDoc::titleChanged, frame_.get(), update_title);
  connect(document_, &CTesselDoc::recentFilesChanged, frame_.get(),
          [this] { frame_->SetRecentFiles(recent_.Paths()); });
  connect(frame_.get(), &CMainFrame::recentFileChosen, this, [this](const QString& path) { OpenFiles({path}); });
  connect(frame_.get(), &CMainFrame::filesDropped, this, &OvitraProgram::OpenFiles);
  // The frame's close goes ahead only as far as SaveModified answers true.
  connect(frame_.get(), &CMainFrame::closing, this, [this](bool* accepted) { *accepted = document_->SaveModified(); });

  // The empty document is made first, so the program has a document even when the command line
  // names none.
  document_->OnFileNew();
  // When the named document cannot be opened, Start returns false before any window is shown.
  if (named_document && !document_->OpenDocumentFile(QString::fromStdString(*named_document))) return false;
  update_title();
  // The Make Swaplet command exists only when the application is in konrav_mode.
  if (app_.konrav_mode) {
    frame_->InsertMakeSwaplet();
    frame_->Handle(kMakeSwaplet, [this] { view_->OnMakeSwaplet(); });
  }
  // A print-only run never shows the window.
  if (!print_requested_) frame_->showMaximized();
  return true;
}

PromptAnswer OvitraProgram::ErrorStreamPrompter::Show(std::string_view text, PromptButtons buttons) {
  // A "\r" in a message is a line break.
  QString shown = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  // "\r\n" is replaced before a lone "\r", so "a\r\nb" gives one line break rather than two.
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  std::cerr << "ovitra: " << shown.toStdString() << std::endl;
  // With nobody to answer, Ok gives Ok, YesNo gives No and OkCancel gives Cancel.
  if (buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
}

PromptAnswer OvitraProgram::ErrorStreamPrompter::ShowWithCause(std::string_view text, std::string_view cause,
                                                               MessageSeverity, PromptButtons buttons) {
  if (cause.empty()) return Show(text, buttons);
  // The "\r" joining text and cause becomes a line break in Show.
  return Show(std::string(text) + "\r" + std::string(cause), buttons);
}

bool OvitraProgram::PrintDocument(std::ostream& out) {
  // PrintDirect returns where the pages went, or nothing on failure; on failure nothing is written
  // to out.
  const std::optional<QString> destination = view_->PrintDirect(QString::fromStdString(print_to_pdf_.string()));
  if (!destination) return false;
  out << "ovitra: printed " << document_->Title().toStdString() << " " << destination->toStdString() << ".\n";
  return true;
}

bool OvitraProgram::Shutdown() {
  return app_.SaveSettings();
}

void OvitraProgram::OpenFiles(const QStringList& paths) {
  // Only the first path is opened; an empty list does nothing.
  if (!paths.isEmpty()) document_->OpenDocumentFile(paths.front());
}

void OvitraProgram::OnAppAbout() {
  CAboutDlg dialog(frame_.get());
  dialog.exec();
}

void OvitraProgram::OnAsciiTable() {
  CASCIIDlg dialog(frame_.get());
  dialog.exec();
}

void OvitraProgram::OnCommunicationSetup() {
  // The port list is taken once, when the dialog opens.
  CComDialog dialog(app_, list_ports_(), frame_.get());
  dialog.exec();
}

void OvitraProgram::OnConfigure() {
  ConfigurationDocument& document = document_->Document();
  // Unlike the Communication dialog, this one gets the lister itself rather than a list. Only an
  // accepted dialog hands its configuration to AcceptConfigure, so Cancel leaves the document as
  // it was.
  CDialogConfigure dialog(app_, BeginConfigure(document), document, list_ports_, frame_.get());
  if (dialog.exec() == QDialog::Accepted) AcceptConfigure(document, dialog.Configuration());
}

void OvitraProgram::OnCommunicateWithMicr() {
  // The talk dialog is built only inside the callback that CommunicateWithMicr is given.
  CommunicateWithMicr(app_, [this] {
    CTalkDialog dialog(app_, frame_.get());
    dialog.exec();
  });
}

}  // namespace ovitra::ui
