#pragma once

#include <QDialog>
#include <span>
#include <vector>

#include "ovitra/config/reader_configuration.h"
#include "ovitra/config/setting_presence.h"
#include "ovitra/config/ui/option_controls.h"
#include "ovitra/ports/prompter.h"

class QComboBox;
class QLineEdit;

namespace ovitra::ui {

// The Network Options dialog's own controls (its groups, headings and buttons); its
// settings are the option table's Network Options rows.
std::span<const ControlRow* const> NetworkOptionsControls();

// Network Options (dialog 154): the network, FTP and modem settings (0 to 19 and 36).
// Works on a copy of the extended settings; after OK, Settings() holds them as the dialog
// left them. A setting that `presence` lacks (DNS, modem and FTP directory rows) is shown
// disabled and empty and is given back unchanged; so is the source of a list left without
// a selection (a source that was not present).
class CEtherModem final : public QDialog {
 public:
  CEtherModem(const ExtendedSettingValues& settings, const SettingPresence& presence, Prompter& prompter,
              QWidget* parent = nullptr);

  const ExtendedSettingValues& Settings() const { return settings_; }

 private:
  void OnOk();

  ExtendedSettingValues settings_;
  const SettingPresence& presence_;
  Prompter& prompter_;
  struct Binding {
    int number;
    QLineEdit* edit;  // a text setting, or
    QComboBox* list;  // a source setting
  };
  std::vector<Binding> bindings_;  // what OK takes back
};

}  // namespace ovitra::ui
