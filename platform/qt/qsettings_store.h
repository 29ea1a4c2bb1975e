#pragma once

#include <memory>

#include "platform/settings_store.h"

class QSettings;

namespace platform {

// Settings kept by QSettings under the organisation "Local AppWizard-Generated
// Applications" and the application "Ovitra" (the registry key of the Windows
// build; an INI file under ~/.config on Linux).
class QSettingsStore final : public SettingsStore {
public:
  QSettingsStore();
  ~QSettingsStore() override;

  std::optional<int> ReadInt(std::string_view group, std::string_view key) const override;
  void WriteInt(std::string_view group, std::string_view key, int value) override;
  std::optional<std::string> ReadString(std::string_view group, std::string_view key) const override;
  void WriteString(std::string_view group, std::string_view key, std::string_view value) override;
  std::map<std::string, std::string> ReadGroup(std::string_view group) const override;
  bool Flush() override;

private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace platform
