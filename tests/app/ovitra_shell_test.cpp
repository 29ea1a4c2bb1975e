/*
 * Drives the whole program through OvitraProgram as a user starts it. It covers settings read and
 * written through QSettings, the DEBUG and KONRAV switches from parameters and a marker file, and
 * the main frame's menus, shortcuts, toolbar and status bar. It also covers the About and ASCII
 * dialogs, reopening saved documents, a keyboard-wedge exchange over a pseudo-terminal, and when
 * Configure opens. ShellTest gives each test cleared program settings and a temporary working
 * folder. Start builds a store and a program on them, and TearDown destroys the program before the
 * store it was given, then deletes the folder.
 */
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

#include <QAction>
#include <QComboBox>
#include <QInputDevice>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "tests/support/pty_pair.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::CMainFrame;
using ui::FindById;
using ui::OvitraProgram;

// The program as a user starts it, with its settings in a folder of the test's own
// and a working directory of its own (for KONRAV.TXT).
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ClearProgramSettings();
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-shell-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so pattern holds the
    // real name afterwards; a failure here stops the test before its body runs.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    // The program was built on *store_, so it is destroyed first, and both are gone before their
    // working folder is removed.
    program_.reset();
    store_.reset();
    std::filesystem::remove_all(directory_);
  }

  OvitraProgram& Start(const std::vector<std::string>& parameters = {}) {
    store_ = std::make_unique<platform::QSettingsStore>();
    ui::ProgramParts parts;
    parts.prompter = &prompter_;
    // The port lister finds nothing, so no test depends on the serial ports of the machine it runs
    // on.
    parts.list_ports = [] { return std::vector<platform::SerialPortInfo>{}; };
    program_ = std::make_unique<OvitraProgram>(*store_, parts);
    // The test's own folder is passed as the working directory, where KONRAV.TXT is looked for;
    // started_ keeps whether the program agreed to start.
    started_ = program_->Start(parameters, directory_);
    return *program_;
  }

  // The texts of a menu's entries, separators as "-".
  static std::vector<std::string> MenuTexts(QMenu* menu) {
    std::vector<std::string> texts;
    for (QAction* action : menu->actions()) texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
  }

  testing::ScriptedPrompter prompter_;
  std::filesystem::path directory_;
  std::unique_ptr<platform::QSettingsStore> store_;
  std::unique_ptr<OvitraProgram> program_;
  bool started_ = false;
};

TEST_F(ShellTest, FirstRunWritesTheDefaultSettingsAtExit) {
  OvitraProgram& program = Start();
  ASSERT_TRUE(started_);
  ASSERT_TRUE(program.Shutdown());
  // Each key must exist, not just read back as 0, because toInt on a missing key also gives 0.
  const auto written = testing::ProgramSettings();
  const std::pair<const char*, int> expected[] = {
      {"data/INTERFACE_TYPE", 0}, {"data/BAUD_INDEX", 5},        {"data/PARITY_INDEX", 0}, {"data/STOP_BITS_INDEX", 0},
      {"data/DATA_BITS", 8},      {"data/SERIAL_PORT_INDEX", 0}, {"data/NCR_TEL_KB", 0},
  };
  for (const auto& [key, value] : expected) {
    ASSERT_TRUE(written->contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(written->value(QString::fromLatin1(key)).toInt(), value) << key;
  }
}

TEST_F(ShellTest, StoredSettingsAreReadButTheSerialPortIsChosenAnewEachRun) {
  {
    // The settings object is destroyed at the end of the block, and QSettings writes out its
    // changes then, so the values are stored before Start.
    const auto before = testing::ProgramSettings();
    before->setValue(QStringLiteral("data/BAUD_INDEX"), 7);
    before->setValue(QStringLiteral("data/INTERFACE_TYPE"), 1);
    before->setValue(QStringLiteral("data/SERIAL_PORT_INDEX"), 4);
    before->setValue(QStringLiteral("data/DATA_BITS"), 7);
  }
  OvitraProgram& program = Start();
  EXPECT_EQ(program.App().settings.baud_index, 7);
  // The stored INTERFACE_TYPE 1 reads as kInterfaceWedge.
  EXPECT_EQ(program.App().settings.interface_type, kInterfaceWedge);
  EXPECT_EQ(program.App().settings.data_bits, 7);
  // The stored port index 4 is ignored at start, and 0 is also what Shutdown writes back.
  EXPECT_EQ(program.App().settings.serial_port, 0);
  ASSERT_TRUE(program.Shutdown());
  const auto after = testing::ProgramSettings();
  EXPECT_EQ(after->value(QStringLiteral("data/SERIAL_PORT_INDEX")).toInt(), 0);
  EXPECT_EQ(after->value(QStringLiteral("data/BAUD_INDEX")).toInt(), 7);
}

TEST_F(ShellTest, DebugAndKonravSwitches) {
  struct Case {
    std::vector<std::string> parameters;
    bool marker_file;
    bool debug;
    bool konrav;
  };
  // Switches count in upper case, bare or after a slash or a dash, and several may be given; a
  // KONRAV.TXT in the working folder turns konrav on without any parameter.
  const Case cases[] = {
      {{}, false, false, false},        {{"DEBUG"}, false, true, false},   {{"/DEBUG"}, false, true, false},
      {{"-DEBUG"}, false, true, false}, {{"-KONRAV"}, false, false, true}, {{"/KONRAV", "/DEBUG"}, false, true, true},
      {{}, true, false, true},
  };
  for (const Case& c : cases) {
    // The marker left by an earlier case is removed first, so each case alone decides whether the
    // file is there.
    std::filesystem::remove(directory_ / "KONRAV.TXT");
    if (c.marker_file) std::ofstream(directory_ / "KONRAV.TXT") << "any content";
    OvitraProgram& program = Start(c.parameters);
    const std::string label = ::testing::PrintToString(c.parameters) + (c.marker_file ? " with KONRAV.TXT" : "");
    EXPECT_TRUE(started_) << label;
    EXPECT_EQ(program.App().debug_mode, c.debug) << label;
    EXPECT_EQ(program.App().konrav_mode, c.konrav) << label;
    // The program is reset before the next Start, so no store is replaced while an old program
    // still refers to it.
    program_.reset();
  }
}

TEST_F(ShellTest, AWordInTheWrongCaseIsADocumentName) {
  // "debug" is no switch: it names a document, which does not exist, so the program ends.
  OvitraProgram& program = Start({"debug"});
  EXPECT_FALSE(program.App().debug_mode);
  EXPECT_FALSE(started_);
}

TEST_F(ShellTest, FileMenuWithAndWithoutKonrav) {
  const std::vector<std::string> plain = {"&New",           "&Open...",        "&Save", "Save &As...", "-", "&Print...",
                                          "Print Pre&view", "P&rint Setup...", "-",     "Recent File", "-", "E&xit"};
  EXPECT_EQ(MenuTexts(Start().Frame().FileMenu()), plain);
  program_.reset();

  std::vector<std::string> konrav = plain;
  // Index 8 puts Make Swaplet... right after P&rint Setup..., before the separator that precedes
  // Recent File.
  konrav.insert(konrav.begin() + 8, "Make Swaplet...");
  // KONRAV without a prefix also counts as a switch.
  CMainFrame& frame = Start({"KONRAV"}).Frame();
  EXPECT_EQ(MenuTexts(frame.FileMenu()), konrav);
  QAction* swaplet = frame.FileMenu()->actions().at(8);
  EXPECT_EQ(swaplet->property("controlId").toInt(), ui::command::kMakeSwaplet);
  EXPECT_EQ(swaplet->statusTip(), QStringLiteral("Generate a Quick-Init check"));
}

TEST_F(ShellTest, MenusCommandsAcceleratorsToolbarAndStatusBar) {
  CMainFrame& frame = Start().Frame();
  std::vector<std::string> menus;
  for (QAction* menu : frame.menuBar()->actions()) menus.push_back(menu->text().toStdString());
  EXPECT_EQ(menus, (std::vector<std::string>{"&File", "&Edit", "&View", "&MICR", "&Help"}));

  struct Command {
    int id;
    const char* text;
    std::vector<QKeySequence> keys;
    bool enabled;
  };
  // Each id is the controlId that the frame gives its action. The edit commands and the pane
  // switches start disabled, and all other commands start enabled.
  const Command commands[] = {
      {57600, "&New", {QKeySequence(QStringLiteral("Ctrl+N"))}, true},
      {57601, "&Open...", {QKeySequence(QStringLiteral("Ctrl+O"))}, true},
      {57603, "&Save", {QKeySequence(QStringLiteral("Ctrl+S"))}, true},
      {57607, "&Print...", {QKeySequence(QStringLiteral("Ctrl+P"))}, true},
      {57609, "Print Pre&view", {}, true},
      {57606, "P&rint Setup...", {}, true},
      {57643, "&Undo", {QKeySequence(QStringLiteral("Ctrl+Z")), QKeySequence(QStringLiteral("Alt+Backspace"))}, false},
      {57635, "Cu&t", {QKeySequence(QStringLiteral("Ctrl+X")), QKeySequence(QStringLiteral("Shift+Del"))}, false},
      {57634, "&Copy", {QKeySequence(QStringLiteral("Ctrl+C")), QKeySequence(QStringLiteral("Ctrl+Ins"))}, false},
      {57637, "&Paste", {QKeySequence(QStringLiteral("Ctrl+V")), QKeySequence(QStringLiteral("Shift+Ins"))}, false},
      {57680, "Next Pane", {QKeySequence(QStringLiteral("F6"))}, false},
      {57681, "Previous Pane", {QKeySequence(QStringLiteral("Shift+F6"))}, false},
      {57665, "E&xit", {QKeySequence(QStringLiteral("Ctrl+Q"))}, true},
      {57664, "&About Ovitra...", {}, true},
      {32773, "&Communication Setup", {}, true},
      {32779, "Communicate With &MICR", {}, true},
      {32780, "ASCII &Table", {}, true},
      {32781, "C&onfigure", {}, true},
  };
  for (const Command& c : commands) {
    QAction* action = FindById<QAction>(&frame, c.id);
    ASSERT_NE(action, nullptr) << c.id;
    EXPECT_EQ(action->text().toStdString(), c.text) << c.id;
    const QList<QKeySequence> keys = action->shortcuts();
    // The lists are compared in order, and in Qt the first shortcut is the primary one that the
    // menu shows.
    EXPECT_EQ(std::vector<QKeySequence>(keys.begin(), keys.end()), c.keys) << c.id;
    EXPECT_EQ(action->isEnabled(), c.enabled) << c.id;
  }
  EXPECT_EQ(FindById<QAction>(&frame, 32773)->statusTip(), QStringLiteral("Communication Setup"));
  EXPECT_EQ(FindById<QAction>(&frame, 32779)->statusTip(), QStringLiteral("Communicate With MICR"));
  EXPECT_EQ(FindById<QAction>(&frame, 32780)->statusTip(), QStringLiteral("ASCII Table"));

  std::vector<std::string> tools;
  // Toolbar buttons are named by their tool tips, and separators by "-".
  for (QAction* action : FindById<QToolBar>(&frame, 59392)->actions()) {
    tools.push_back(action->isSeparator() ? "-" : action->toolTip().toStdString());
  }
  EXPECT_EQ(tools,
            (std::vector<std::string>{"New", "Open", "Save", "-", "Cut", "Copy", "Paste", "-", "Print", "About"}));

  QStatusBar* status = FindById<QStatusBar>(&frame, 59393);
  EXPECT_EQ(status->currentMessage(), QStringLiteral("Ready"));
  for (const char* pane : {"CAP", "NUM", "SCRL"})
    EXPECT_NE(status->findChild<QLabel*>(QString::fromLatin1(pane)), nullptr);
  EXPECT_TRUE(frame.isMaximized());
  // With no document opened, the title shows the default document name before the program name.
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Ovitr - Ovitra"));
}

TEST_F(ShellTest, AboutAndAsciiTableDialogs) {
  CMainFrame& frame = Start().Frame();
  // The trigger opens a modal dialog, and the checks close it with its button of id 1, so that the
  // trigger can return.
  testing::WithModal([&] { FindById<QAction>(&frame, 57664)->trigger(); },
                     [](QWidget* about) {
                       EXPECT_EQ(about->windowTitle(), QStringLiteral("About Ovitra"));
                       QStringList texts;
                       for (QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
                       EXPECT_TRUE(texts.contains(QStringLiteral("Ovitra Version: 8.6")));
                       EXPECT_TRUE(texts.contains(QStringLiteral("Part Number: 58316947")));
                       QTest::mouseClick(FindById<QPushButton>(about, 1), Qt::LeftButton);
                     });
  testing::WithModal([&] { FindById<QAction>(&frame, 32780)->trigger(); },
                     [](QWidget* table) {
                       EXPECT_EQ(table->windowTitle(), QStringLiteral("ASCII Table"));
                       auto* edit = FindById<QPlainTextEdit>(table, 1067);
                       ASSERT_NE(edit, nullptr);
                       EXPECT_TRUE(edit->isReadOnly());
                       const QStringList lines = edit->toPlainText().split(QLatin1Char('\n'));
                       // The table's 33 line breaks split the shown text into 34 lines: the
                       // header, an empty line and 32 rows, none ending in a carriage return.
                       ASSERT_EQ(lines.size(), 34);
                       EXPECT_EQ(lines[0], QStringLiteral("ASCII\tDec\t\tASCII\tDec\t\tACSII\tDec\t\tASCII\tDec"));
                       EXPECT_EQ(lines[1], QString());
                       EXPECT_EQ(lines[2], QStringLiteral("NUL\t0\t\tSP\t32\t\t@\t64\t\t`\t96"));
                       EXPECT_EQ(lines[33], QStringLiteral("US\t31\t\t?\t63\t\t_\t95\t\tDEL\t127"));
                       QTest::mouseClick(FindById<QPushButton>(table, 1), Qt::LeftButton);
                     });
}

TEST_F(ShellTest, SavedDocumentsReopenFromTheCommandLineAndTheRecentFileList) {
  OvitraProgram& program = Start();
  ui::CTesselDoc& document = program.Document();
  document.Document().configuration.micr_type = MicrType::UsbKbWedge;
  const std::filesystem::path saved = directory_ / "reader.mic";
  // The document is saved directly through SaveDocument rather than the menu, so no file dialog
  // appears.
  ASSERT_TRUE(SaveDocument(saved, document.Document(), prompter_));
  program.Shutdown();
  program_.reset();

  OvitraProgram& reopened = Start({saved.string()});
  ASSERT_TRUE(started_);
  EXPECT_EQ(reopened.Document().Document().configuration.micr_type, MicrType::UsbKbWedge);
  // Opening a USB keyboard wedge document also sets the program's interface to kInterfaceUsbKb.
  EXPECT_EQ(reopened.App().settings.interface_type, kInterfaceUsbKb);
  EXPECT_EQ(reopened.Frame().windowTitle(), QStringLiteral("reader.mic - Ovitra"));
  QAction* first = FindById<QAction>(&reopened.Frame(), ui::command::kFileMru1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->text(), QStringLiteral("&1 ") + QString::fromStdString(saved.string()));

  // The recent-file entry opens the file again.
  reopened.Document().OnFileNew();
  // OnFileNew brings back the default title, so the title checked next can only come from the
  // recent-file entry.
  EXPECT_EQ(reopened.Frame().windowTitle(), QStringLiteral("Ovitr - Ovitra"));
  first->trigger();
  EXPECT_EQ(reopened.Frame().windowTitle(), QStringLiteral("reader.mic - Ovitra"));
}

// A keyboard-wedge reader: the program writes each command to the reader's keyboard
// device, and the reader answers by typing, which reaches the program as key events.
TEST_F(ShellTest, WedgeExchangeWritesTheCommandToTheKeyboardDeviceAndTakesTheTypedReplyFromKeyEvents) {
  // The slave side of the pseudo-terminal serves as the reader's keyboard device, and the test
  // reads what the program writes from the master side.
  testing::PtyPair keyboard;
  {
    const auto settings = testing::ProgramSettings();
    settings->setValue(QStringLiteral("data/INTERFACE_TYPE"), kInterfaceWedge);
    settings->setValue(QStringLiteral("wedge/KEYBOARD_DEVICE"), QString::fromStdString(keyboard.SlavePath()));
  }
  OvitraProgram& program = Start();
  ASSERT_TRUE(started_);
  // The exact bytes the program is expected to write to ask for the version.
  const std::string framed = "\r\x1dVR\r";
  std::string received;
  QWindow* window = program.Frame().windowHandle();
  ASSERT_NE(window, nullptr);
  QInputDevice::primaryKeyboard();  // made on the GUI thread, where Qt's objects belong
  // Typed keys join the window system's input queue from another thread, as a keyboard's
  // do (QTest's key functions deliver them at once, which no typing reader does).
  std::thread reader([&] {
    // The typing starts only after the whole request has arrived, as a reader answers only once
    // asked.
    received = keyboard.ReadMaster(framed.size(), 5000);
    for (const char c : std::string("Version NW 2.1\r")) {
      // A letter goes as its upper-case key code with the character itself as text, and the
      // carriage return goes as Return, which marks the end of the reply.
      const int key = c == '\r' ? int{Qt::Key_Return} : int{QChar(c).toUpper().unicode()};
      const QString text(QChar::fromLatin1(c));
      for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // AsynchronousDelivery queues the events for the GUI thread instead of handling them on
        // this thread.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(window, type, key,
                                                                                             Qt::NoModifier, text);
      }
    }
  });
  std::string error;
  OpenPort(program.App(), error);
  std::string version;
  // ReadVersion runs on the GUI thread, which has to process the queued key events while it waits;
  // it is not called when the port failed to open.
  const bool answered = error.empty() && ReadVersion(program.App(), version);
  // Joined before the checks, so received and the typed reply are both complete.
  reader.join();
  ClosePort(program.App());
  EXPECT_EQ(error, "");
  EXPECT_EQ(received, framed);
  EXPECT_TRUE(answered);
  EXPECT_EQ(version, "Version NW 2.1");
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{});
}

TEST_F(ShellTest, WedgeWithoutAKeyboardDeviceSaysTheKeyboardPortIsNotOpen) {
  const std::string missing = (directory_ / "no-such-device").string();
  // An unset device and a path that does not exist must fail in the same way.
  for (const std::string& device : {std::string(), missing}) {
    // Settings are cleared each round, so the device path of one round is not carried into the
    // next.
    testing::ClearProgramSettings();
    {
      const auto settings = testing::ProgramSettings();
      settings->setValue(QStringLiteral("data/INTERFACE_TYPE"), kInterfaceWedge);
      if (!device.empty()) settings->setValue(QStringLiteral("wedge/KEYBOARD_DEVICE"), QString::fromStdString(device));
    }
    // The prompter is emptied so that each round checks only its own texts.
    prompter_ = {};
    OvitraProgram& program = Start();
    std::string error;
    OpenPort(program.App(), error);
    EXPECT_EQ(error, "Can't open keyboard port") << device;
    EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"Keyboard port not open"}) << device;
  }
}

TEST_F(ShellTest, ConfigureOpensAfterNewAndOpenAndMarksTheDocumentModifiedOnlyWhenSomethingChanged) {
  OvitraProgram& program = Start();
  CMainFrame& frame = program.Frame();
  // A short wait gives a posted dialog time to appear, so that a Configure opening for the
  // start-up document would show here.
  QTest::qWait(50);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "not for the start-up document";

  const auto configure = [](const std::function<void()>& command, const std::function<void(QWidget*)>& inside) {
    testing::WithPostedModal(command, [&](QWidget* dialog) {
      // Every Configure check first asserts the dialog's title, then runs its own steps.
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configure"));
      inside(dialog);
    });
  };
  const auto click = [](QWidget* dialog, int id) {
    QTest::mouseClick(FindById<QPushButton>(dialog, id), Qt::LeftButton);
  };
  configure([&] { FindById<QAction>(&frame, ui::command::kFileNew)->trigger(); },
            [&](QWidget* dialog) {
              // A new document opens Configure with reader type None; OK then leaves the document
              // unmodified with FC "0000".
              EXPECT_EQ(FindById<QComboBox>(dialog, 1132)->currentText(), QStringLiteral("None"));
              click(dialog, 1);
            });
  EXPECT_FALSE(program.Document().Document().modified);
  EXPECT_EQ(program.Document().Document().configuration.FC, "0000");

  ConfigurationDocument saved_document;
  saved_document.configuration.micr_type = MicrType::Rs232Fullset;
  // The saved file holds an RS232 Fullset configuration with that type's defaults.
  ApplyTypeDefaults(saved_document.configuration, MicrType::Rs232Fullset, program.App().presence);
  const std::filesystem::path saved = directory_ / "reader.mic";
  ASSERT_TRUE(SaveDocument(saved, saved_document, prompter_));

  struct Case {
    const char* label;
    std::function<void(QWidget*)> inside;
    bool modified;
    std::uint8_t download_option;
  };
  // Cancel discards a change, OK without a change is no modification, and only OK after a change
  // marks the document modified; index 1 of combo 1137 gives kDownloadOnlyFormatTessel.
  const Case cases[] = {
      {"OK without a change", [&](QWidget* dialog) { click(dialog, 1); }, false, kDownloadAll},
      {"Cancel after a change",
       [&](QWidget* dialog) {
         FindById<QComboBox>(dialog, 1137)->setCurrentIndex(1);
         click(dialog, 2);
       },
       false, kDownloadAll},
      {"OK after a change",
       [&](QWidget* dialog) {
         EXPECT_EQ(FindById<QLineEdit>(dialog, 1138)->text(), QStringLiteral("File"));
         FindById<QComboBox>(dialog, 1137)->setCurrentIndex(1);
         click(dialog, 1);
       },
       true, kDownloadOnlyFormatTessel},
  };
  for (const Case& c : cases) {
    // Each case opens the saved file anew, so the document starts from the saved configuration
    // every time.
    configure([&] { program.Document().OpenDocumentFile(QString::fromStdString(saved.string())); }, c.inside);
    EXPECT_EQ(program.Document().Document().modified, c.modified) << c.label;
    EXPECT_EQ(program.Document().Document().configuration.download_option, c.download_option) << c.label;
  }
  program.Document().Document().modified = false;  // no save question at the end
}

}  // namespace
}  // namespace ovitra
