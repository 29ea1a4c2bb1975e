#include "ovitra/cli/pdf_output.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <ostream>

namespace ovitra::cli {
namespace {

// Fonts and painting need a GUI application; a terminal session has no display to give
// it. The application ends with the writing, before the program's static objects go.
std::unique_ptr<QGuiApplication> GuiApplicationIfNone() {
  if (QGuiApplication::instance() != nullptr) return nullptr;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "ovitra-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace

bool WritePdfFile(CommandContext& context, std::string_view command, const std::filesystem::path& path,
                  const std::string& title, const print::ui::PageBuilder& build,
                  const std::function<print::ui::Pictures()>& pictures) {
  const auto application = GuiApplicationIfNone();
  std::string error;
  if (!print::ui::WritePdf(path, title, build, pictures ? pictures() : print::ui::Pictures{}, error)) {
    context.err << "ovitra-cli " << command << ": " << error << ".\n";
    return false;
  }
  context.out << "Wrote " << path.string() << '\n';
  return true;
}

}  // namespace ovitra::cli
