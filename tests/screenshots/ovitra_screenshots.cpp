// Renders the pictures of the README's user guide from the running program,
// offscreen: ovitra_screenshots <output folder>.
#include <QAction>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <string>

#include "ovitra/app/ui/control_id.h"
#include "ovitra/app/ui/main_frame.h"
#include "ovitra/app/ui/ovitra_program.h"
#include "tests/support/ui_support.h"

namespace {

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
  platform::QSettingsStore store;
  ovitra::ui::ProgramParts parts;
  ovitra::ui::OvitraProgram program(store, parts);
  if (!program.Start({}, std::filesystem::current_path())) return 1;
  program.Frame().resize(900, 600);
  bool ok = Save(&program.Frame(), out / "main-window.png");
  return ok ? 0 : 1;
}
