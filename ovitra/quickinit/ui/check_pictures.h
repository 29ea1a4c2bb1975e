#pragma once

#include "ovitra/print/ui/page_painter.h"

namespace ovitra::ui {

// The pictures of printed checks: the reader and the maker's logo.
print::ui::Pictures CheckPictures();

}  // namespace ovitra::ui
