// The view's printing in the window program, offscreen.
#include "ovitra/document/ui/tessel_view.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <algorithm>
#include <sstream>
#include <filesystem>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;
using ui::OvitraProgram;

// Runs the whole window program offscreen, with a scripted prompter that records messages and a
// temporary directory for documents and printed files.
class ViewPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test starts from cleared program settings.
    testing::ClearProgramSettings();
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-print-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so the string's own buffer is passed; it returns null
    // when no directory could be made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    // The program goes before the store it was given, and the directory goes last with every file
    // the test wrote.
    program_.reset();
    store_.reset();
    std::filesystem::remove_all(directory_);
  }

  OvitraProgram& Start(const std::vector<std::string>& parameters = {}) {
    store_ = std::make_unique<platform::QSettingsStore>();
    ui::ProgramParts parts;
    parts.prompter = &prompter_;
    // No serial ports are listed, so the program finds no reader to talk to.
    parts.list_ports = [] { return std::vector<platform::SerialPortInfo>{}; };
    program_ = std::make_unique<OvitraProgram>(*store_, parts);
    EXPECT_TRUE(program_->Start(parameters, directory_));
    return *program_;
  }

  // Opening a document opens Configure once the open has finished; close it as a user would.
  OvitraProgram& StartOnDocument(const std::filesystem::path& document) {
    OvitraProgram& program = Start({document.string()});
    // Configure is posted to open after the start, so the second lambda waits for it, checks its
    // title and clicks its button with id 2.
    testing::WithPostedModal([] {},
                             [](QWidget* configure) {
                               EXPECT_EQ(configure->windowTitle(), QStringLiteral("Configure"));
                               QTest::mouseClick(FindById<QPushButton>(configure, 2), Qt::LeftButton);
                             });
    return program;
  }

  // A saved type 6 document whose passwords are set.
  std::filesystem::path SavedDocument() {
    ConfigurationDocument document;
    ResetAsNewDocument(document);
    // Type 6 is the image type, so the saved report has its extended lines and a password to hide.
    document.configuration = testing::FilledConfiguration(MicrType::PictavoRs232);
    document.configuration.settings.SetText(setting::kFtpPasswordFixed, "hunter2");
    const std::filesystem::path path = directory_ / "pictavo.mic";
    EXPECT_TRUE(SaveDocument(path, document, prompter_));
    return path;
  }

  testing::ScriptedPrompter prompter_;
  std::filesystem::path directory_;
  std::unique_ptr<platform::QSettingsStore> store_;
  std::unique_ptr<OvitraProgram> program_;
};

TEST_F(ViewPrinting, PrintPreviewShowsTheReportOnOnePage) {
  OvitraProgram& program = StartOnDocument(SavedDocument());
  int pages = -1;
  testing::WithModal([&] { FindById<QAction>(&program.Frame(), ui::command::kFilePrintPreview)->trigger(); },
                     [&](QWidget* preview) {
                       auto* widget = preview->findChild<QPrintPreviewWidget*>();
                       ASSERT_NE(widget, nullptr);
                       // The preview is rendered again before the page count is read, so the count
                       // reflects the drawn report.
                       widget->updatePreview();
                       pages = widget->pageCount();
                       preview->close();
                     });
  EXPECT_EQ(pages, 1);
  // Nothing was prompted during open and preview.
  EXPECT_TRUE(prompter_.Texts().empty());
}

TEST_F(ViewPrinting, PrintPreviewOpensOnMostOfTheScreenWithThePageFittedToIt) {
  OvitraProgram& program = StartOnDocument(SavedDocument());
  QSize shown;
  QSize screen;
  bool fitted = false;
  testing::WithModal([&] { FindById<QAction>(&program.Frame(), ui::command::kFilePrintPreview)->trigger(); },
                     [&](QWidget* preview) {
                       auto* widget = preview->findChild<QPrintPreviewWidget*>();
                       ASSERT_NE(widget, nullptr);
                       shown = preview->size();
                       screen = preview->screen()->availableGeometry().size();
                       fitted = widget->zoomMode() == QPrintPreviewWidget::FitInView;
                       preview->close();
                     });
  // The preview window covers at least three quarters of the available screen each way and no more
  // than the screen.
  EXPECT_GE(shown.width(), screen.width() * 3 / 4) << shown.width() << " of " << screen.width();
  EXPECT_GE(shown.height(), screen.height() * 3 / 4) << shown.height() << " of " << screen.height();
  EXPECT_LE(shown.width(), screen.width());
  EXPECT_LE(shown.height(), screen.height());
  EXPECT_TRUE(fitted) << "the whole page is in view, as large as the window lets it be";
}

TEST_F(ViewPrinting, PrintWritesTheReportOnTheChosenPrinter) {
  OvitraProgram& program = StartOnDocument(SavedDocument());
  const std::filesystem::path pdf = directory_ / "printed.pdf";
  QPrinter& printer = program.View().Printer();
  // Printing goes to a PDF file, so accepting the print dialog writes the report where the test
  // can read it back.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  testing::WithModal([&] { FindById<QAction>(&program.Frame(), ui::command::kFilePrint)->trigger(); },
                     [&](QWidget* dialog) {
                       // The print command must open the print dialog itself, not another window.
                       ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
                       qobject_cast<QDialog*>(dialog)->accept();
                     });
  // pdftotext with "-" writes the page text to standard output, and -layout keeps each report line
  // on one line of text.
  const testing::ProgramRun text = testing::RunProgram("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("pictavo.mic"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("MICR Type = Pictavo RS232"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("FTP Password Fixed = *******"), std::string::npos) << text.out;
  EXPECT_EQ(text.out.find("hunter2"), std::string::npos);
  // pdftotext ends every page with a form feed, so one form feed means the report fits one page.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\f'), 1) << "one page";
}

// True when a window of the program is on screen.
bool AnyWindowShown() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  // A top-level widget that exists but is hidden does not count.
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) { return window->isVisible(); });
}

TEST_F(ViewPrinting, PrintingFromTheCommandLineWithoutAPrinterSaysSoWithoutAWindow) {
  const std::string document = SavedDocument().string();
  // Both option spellings request printing.
  for (const char* option : {"-p", "/p"}) {
    SCOPED_TRACE(option);
    // The prompter is emptied for each option, so the check below sees only this run's message.
    prompter_ = {};
    OvitraProgram& program = Start({option, document});
    ASSERT_TRUE(program.PrintRequested());
    std::ostringstream out;
    EXPECT_FALSE(program.PrintDocument(out));
    // Pending events are processed, so a Configure posted by the open would show up in the window
    // check below.
    QCoreApplication::processEvents();  // a Configure the open had asked for would open now
    EXPECT_FALSE(AnyWindowShown());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(prompter_.Texts(), (std::vector<std::string>{"There is no printer to print on. Install a printer or "
                                                           "choose a default printer, then print again."}));
    // The program is dropped before the next option starts a new one on the same store.
    program_.reset();
  }
  // Without -p the document is only opened.
  EXPECT_FALSE(Start({document}).PrintRequested());
}

TEST_F(ViewPrinting, PrintingFromTheCommandLineOnAPdfPrinterWritesTheReportAndSaysWhere) {
  const std::filesystem::path pdf = directory_ / "from-command-line.pdf";
  store_ = std::make_unique<platform::QSettingsStore>();
  ui::ProgramParts parts;
  parts.prompter = &prompter_;
  parts.list_ports = [] { return std::vector<platform::SerialPortInfo>{}; };
  parts.print_to_pdf = pdf;
  // With print_to_pdf set, the command-line print writes into that file and reports the path on
  // the given stream instead of asking for a printer.
  program_ = std::make_unique<OvitraProgram>(*store_, parts);
  ASSERT_TRUE(program_->Start({"-p", SavedDocument().string()}, directory_));
  std::ostringstream out;
  EXPECT_TRUE(program_->PrintDocument(out));
  QCoreApplication::processEvents();
  EXPECT_FALSE(AnyWindowShown());
  // The stream gets one line naming the document's file name and the PDF path.
  EXPECT_EQ(out.str(), "ovitra: printed pictavo.mic into " + pdf.string() + ".\n");
  EXPECT_TRUE(prompter_.Texts().empty());
  const testing::ProgramRun text = testing::RunProgram("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("MICR Type = Pictavo RS232"), std::string::npos) << text.out;
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\f'), 1) << "one page";
}

// The program itself, as a user starts it on a desk without a printer: it ends by itself,
// with the reason on its error stream and a failing status, and opens no window.
TEST_F(ViewPrinting, TheProgramPrintingWithoutAPrinterEndsWithTheReasonAndAFailingStatus) {
  const std::string document = SavedDocument().string();
  // env starts the built program offscreen and points CUPS_SERVER at a path with no server, so no
  // printer is found. timeout ends the program with status 124 if it is still running after 60
  // seconds.
  const testing::ProgramRun run =
      testing::RunProgram("/usr/bin/env", {"QT_QPA_PLATFORM=offscreen", "CUPS_SERVER=" + (directory_ / "no-cups").string(),
                                           "/usr/bin/timeout", "60", testing::BuiltProgram("ovitra/app/ovitra"), "-p",
                                           document});
  // Status 1 means it gave up on its own; 124 would mean it sat waiting, for example on a dialog.
  EXPECT_EQ(run.exit_code, 1) << "124 means it waited for someone: " << run.err;
  EXPECT_NE(run.err.find("There is no printer to print on. Install a printer or choose a default printer, then "
                         "print again."),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.out, "");
}

}  // namespace
}  // namespace ovitra
