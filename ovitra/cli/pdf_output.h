#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "ovitra/cli/command_registry.h"
#include "ovitra/print/ui/page_painter.h"

namespace ovitra::cli {

// Writes pages as a PDF file through the window program's painter, with a Qt GUI
// application made for the purpose (on the offscreen platform unless QT_QPA_PLATFORM
// names another). Reports a failure on err as "ovitra-cli <command>: ..." and returns
// false; on success says where the file is on out. `pictures` makes the pages' pictures
// once the application is there (pictures with text need its fonts).
bool WritePdfFile(CommandContext& context, std::string_view command, const std::filesystem::path& path,
                  const std::string& title, const print::ui::PageBuilder& build,
                  const std::function<print::ui::Pictures()>& pictures = {});

}  // namespace ovitra::cli
