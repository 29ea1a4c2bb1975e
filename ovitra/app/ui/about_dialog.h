#pragma once

#include <QDialog>

namespace ovitra::ui {

// About Ovitra (dialog 100): the icon, the program's version and part number, and the
// version of this build.
class CAboutDlg final : public QDialog {
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace ovitra::ui
