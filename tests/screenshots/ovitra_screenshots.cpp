// Renders the pictures of the README's user guide from the running program,
// offscreen and against micr-sim: ovitra_screenshots <output folder>.
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <string>

#include "ovitra/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/ui/configure_dialog.h"
#include "ovitra/config/ui/ether_modem_dialog.h"
#include "ovitra/config/ui/more_options_dialog.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/document/ui/tessel_view.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/exchange.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/link/ui/talk_dialog.h"
#include "ovitra/print/ui/page_painter.h"
#include "ovitra/quickinit/check_page.h"
#include "ovitra/quickinit/check_set_builder.h"
#include "ovitra/quickinit/make_swaplet.h"
#include "ovitra/quickinit/ui/check_pictures.h"
#include "ovitra/quickinit/ui/qi_dialog.h"
#include "ovitra/tessel/ui/design_tessel_dialog.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace {

using ovitra::ui::FindById;

// Lays the window out at its final size before taking its picture: right after show(), its
// fit to the screen is still a pending layout request. Other posted events (such as the
// Configure dialog that a newly opened document asks for) are left alone.
bool Save(QWidget* widget, const std::filesystem::path& file) {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  // grab() renders the widget into a pixmap without a visible screen, and the file format follows
  // the ".png" suffix; the result is printed and returned so that main can fold it into its exit
  // status.
  const bool saved = widget->grab().save(QString::fromStdString(file.string()));
  std::cout << (saved ? "wrote " : "could not write ") << file.string() << '\n';
  return saved;
}

}  // namespace

// Each picture's result is and-ed into ok, so a failed picture still lets the rest be written but
// makes the exit status 1; a failure to set up (no simulator, no start, no answer) returns 1 at
// once.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: ovitra_screenshots <output folder>\n";
    // Exit status 2 keeps a usage error apart from a failed run, which returns 1.
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  ovitra::testing::TestApplication();
  // A desktop screen, so that no dialog needs its small-screen scroll bars in the pictures.
  ovitra::testing::UseOffscreenScreen("1600x1000", 1600, 1000, 96);
  ovitra::testing::ClearProgramSettings();
  // An empty Path() means the simulator did not start or did not print its device path in time.
  ovitra::testing::MicrSimProcess reader({"--type", "6", "--baud", "19200"});
  if (reader.Path().empty()) {
    std::cerr << "micr-sim did not start\n";
    return 1;
  }
  platform::QSettingsStore store;
  ovitra::ui::ProgramParts parts;
  // The lambda captures reader by reference, so the program lists only the simulator's port;
  // reader is declared before program and so is destroyed after it.
  parts.list_ports = [&] { return std::vector<platform::SerialPortInfo>{{reader.Path(), "micr-sim"}}; };
  ovitra::ui::OvitraProgram program(store, parts);
  if (!program.Start({}, std::filesystem::current_path())) return 1;
  program.Frame().resize(900, 600);
  // ok starts from the first picture; every later picture and step can only keep it true or make
  // it false.
  bool ok = Save(&program.Frame(), out / "main-window.png");

  // Communication Setup while Auto Detect searches the simulated reader's port.
  {
    ovitra::ui::CComDialog setup(program.App(), program.SystemPorts(), &program.Frame());
    setup.show();
    // The timer is armed before the click that starts the search, so the picture is taken while
    // the search is still running; with &setup as its context, the callback is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(1200, &setup, [&] {
      ok = Save(&setup, out / "communication-setup.png") && ok;
      QTest::mouseClick(FindById<QPushButton>(&setup, 1014), Qt::LeftButton);  // Stop Detect
    });
    QTest::mouseClick(FindById<QPushButton>(&setup, 1014), Qt::LeftButton);
    QTest::mouseClick(FindById<QPushButton>(&setup, 2), Qt::LeftButton);
  }

  // The terminal after an exchange, in command mode.
  program.App().settings.baud_index = 6;
  // Unlike the pictures, a failed connection ends the run, since the terminal picture needs the
  // reader's answers.
  std::string error;
  if (!ovitra::ConnectReader(program.App(), error)) {
    std::cerr << "no answer from micr-sim: " << error << '\n';
    return 1;
  }
  {
    ovitra::ui::CTalkDialog terminal(program.App(), &program.Frame());
    terminal.show();
    // Each command is sent in turn, and its reply must appear before the next one is sent, so the
    // transcript in the picture holds both exchanges.
    for (const char* command : {"VR", "SWA"}) {
      auto* edit = FindById<QLineEdit>(&terminal, 1066);
      edit->setText(QString::fromLatin1(command));
      QTest::mouseClick(FindById<QPushButton>(&terminal, 1065), Qt::LeftButton);
      // The replies are counted right after the send; the wait then ends when one more "From MICR
      // :" line appears or after 5000 ms.
      const int replies = FindById<QPlainTextEdit>(&terminal, 1062)->toPlainText().count(QStringLiteral("From MICR :"));
      ovitra::testing::WaitUntil(
          [&] {
            return FindById<QPlainTextEdit>(&terminal, 1062)->toPlainText().count(QStringLiteral("From MICR :")) >
                   replies;
          },
          5000);
    }
    ok = Save(&terminal, out / "terminal.png") && ok;
    terminal.accept();
  }
  // The port is closed so that each simulator started below can be reached through its own port.
  ovitra::ClosePort(program.App());

  // Configure after an upload from a simulated reader of each type the guide shows.
  program.App().settings.baud_index = 5;  // 9600, micr-sim's own
  for (const char* type : {"1", "4", "6"}) {
    // typed lives for one pass of the loop, so its destructor stops each simulator before the next
    // type starts.
    ovitra::testing::MicrSimProcess typed({"--type", type});
    const std::vector<platform::SerialPortInfo> ports = {{typed.Path(), "micr-sim"}};
    program.App().settings.serial_port = 0;  // none chosen: Communication Setup takes the listed one
    {
      // The dialog is built only for its effect on the settings and is rejected at once; with no
      // port chosen, it takes the only port listed.
      ovitra::ui::CComDialog setup(program.App(), ports, &program.Frame());
      setup.reject();
    }
    ovitra::ConfigurationDocument& document = program.Document().Document();
    ovitra::ui::CDialogConfigure configure(
        program.App(), ovitra::BeginConfigure(document), document, [&] { return ports; }, &program.Frame());
    configure.show();
    // The header comment calls this an upload; the picture is taken after the click, so it shows
    // the dialog filled from the reader of this type.
    QTest::mouseClick(FindById<QPushButton>(&configure, 1079), Qt::LeftButton);
    // The file name carries the type, e.g. "configure-type-4.png".
    ok = Save(&configure, out / (std::string("configure-type-") + type + ".png")) && ok;
    configure.reject();
  }

  // The configuration report the view prints for a Pictavo document, as a PDF turned into a picture.
  {
    ovitra::ConfigurationDocument sample;
    ovitra::ResetAsNewDocument(sample);
    ovitra::SettingPresence presence;
    ovitra::ApplyTypeDefaults(sample.configuration, ovitra::MicrType::PictavoRs232, presence);
    sample.configuration.micr_type = ovitra::MicrType::PictavoRs232;
    sample.configuration.FC = "7700";
    // The codes repeat every 18 entries, and each pass adds one more: i = 0 gives 2, and i = 18
    // gives 2 + 1 = 3. The largest value, 128 + 95 / 18 = 133, stays under 1000, so 3 -
    // code.size() never goes below zero.
    const int codes[] = {2, 5, 16, 3, 13, 20, 1, 9, 45, 17, 10, 48, 7, 3, 13, 128, 64, 32};
    for (int i = 0; i < 96; ++i) {
      const std::string code = std::to_string(codes[i % std::size(codes)] + i / std::size(codes));
      // Each code is padded to three digits ("002", "133"), so the tessel text is 96 × 3 = 288
      // characters.
      sample.configuration.tessel += std::string(3 - code.size(), '0') + code;
    }
    namespace setting = ovitra::setting;
    sample.configuration.settings.SetText(setting::kFtpUserIdFixed, "scanner");
    sample.configuration.settings.SetText(setting::kFtpPasswordFixed, "not-shown");
    sample.configuration.settings.SetText(setting::kSnippet0, "ABA");
    // The document and the PDFs go to a scratch folder that is removed at the end of this block;
    // only the pictures go to out.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ovitra-report-picture";
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "pictavo.mic";
    const std::filesystem::path pdf = folder / "report.pdf";
    ovitra::testing::ScriptedPrompter quiet;
    // The saved file is opened through the program, so the view prints the document as it would
    // after a user opens it; if saving fails, the open is skipped.
    ok = ovitra::SaveDocument(document, sample, quiet) &&
         program.Document().OpenDocumentFile(QString::fromStdString(document.string())) && ok;
    std::string error;
    ok = ovitra::print::ui::WritePdf(
             pdf, "pictavo.mic",
             [&](ovitra::print::PageArea area, const ovitra::print::TextMetrics& metrics) {
               // WritePdf asks the view for its pages in the page area and text metrics it passes
               // in.
               return program.View().PrintedPages(area, metrics);
             },
             {}, error) &&
         ok;
    const QString png = QString::fromStdString((out / "report").string());
    // With -singlefile, pdftoppm converts only the first page and names the output after the
    // prefix with no page number, which is why the report is announced as report.png.
    // QProcess::execute returns the exit code, or a negative value if pdftoppm cannot be run.
    const int converted = QProcess::execute(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()), png});
    std::cout << (converted == 0 ? "wrote " : "could not write ") << (out / "report.png").string() << '\n';
    ok = converted == 0 && ok;

    // The Prepare Quick Init Checks dialog on that document, and a Pictavo check page it makes.
    ovitra::ConfigurationDocument& opened = program.Document().Document();
    // The Quick Init choices start from an empty check set and the opened document; the lines
    // below select some items so the dialog and the pages are not empty.
    ovitra::QuickInitChoices choices = ovitra::BeginMakeSwaplet(ovitra::CheckSet{}, opened);
    choices.micr_line.FC = choices.micr_line.SWA = choices.micr_line.SWB = choices.micr_line.SWC = true;
    for (const int n : {0, 2, 4, 34}) choices.bar_codes.settings[static_cast<std::size_t>(n)] = true;
    choices.texts.notes += "pictavo.mic";
    {
      ovitra::SettingPresence everything;
      // With every setting marked present, the dialog is shown with all of its settings available.
      everything.SetAll(true);
      ovitra::ui::CQiDlg dialog(choices, opened.configuration, everything, quiet);
      dialog.show();
      // The dialog is destroyed at the end of this block, before the check set is built from the
      // same choices.
      ok = Save(&dialog, out / "quick-init-dialog.png") && ok;
    }
    const ovitra::CheckSetResult built = ovitra::BuildCheckSet(choices, opened.configuration);
    // check_set is an optional; the test at 201 keeps BuildCheckPages from dereferencing it when
    // building failed.
    ok = built.check_set.has_value() && ok;
    // A fixed print time, rather than the clock, keeps the printed check pages the same on every
    // run.
    std::tm printed{};
    printed.tm_year = 2026 - 1900;
    printed.tm_mon = 11;
    printed.tm_mday = 13;
    printed.tm_hour = 10;
    printed.tm_min = 30;
    const std::filesystem::path checks_pdf = folder / "checks.pdf";
    ok = built.check_set &&
         ovitra::print::ui::WritePdf(
             checks_pdf, "pictavo.mic checks",
             [&](ovitra::print::PageArea area, const ovitra::print::TextMetrics& metrics) {
               return ovitra::BuildCheckPages(*built.check_set, area, metrics, printed);
             },
             ovitra::ui::CheckPictures(), error) &&
         ok;
    const QString checks_png = QString::fromStdString((out / "pictavo-checks").string());
    const int checks_converted =
        QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"),
                           QStringLiteral("-singlefile"), QString::fromStdString(checks_pdf.string()), checks_png});
    std::cout << (checks_converted == 0 ? "wrote " : "could not write ") << (out / "pictavo-checks.png").string()
              << '\n';
    ok = checks_converted == 0 && ok;
    // The scratch folder is removed only when this block finishes; the pictures stay in out.
    std::filesystem::remove_all(folder);
  }

  // The option dialogs of an image reader's configuration.
  {
    // A stand-alone configuration is built with the Pictavo type defaults plus a few texts, so the
    // option dialogs show filled fields without needing a reader.
    ovitra::ReaderConfiguration configuration;
    ovitra::SettingPresence presence;
    ovitra::ApplyTypeDefaults(configuration, ovitra::MicrType::PictavoRs232, presence);
    configuration.SWE = "00010001";
    configuration.SWI = "11100011";
    configuration.settings.SetText(ovitra::setting::kFileName, "CHECK.TIF");
    configuration.settings.SetText(ovitra::setting::kSnippet0, "1200,300,1600,700");
    configuration.settings.SetText(ovitra::setting::kMicrIpAddressFixed, "192.168.1.40");
    configuration.settings.SetText(ovitra::setting::kFtpIpAddressFixed, "192.168.1.2");
    configuration.settings.SetSource(ovitra::setting::kMicrIpAddressSource, 1);
    configuration.settings.SetSource(ovitra::setting::kFtpIpAddressSource, 1);
    configuration.settings.SetText(ovitra::setting::kFtpUserIdFixed, "scanner");
    configuration.settings.SetText(ovitra::setting::kFtpPasswordFixed, "secret");
    configuration.settings.SetText(ovitra::setting::kFtpFileDir, "/images");
    // The three dialogs below share the application's prompter; each is destroyed at the end of
    // its own block.
    ovitra::Prompter& prompter = program.App().services.prompter;
    {
      ovitra::ui::CMoreOptionsDlg more(ovitra::ImageSwitchTextsOf(configuration), configuration.settings, presence,
                                       prompter, &program.Frame());
      more.show();
      ok = Save(&more, out / "more-options.png") && ok;
    }
    {
      ovitra::ui::CEtherModem network(configuration.settings, presence, prompter, &program.Frame());
      network.show();
      ok = Save(&network, out / "network-options.png") && ok;
    }
    {
      ovitra::FieldDesigns designs;
      designs[0].field_type = 6;  // Routing
      designs[1].field_type = 3;  // Amount
      designs[1].prefix = "36";
      designs[1].remove_leading_zeros = true;
      designs[1].fill = true;
      designs[1].fill_length = "10";
      designs[1].fill_character = "48";
      designs[1].fill_direction = ovitra::FieldDesign::FillDirection::Right;
      designs[1].suffix = "13";
      ovitra::ui::CGUISFLDialog designer(2, designs, ovitra::LargestTesselSize(ovitra::MicrType::PictavoRs232),
                                         prompter, &program.Frame());
      designer.show();
      // The click on control 1025 selects the second field, so the picture shows the Amount design
      // with its prefix, fill and suffix.
      QTest::mouseClick(FindById<QPushButton>(&designer, 1025), Qt::LeftButton);  // field 2
      ok = Save(&designer, out / "design-tessel.png") && ok;
    }
  }
  // Any failed step since the start makes the exit status 1.
  return ok ? 0 : 1;
}
