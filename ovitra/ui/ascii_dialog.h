#pragma once

#include <QDialog>

namespace ovitra::ui {

// ASCII Table (dialog 139): the 128 codes in four columns, read-only.
class CASCIIDlg final : public QDialog {
 public:
  explicit CASCIIDlg(QWidget* parent = nullptr);
};

}  // namespace ovitra::ui
