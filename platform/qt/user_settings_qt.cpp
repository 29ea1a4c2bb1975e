/*
 * Supplies the Qt-backed settings store, together with a text naming where it keeps settings,
 * chosen per platform at compile time.
 */
#include "platform/user_settings.h"

#include "platform/qt/qsettings_store.h"

namespace platform {

std::unique_ptr<SettingsStore> OpenUserSettings() { return std::make_unique<QSettingsStore>(); }

#ifdef _WIN32
const char* const kUserSettingsPlace =
    "the registry key HKEY_CURRENT_USER\\Software\\Local AppWizard-Generated Applications\\Ovitra";
#else
const char* const kUserSettingsPlace = "the settings folder ($XDG_CONFIG_HOME or ~/.config)";
#endif

}  // namespace platform
