/*
 * On Windows the user's settings are opened as a registry store on kOvitraRegistryKey, and
 * kUserSettingsPlace spells a registry key path out as text.
 */
#include "platform/user_settings.h"

#include "platform/win32/registry_settings_store.h"

namespace platform {

std::unique_ptr<SettingsStore> OpenUserSettings() {
  return std::make_unique<RegistrySettingsStore>(kOvitraRegistryKey);
}

const char* const kUserSettingsPlace =
    "the registry key HKEY_CURRENT_USER\\Software\\Local AppWizard-Generated Applications\\Ovitra";

}  // namespace platform
