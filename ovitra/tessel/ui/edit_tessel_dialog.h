#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "ovitra/ports/prompter.h"

class QPlainTextEdit;

namespace ovitra::ui {

// Edit Tessel String (dialog 130): the tessel string typed as codes, spaces anywhere.
// Opens on the display form; after OK, Tessel() is the accepted string in stored form (no
// spaces), which scans and is at most `maximum_size` bytes.
class CEditSFLDialog final : public QDialog {
 public:
  // The longest text the edit takes.
  static constexpr int kTextLimit = 1000;

  CEditSFLDialog(std::string_view spaced_tessel, int maximum_size, Prompter& prompter, QWidget* parent = nullptr);

  const std::string& Tessel() const { return tessel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void HoldToLimit(int position, int added);
  void OnOk();

  int maximum_size_;
  Prompter& prompter_;
  std::string tessel_;
  QPlainTextEdit* edit_;
};

}  // namespace ovitra::ui
