// Renders the pictures of the README's user guide from the running program,
// offscreen and against micr-sim: ovitra_screenshots <output folder>.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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
#include "ovitra/link/command_set.h"
#include "ovitra/link/ui/com_dialog.h"
#include "ovitra/link/ui/talk_dialog.h"
#include "tests/support/micr_sim_process.h"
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
  return ok ? 0 : 1;
}
