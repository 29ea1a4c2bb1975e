#pragma once

#include <QDialog>

#include "ovitra/ports/prompter.h"
#include "ovitra/config/reader_configuration.h"

class QLineEdit;

namespace ovitra::ui {

// Document Size Limits (dialog 158): the Min Length, Min Height, Max Length and Max Height
// settings (30 to 33). Works on a copy of the extended settings; after OK, Settings() holds
// them with the four limits as the dialog left them and everything else as given.
class CDoc_Size final : public QDialog {
 public:
  CDoc_Size(const ExtendedSettingValues& settings, Prompter& prompter, QWidget* parent = nullptr);

  const ExtendedSettingValues& Settings() const { return settings_; }

 private:
  void OnOk();

  ExtendedSettingValues settings_;
  Prompter& prompter_;
  struct Limit {
    int number;
    QLineEdit* edit;
  };
  std::vector<Limit> limits_;
};

}  // namespace ovitra::ui
