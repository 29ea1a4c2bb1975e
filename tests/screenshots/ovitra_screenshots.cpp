// Renders the pictures of the README's user guide from the running program,
// offscreen and against micr-sim: ovitra_screenshots <output folder>.
#include <QComboBox>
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

#include "ovitra/app/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "ovitra/document/ui/tessel_doc.h"
#include "ovitra/document/ui/tessel_view.h"
#include "ovitra/link/command_set.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/link/ui/talk_dialog.h"
#include "ovitra/print/ui/page_painter.h"
#include "tests/support/micr_sim_process.h"
#include "tests/support/scripted_prompter.h"
#include "tests/support/ui_support.h"

namespace {

using ovitra::ui::FindById;

bool Save(QWidget* widget, const std::filesystem::path& file) {
  const bool saved = widget->grab().save(QString::fromStdString(file.string()));
  std::cout << (saved ? "wrote " : "could not write ") << file.string() << '\n';
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "Usage: ovitra_screenshots <output folder>\n";
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out);
  ovitra::testing::TestApplication();
  ovitra::testing::ClearProgramSettings();
  ovitra::testing::MicrSimProcess reader({"--type", "6", "--baud", "19200"});
  if (reader.Path().empty()) {
    std::cerr << "micr-sim did not start\n";
    return 1;
  }
  platform::QSettingsStore store;
  ovitra::ui::ProgramParts parts;
  parts.list_ports = [&] { return std::vector<platform::SerialPortInfo>{{reader.Path(), "micr-sim"}}; };
  ovitra::ui::OvitraProgram program(store, parts);
  if (!program.Start({}, std::filesystem::current_path())) return 1;
  program.Frame().resize(900, 600);
  bool ok = Save(&program.Frame(), out / "main-window.png");

  // Communication Setup while Auto Detect searches the simulated reader's port.
  {
    ovitra::ui::CComDialog setup(program.App(), program.SystemPorts(), &program.Frame());
    setup.show();
    QTimer::singleShot(1200, &setup, [&] {
      ok = Save(&setup, out / "communication-setup.png") && ok;
      QTest::mouseClick(FindById<QPushButton>(&setup, 1014), Qt::LeftButton);  // Stop Detect
    });
    QTest::mouseClick(FindById<QPushButton>(&setup, 1014), Qt::LeftButton);
    QTest::mouseClick(FindById<QPushButton>(&setup, 2), Qt::LeftButton);
  }

  // The terminal after an exchange, in command mode.
  program.App().settings.baud_index = 6;
  std::string error;
  if (!ovitra::ConnectReader(program.App(), error)) {
    std::cerr << "no answer from micr-sim: " << error << '\n';
    return 1;
  }
  {
    ovitra::ui::CTalkDialog terminal(program.App(), &program.Frame());
    terminal.show();
    for (const char* command : {"VR", "SWA"}) {
      auto* edit = FindById<QLineEdit>(&terminal, 1066);
      edit->setText(QString::fromLatin1(command));
      QTest::mouseClick(FindById<QPushButton>(&terminal, 1065), Qt::LeftButton);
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

  // The configuration report the view prints for a Pictavo document, as a PDF turned into a picture.
  {
    ovitra::ConfigurationDocument sample;
    ovitra::ResetAsNewDocument(sample);
    ovitra::SettingPresence presence;
    ovitra::ApplyTypeDefaults(sample.configuration, ovitra::MicrType::PictavoRs232, presence);
    sample.configuration.micr_type = ovitra::MicrType::PictavoRs232;
    sample.configuration.FC = "7700";
    const int codes[] = {2, 5, 16, 3, 13, 20, 1, 9, 45, 17, 10, 48, 7, 3, 13, 128, 64, 32};
    for (int i = 0; i < 96; ++i) {
      const std::string code = std::to_string(codes[i % std::size(codes)] + i / std::size(codes));
      sample.configuration.tessel += std::string(3 - code.size(), '0') + code;
    }
    namespace setting = ovitra::setting;
    sample.configuration.settings.SetText(setting::kFtpUserIdFixed, "scanner");
    sample.configuration.settings.SetText(setting::kFtpPasswordFixed, "not-shown");
    sample.configuration.settings.SetText(setting::kSnippet0, "ABA");
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ovitra-report-picture";
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "pictavo.mic";
    const std::filesystem::path pdf = folder / "report.pdf";
    ovitra::testing::ScriptedPrompter quiet;
    ok = ovitra::SaveDocument(document, sample, quiet) &&
         program.Document().OpenDocumentFile(QString::fromStdString(document.string())) && ok;
    std::string error;
    ok = ovitra::print::ui::WritePdf(
             pdf, "pictavo.mic",
             [&](ovitra::print::PageArea area, const ovitra::print::TextMetrics& metrics) {
               return program.View().PrintedPages(area, metrics);
             },
             {}, error) &&
         ok;
    const QString png = QString::fromStdString((out / "report").string());
    const int converted = QProcess::execute(QStringLiteral("pdftoppm"),
                                            {QStringLiteral("-r"), QStringLiteral("90"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), QString::fromStdString(pdf.string()), png});
    std::cout << (converted == 0 ? "wrote " : "could not write ") << (out / "report.png").string() << '\n';
    ok = converted == 0 && ok;
    std::filesystem::remove_all(folder);
  }
  return ok ? 0 : 1;
}
