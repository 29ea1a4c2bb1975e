// The view's Make Swaplet command and the printing of its checks in the window program, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/document/ui/tessel_view.h"
#include "ovitra/print/ui/page_painter.h"
#include "ovitra/quickinit/check_page.h"
#include "tests/document/mic_test_files.h"
#include "tests/support/program_run.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace ovitra {
namespace {

using ui::FindById;
using ui::OvitraProgram;

// Each test gets cleared program settings and its own temporary directory. Start saves a document
// there and runs the whole window program on it, and the helpers drive its menu commands and modal
// dialogs.
class MakeSwaplet : public ::testing::Test {
 protected:
  // ClearProgramSettings runs first so no choice saved by an earlier run reaches the program.
  // mkdtemp rewrites the XXXXXX in place, which is why it gets the string's own buffer, copied
  // into directory_ afterwards.
  void SetUp() override {
    testing::ClearProgramSettings();
    std::string pattern = (std::filesystem::temp_directory_path() / "ovitra-swaplet-XXXXXX").string();
    // mkdtemp returns null when it cannot create the directory. The assertion ends SetUp at that
    // point, so no test runs without a directory.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    // The program is destroyed before the settings store it was built on. Both go before the
    // directory holding the saved document and the printed PDF is removed.
    program_.reset();
    store_.reset();
    std::filesystem::remove_all(directory_);
  }

  // The program in KONRAV mode on a saved type 6 document.
  OvitraProgram& Start(const std::string& tessel = "003036002") {
    // The document is a fresh one filled for a Pictavo RS232 reader with the given tessel, saved
    // to disk so the program opens it as a saved file.
    ConfigurationDocument document;
    ResetAsNewDocument(document);
    document.configuration = testing::FilledConfiguration(MicrType::PictavoRs232);
    document.configuration.tessel = tessel;
    const std::filesystem::path path = directory_ / "pictavo.mic";
    EXPECT_TRUE(SaveDocument(path, document, prompter_));
    store_ = std::make_unique<platform::QSettingsStore>();
    ui::ProgramParts parts;
    parts.prompter = &prompter_;
    // No serial ports are reported, so the program never sees a real port.
    parts.list_ports = [] { return std::vector<platform::SerialPortInfo>{}; };
    program_ = std::make_unique<OvitraProgram>(*store_, parts);
    // The arguments are the KONRAV mode and the saved document's path, with the temporary
    // directory as the working directory.
    EXPECT_TRUE(program_->Start({"KONRAV", path.string()}, directory_));
    // Opening the document opens Configure once the open has finished; close it as a user would.
    testing::WithPostedModal([] {},
                             [](QWidget* configure) {
                               EXPECT_EQ(configure->windowTitle(), QStringLiteral("Configure"));
                               QTest::mouseClick(FindById<QAbstractButton>(configure, 2), Qt::LeftButton);
                             });
    return *program_;
  }
  // Finds the frame's QAction by command id and fires it, as a menu choice would.
  void Trigger(int command) { FindById<QAction>(&program_->Frame(), command)->trigger(); }
  // Make Swaplet, with `inside` working the dialog and closing it.
  void RunDialog(const std::function<void(QWidget*)>& inside) {
    // WithModal runs the trigger and hands the modal dialog it opens to `inside`, which must close
    // it.
    testing::WithModal([&] { Trigger(ui::command::kMakeSwaplet); }, inside);
  }
  static void Click(QWidget* dialog, int id) {
    QTest::mouseClick(FindById<QAbstractButton>(dialog, id), Qt::LeftButton, {}, QPoint(6, 6));
  }
  // Print through the print dialog into a PDF file; its text.
  std::string PrintedText() {
    // Each call writes the same printed.pdf, so the text returned is always that of the latest
    // print.
    const std::filesystem::path pdf = directory_ / "printed.pdf";
    QPrinter& printer = program_->View().Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    testing::WithModal([&] { Trigger(ui::command::kFilePrint); },
                       [&](QWidget* dialog) {
                         ASSERT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
                         qobject_cast<QDialog*>(dialog)->accept();
                       });
    // pdftotext with -layout keeps the page's line layout, and "-" sends the text to standard
    // output, which the caller searches.
    return testing::RunProgram("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"}).out;
  }

  testing::ScriptedPrompter prompter_;
  std::filesystem::path directory_;
  std::unique_ptr<platform::QSettingsStore> store_;
  std::unique_ptr<OvitraProgram> program_;
};

TEST_F(MakeSwaplet, OkPrintsTheChecksAndCancelGoesBackToTheReport) {
  OvitraProgram& program = Start();
  // With a saved Pictavo document in KONRAV mode, Make Swaplet must be available.
  ASSERT_TRUE(FindById<QAction>(&program.Frame(), ui::command::kMakeSwaplet)->isEnabled());
  RunDialog([](QWidget* dialog) {
    Click(dialog, 1278);  // HW
    FindById<QLineEdit>(dialog, 1300)->setText(QStringLiteral("ORD-9"));
    Click(dialog, 1);
  });
  ConfigurationDocument& document = program.Document().Document();
  // Choosing OK switches the document into printing checks, and the view keeps the built check
  // lines.
  EXPECT_TRUE(document.printing_checks);
  EXPECT_EQ(document.order_number, "ORD-9");
  EXPECT_EQ(program.View().SavedChecks().lines, std::vector<std::string>{"$$9043U04100$"});

  const std::string checks = PrintedText();
  EXPECT_NE(checks.find("SET HW00000001"), std::string::npos) << checks;
  EXPECT_NE(checks.find("$$9043C04100$"), std::string::npos) << checks;  // the on-us symbol for U
  // While checks are being printed, the report line is absent, which shows the print produced
  // checks and not the configuration report.
  EXPECT_EQ(checks.find("MICR Type ="), std::string::npos);
  // Printing a second time lets the next check show that the missing MICR font notice appears at
  // most once over two prints, and not at all when the font is installed.
  PrintedText();
  const bool installed = print::ui::MicrFontInstalled();
  EXPECT_EQ(prompter_.Texts(),
            installed ? std::vector<std::string>{} : std::vector<std::string>{std::string(kMicrFontMissingNotice)});

  QString offered;
  RunDialog([&](QWidget* dialog) {
    offered = FindById<QLineEdit>(dialog, 1267)->text();
    EXPECT_EQ(FindById<QLineEdit>(dialog, 1300)->text(), QStringLiteral("ORD-9"));
    Click(dialog, 2);
  });
  EXPECT_EQ(offered, QStringLiteral("$$9043U04100$"));  // the saved line, offered as the Custom line
  // Cancel takes the document out of check printing and sets the saved kind to None, but keeps the
  // saved lines, so the next print is the report.
  EXPECT_FALSE(document.printing_checks);
  EXPECT_EQ(program.View().SavedChecks().kind, CheckKind::None);
  EXPECT_EQ(program.View().SavedChecks().lines, std::vector<std::string>{"$$9043U04100$"});
  const std::string report = PrintedText();
  EXPECT_NE(report.find("MICR Type = Pictavo RS232"), std::string::npos) << report;
}

TEST_F(MakeSwaplet, PreviewShowsEveryPageOfTheSet) {
  // A tessel of 9 × 42 = 378 characters yields the nine SFL checks asserted below.
  Start(std::string(9 * 42, '7'));
  RunDialog([](QWidget* dialog) {
    Click(dialog, 1277);  // SFL, which checks FC
    Click(dialog, 1281);  // FC off: nine SFL checks, three to a page
    Click(dialog, 1);
  });
  ASSERT_EQ(program_->View().SavedChecks().check_count, 9);
  int pages = -1;
  testing::WithModal([&] { Trigger(ui::command::kFilePrintPreview); },
                     [&](QWidget* preview) {
                       auto* widget = preview->findChild<QPrintPreviewWidget*>();
                       ASSERT_NE(widget, nullptr);
                       // The preview builds its pages lazily, so it is refreshed before pageCount
                       // is read. Nine checks at three to a page make three pages.
                       widget->updatePreview();
                       pages = widget->pageCount();
                       preview->close();
                     });
  EXPECT_EQ(pages, 3);
}

// With an empty tessel, choosing OK after SFL must leave the dialog open with a message, and
// Cancel must then leave the document untouched.
TEST_F(MakeSwaplet, SflWithoutTesselSaysSoAndKeepsTheDialogOpen) {
  Start("");
  bool still_open = false;
  RunDialog([&](QWidget* dialog) {
    Click(dialog, 1277);
    Click(dialog, 1);
    still_open = dialog->isVisible();
    Click(dialog, 2);
  });
  EXPECT_TRUE(still_open);
  EXPECT_EQ(prompter_.Texts(), std::vector<std::string>{"There is no SFL data!"});
  EXPECT_FALSE(program_->Document().Document().printing_checks);
}

}  // namespace
}  // namespace ovitra
