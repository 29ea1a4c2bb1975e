#pragma once

#include <memory>

#include "platform/settings_store.h"

namespace platform {

// The user's own Ovitra settings, kept from one run to the next: under the key
// HKEY_CURRENT_USER\Software\Local AppWizard-Generated Applications\Ovitra on Windows,
// in QSettings' file under ~/.config elsewhere.
std::unique_ptr<SettingsStore> OpenUserSettings();

// Where OpenUserSettings keeps them, for messages that tell the user where to look.
extern const char* const kUserSettingsPlace;

}  // namespace platform
