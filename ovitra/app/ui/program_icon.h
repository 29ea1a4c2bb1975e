#pragma once

#include <QIcon>
#include <QPixmap>

namespace ovitra::ui {

// The program's icon, drawn rather than loaded, at the given size in pixels.
QPixmap ProgramPixmap(int size);
QIcon ProgramIcon();

}  // namespace ovitra::ui
