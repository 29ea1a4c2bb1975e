#pragma once

#include <QIcon>
#include <QPixmap>

namespace ovitra::ui {

// The program's icon, drawn rather than loaded, at the given size in pixels.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

// Toolbar pictures for commands the icon theme may lack.
enum class ToolPicture { Cut, Copy, Paste, Print };
QIcon DrawnToolIcon(ToolPicture picture);

}  // namespace ovitra::ui
