/*
 * Tests the terminal dialog against a simulated RS232 reader that runs on the GUI clock, plus a
 * USB transport that records commands and a serial wrapper that delivers a reply in pieces. The
 * TalkDialogTest fixture builds the application from a settings store, clock, prompter, port
 * opener, keyboard capture and the USB fake. OpenOn must run before any helper that looks up
 * widgets, because those helpers search inside the dialog it creates. Tests find widgets by
 * control id, type and click with QTest, and then poll the pane, because replies are shown on
 * timer ticks rather than during the click. LineWrites and the prompter texts record what went out
 * and what the user was told.
 */
#include "ovitra/link/ui/talk_dialog.h"

#include <gtest/gtest.h>

#include "ovitra/link/reader_link.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QRegularExpression>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/gui_clock.h"
#include "ovitra/app/ui/keyboard_capture.h"
#include "ovitra/link/exchange.h"
#include "tests/support/link_fixture.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;

// A USB reader behind the card reader library: records the commands, answers one text.
class RecordingUsb final : public UsbTransport {
 public:
  // Always reports a device, so the dialog never takes its no-reader path on the USB interface.
  bool EnsureConnected() override { return true; }
  // Keeps each hex command text in order and returns the same preset reply whatever was asked. The
  // reply is empty until a test sets it.
  std::string Send(std::string_view hex_command) override {
    sent.emplace_back(hex_command);
    return reply;
  }
  std::vector<std::string> sent;
  std::string reply;
};

// A line whose far end streams: each query first delivers the next chunk, as a reader
// that sends a long cheque line over several timer ticks.
class StreamingLine final : public platform::SerialLine {
 public:
  // Holds a reference to the simulated line, which must outlive the wrapper; the fixture's line
  // member does.
  StreamingLine(micrsim::SimulatedSerialLine& line, std::deque<std::string> chunks)
      : line_(line), chunks_(std::move(chunks)) {}
  // Every call except Query, PurgeOutput, Cancel and ResetCancel passes straight to the simulated
  // line.
  platform::ConfigureResult Configure(const platform::LineSettings& s) override { return line_.Configure(s); }
  platform::IoResult Read(std::span<std::uint8_t> b, std::chrono::milliseconds t) override { return line_.Read(b, t); }
  platform::IoResult Write(std::span<const std::uint8_t> b, std::chrono::milliseconds t) override {
    return line_.Write(b, t);
  }
  bool PurgeInput() override { return line_.PurgeInput(); }
  // Reports success without touching the line; Cancel and ResetCancel below do nothing at all.
  bool PurgeOutput() override { return true; }
  // Each status query first injects one chunk, so the reply grows by one piece per poll. Once the
  // chunks run out, this behaves like the plain line.
  bool Query(platform::LineStatus& status) override {
    if (!chunks_.empty()) {
      line_.Inject(chunks_.front());
      chunks_.pop_front();
    }
    return line_.Query(status);
  }
  void Cancel() override {}
  void ResetCancel() override {}
  const std::string& Path() const override { return line_.Path(); }

 private:
  micrsim::SimulatedSerialLine& line_;
  std::deque<std::string> chunks_;
};

// The terminal on an application whose serial port is a simulated RS232 reader.
class TalkDialogTest : public ::testing::Test {
 protected:
  // Sets the serial port setting to whatever number the port map gives the simulated path, so
  // opening the port uses the simulated line.
  TalkDialogTest() {
    capture.Attach(&app);
    app.settings.serial_port = static_cast<std::uint8_t>(app.port_numbers.NumberFor("/dev/sim0"));
  }
  // The destructor body runs before the members are destroyed, so the capture lets go of the
  // application while both still exist.
  ~TalkDialogTest() override { capture.Attach(nullptr); }

  // The interface type is set before OpenPort, and the dialog is built only once the port is open,
  // so it starts with the link in that state.
  void OpenOn(std::uint8_t interface_type) {
    app.settings.interface_type = interface_type;
    std::string error;
    OpenPort(app, error);
    ASSERT_EQ(error, "");
    dialog = std::make_unique<ui::CTalkDialog>(app);
    dialog->show();
  }

  // Control 1062 is the transcript pane; 1066 is the command edit and 1065 the send button.
  QString Pane() const { return FindById<QPlainTextEdit>(dialog.get(), 1062)->toPlainText(); }
  // Clears the edit first, because after a send the old text stays there, selected.
  void Type(const char* text) {
    auto* edit = FindById<QLineEdit>(dialog.get(), 1066);
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  void ClickSend() { QTest::mouseClick(FindById<QPushButton>(dialog.get(), 1065), Qt::LeftButton); }
  // Polls for up to 5000 ms, because the dialog appends blocks from its timer and not inside the
  // click.
  bool PaneShows(const QString& text) {
    return testing::WaitUntil([&] { return Pane().contains(text); }, 5000);
  }
  std::vector<std::string> LineWrites() const {
    std::vector<std::string> writes;
    for (const auto& write : line.Writes()) writes.push_back(write.bytes);
    return writes;
  }

  // Declared first, so the Qt application exists before the clock, the capture and the rest are
  // built; members are initialized in declaration order.
  struct QtFirst {
    QtFirst() { testing::TestApplication(); }
  } qt_first;
  platform::MemorySettingsStore store;
  ui::GuiClock clock;
  testing::ScriptedPrompter prompter;
  // Model, line, opener and app are declared in this order because each is built from references
  // to the ones before it.
  micrsim::ReaderModel model{micrsim::ReaderOptions{}};
  micrsim::SimulatedSerialLine line{model, clock};
  testing::SimulatedPortOpener opener{line};
  ui::KeyboardCapture capture;
  RecordingUsb usb;
  CTesselApp app{store, AppServices{clock, prompter, opener, nullptr, &capture, &usb}};
  std::unique_ptr<ui::CTalkDialog> dialog;
};

// Control 1146 is hidden when the interface is RS232. The unknown command ABC draws a "?" reply,
// and the CR shows as <13> in the pane.
TEST_F(TalkDialogTest, OnRs232ACommandGoesOutAsGsCommandCrAndThePaneShowsBothWays) {
  OpenOn(kInterfaceRs232);
  EXPECT_TRUE(FindById<QWidget>(dialog.get(), 1146)->isHidden());
  Type("ABC");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("From MICR :")));
  EXPECT_EQ(LineWrites(), std::vector<std::string>{"\x1d"
                                                   "ABC\r"});
  EXPECT_EQ(Pane(), QStringLiteral("To MICR :\nABC<13>\nFrom MICR :\n?<13>"));

  Type("SWB");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("SWB=")));
  // The expected reply is built from the model's own SWB register, so the test does not fix its
  // contents.
  EXPECT_EQ(Pane(), QStringLiteral("To MICR :\nABC<13>\nFrom MICR :\n?<13>\nTo MICR :\nSWB<13>\nFrom MICR :\n") +
                        QString::fromStdString(FormatForDisplay("SWB=" + model.Register("SWB") + "\r", true)));
  EXPECT_TRUE(FindById<QLineEdit>(dialog.get(), 1066)->hasSelectedText());

  // Control 1064 empties the pane; control 1 (Done) closes the dialog and the port.
  QTest::mouseClick(FindById<QPushButton>(dialog.get(), 1064), Qt::LeftButton);
  EXPECT_EQ(Pane(), QString());
  QTest::mouseClick(FindById<QPushButton>(dialog.get(), 1), Qt::LeftButton);
  EXPECT_FALSE(app.PortOpen());
}

// Only all-lowercase and all-uppercase "/is" toggle Quillon mode; each toggle sends nothing and
// tells the user through the prompter. In Quillon mode a command goes out after ESC with no CR.
// The answer is queued before X1 is sent so it is ready when the dialog reads.
TEST_F(TalkDialogTest, SlashIsTogglesQuillonModeWithoutSendingAndQuillonCommandsGoAfterEsc) {
  OpenOn(kInterfaceRs232);
  Type("/is");
  ClickSend();
  line.QueueAnswer("Q1\r");
  Type("X1");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("To Quillon :\n<27>X1\nFrom Quillon :\nQ1<13>")));
  Type("/IS");
  ClickSend();
  EXPECT_EQ(prompter.Texts(),
            (std::vector<std::string>{"Quillon mode has been turned on", "Quillon mode has been turned off"}));
  Type("/Is");  // not the toggle: sent as a command
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("To MICR :\n/Is<13>")));
  // Two writes in total: neither toggle reached the line.
  EXPECT_EQ(LineWrites(), (std::vector<std::string>{"\x1bX1", "\x1d/Is\r"}));
}

// The second FC is refused at once, while VR is still pending, and it is not kept for later. Only
// the FC typed again after VR's reply appears reaches the line.
TEST_F(TalkDialogTest, ASecondSendBeforeTheFirstWentOutIsRefused) {
  OpenOn(kInterfaceRs232);
  Type("VR");
  ClickSend();
  Type("FC");
  ClickSend();
  EXPECT_EQ(prompter.Texts(), std::vector<std::string>{"Still sending previous command!"});
  ASSERT_TRUE(PaneShows(QStringLiteral("From MICR :")));
  Type("FC");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("FC=")));
  EXPECT_EQ(LineWrites(), (std::vector<std::string>{"\x1dVR\r",
                                                    "\x1d"
                                                    "FC\r"}));
}

// When checkbox 1148 is checked, spaces are shown as <32>; the application flag holds the opposite
// value. A CR starts a new line within the same block.
TEST_F(TalkDialogTest, SpacesAndCarriageReturnsAreShownAsTheOptionSays) {
  struct Case {
    bool space_as_code;
    QString shown;
  };
  for (const Case& c : {Case{false, QStringLiteral("From MICR :\nA B<13>\nC<13>")},
                        Case{true, QStringLiteral("From MICR :\nA<32>B<13>\nC<13>")}}) {
    OpenOn(kInterfaceRs232);
    FindById<QCheckBox>(dialog.get(), 1148)->setChecked(c.space_as_code);
    EXPECT_EQ(app.show_space_literally, !c.space_as_code);
    line.Inject("A B\rC\r");
    ASSERT_TRUE(PaneShows(QStringLiteral("C<13>")));
    EXPECT_EQ(Pane(), c.shown);
    // Closes this dialog; the next OpenOn replaces it with a fresh dialog whose pane is empty.
    dialog->accept();
  }
}

// The wrapper is adopted directly, with no OpenPort, so every status query grows the reply by one
// chunk.
TEST_F(TalkDialogTest, AStreamedReplyIsShownOnceAfterItStopsGrowing) {
  app.settings.interface_type = kInterfaceRs232;
  app.Link().AdoptSerialLine(
      std::make_unique<StreamingLine>(line, std::deque<std::string>{"T0210", "0001", "8A 12", "3456", "7890\r"}));
  dialog = std::make_unique<ui::CTalkDialog>(app);
  dialog->show();
  ASSERT_TRUE(PaneShows(QStringLiteral("7890")));
  // The 400 ms wait lets any further tick run. The pane must still hold one block containing all
  // five chunks joined.
  QTest::qWait(400);
  EXPECT_EQ(Pane(), QStringLiteral("From MICR :\nT021000018A 1234567890<13>"));
}

// On the USB keyboard interface the dialog starts in read-cards mode: the edit is disabled and
// every key, including Escape as <27>, goes into the pane instead of closing the dialog.
TEST_F(TalkDialogTest, InReadCardsModeEveryKeyIsCapturedAndShownAndDoneSwitchesCaptureOff) {
  OpenOn(kInterfaceUsbKb);
  EXPECT_TRUE(app.keyboard_capture);
  EXPECT_FALSE(FindById<QLineEdit>(dialog.get(), 1066)->isEnabled());
  QTest::keyClicks(dialog.get(), QStringLiteral("12 a"));
  QTest::keyClick(dialog.get(), Qt::Key_Escape);
  ASSERT_TRUE(PaneShows(QStringLiteral("From MICR or Keyboard :\n12 a<27>"))) << Pane().toStdString();
  EXPECT_TRUE(dialog->isVisible());
  QTest::mouseClick(FindById<QPushButton>(dialog.get(), 1), Qt::LeftButton);
  EXPECT_FALSE(app.keyboard_capture);
}

// Radio button 1144 selects command mode, which turns read-cards mode and keyboard capture off.
// Commands then go to the USB fake as hex text.
TEST_F(TalkDialogTest, InCommandModeEscapeClosesTheTerminalAndLaterWindowsGetTheirKeys) {
  app.read_cards_mode = true;
  OpenOn(kInterfaceUsbKb);
  ASSERT_TRUE(app.keyboard_capture);
  QTest::mouseClick(FindById<QRadioButton>(dialog.get(), 1144), Qt::LeftButton);
  EXPECT_FALSE(app.read_cards_mode);
  EXPECT_FALSE(app.keyboard_capture);
  usb.reply = "SWB=00100010\r";
  Type("SWB");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("From MICR :\nSWB=00100010<13>")));
  EXPECT_EQ(usb.sent, std::vector<std::string>{"075357420D"});
  QTest::keyClick(FindById<QLineEdit>(dialog.get(), 1066), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(app.keyboard_capture);

  // A separate widget typed into after the dialog has closed must get its own keys, so capture is
  // truly off.
  QLineEdit later;
  later.show();
  QTest::keyClicks(&later, QStringLiteral("typed"));
  EXPECT_EQ(later.text(), QStringLiteral("typed"));
}


// ---- The terminal's own tools ----

// A file's whole text.
std::string FileText(const std::filesystem::path& path) {
  // Binary mode keeps line endings as written. The iterator pair reads the whole stream into the
  // returned string.
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The history holds three commands. Up stops at the oldest one; Down past the newest gives an
// empty line.
TEST_F(TalkDialogTest, UpAndDownRecallTheLastThreeCommandsAsAShellDoes) {
  OpenOn(kInterfaceRs232);
  for (const char* command : {"VR", "SWA", "SWB"}) {
    Type(command);
    ClickSend();
    ASSERT_TRUE(PaneShows(QStringLiteral("To MICR :\n%1<13>").arg(QLatin1String(command))));
  }
  // All three replies must be in before the keys are pressed, so that no send is still pending.
  ASSERT_TRUE(testing::WaitUntil([&] { return Pane().count(QStringLiteral("From MICR :")) == 3; }, 5000));
  auto* edit = FindById<QLineEdit>(dialog.get(), 1066);
  std::vector<std::string> recalled;
  for (Qt::Key key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}) {
    QTest::keyClick(edit, key);
    recalled.push_back(edit->text().toStdString());
  }
  EXPECT_EQ(recalled, (std::vector<std::string>{"SWB", "SWA", "VR", "VR", "SWA", "SWB", ""}));
  // A recalled command goes out as typed.
  QTest::keyClick(edit, Qt::Key_Up);
  ClickSend();
  // The recalled SWB is the fourth write and goes out framed like a typed command.
  ASSERT_TRUE(testing::WaitUntil([&] { return LineWrites().size() == 4; }, 5000));
  EXPECT_EQ(LineWrites().back(), "\x1dSWB\r");
}

TEST_F(TalkDialogTest, ASavedSessionAndALogFileHoldWhatThePaneShowed) {
  // The process id keeps the folder apart from other test runs on the same machine.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ovitra-terminal-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  OpenOn(kInterfaceRs232);
  // Injected before the log starts, so it is in the pane and the saved session but not in the log.
  line.Inject("T0210\r");  // shown before the log starts: in the session, not in the log
  ASSERT_TRUE(PaneShows(QStringLiteral("T0210")));
  ASSERT_TRUE(dialog->StartLog(QString::fromStdString((folder / "terminal.log").string())));
  EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("logToFile"))->isChecked());
  Type("SWB");
  ClickSend();
  ASSERT_TRUE(PaneShows(QStringLiteral("SWB=")));
  ASSERT_TRUE(dialog->SaveSessionTo(QString::fromStdString((folder / "session.txt").string())));
  const std::string shown = Pane().toStdString();
  QTest::mouseClick(FindById<QPushButton>(dialog.get(), 1), Qt::LeftButton);  // Done ends the log

  // The saved session is the pane text plus one final newline. The log starts at the first block
  // written after logging began.
  EXPECT_EQ(FileText(folder / "session.txt"), shown + "\n");
  const std::string logged = FileText(folder / "terminal.log");
  EXPECT_EQ(logged, shown.substr(shown.find("To MICR :")) + "\n");
  // Saving into a missing folder fails and raises exactly one message, which names the path and
  // suggests a writable folder.
  EXPECT_FALSE(dialog->SaveSessionTo(QString::fromStdString((folder / "no-such-folder" / "s.txt").string())));
  ASSERT_EQ(prompter.Texts().size(), 1u);
  EXPECT_NE(prompter.Texts()[0].find("The session could not be saved in "), std::string::npos);
  EXPECT_NE(prompter.Texts()[0].find("Choose a folder you can write to"), std::string::npos);
  std::filesystem::remove_all(folder);
}

// The hex pane stays hidden until the hexView box is checked. It lists every byte as two uppercase
// hex digits, while the text pane shows control bytes as <n>.
TEST_F(TalkDialogTest, TheHexViewShowsTheBytesOfEachBlockBesideThePane) {
  OpenOn(kInterfaceRs232);
  auto* hex_pane = dialog->findChild<QPlainTextEdit*>(QStringLiteral("hexPane"));
  ASSERT_NE(hex_pane, nullptr);
  EXPECT_FALSE(hex_pane->isVisible());
  dialog->findChild<QCheckBox*>(QStringLiteral("hexView"))->setChecked(true);
  EXPECT_TRUE(hex_pane->isVisible());
  line.Inject(std::string("A B\r\x01\xff", 6));
  ASSERT_TRUE(PaneShows(QStringLiteral("<255>")));
  EXPECT_EQ(Pane(), QStringLiteral("From MICR :\nA B<13>\n<1><255>"));
  // The hex line does not break at the CR the way the text pane does.
  EXPECT_EQ(hex_pane->toPlainText(), QStringLiteral("From MICR :\n41 20 42 0D 01 FF"));
}

// Only the header written after stamps are turned on carries one, giving four lines: header,
// A<13>, stamped header, B<13>.
TEST_F(TalkDialogTest, TimeStampsGoBeforeEachHeaderOnlyWhileTheyAreOn) {
  OpenOn(kInterfaceRs232);
  line.Inject("A\r");
  ASSERT_TRUE(PaneShows(QStringLiteral("A<13>")));
  dialog->findChild<QCheckBox*>(QStringLiteral("timestamps"))->setChecked(true);
  line.Inject("B\r");
  ASSERT_TRUE(PaneShows(QStringLiteral("B<13>")));
  const QStringList lines = Pane().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QStringLiteral("From MICR :"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] From MICR :$"))
                  .match(lines[2])
                  .hasMatch())
      << lines[2].toStdString();
}

}  // namespace
}  // namespace ovitra
