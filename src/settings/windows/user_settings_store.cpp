// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/windows/registry_settings_store.h"

namespace zantor {

// Returns the current user's settings store: the registry under HKEY_CURRENT_USER, with no base
// key.
std::unique_ptr<SettingsStore> openUserSettingsStore() {
    return std::make_unique<RegistrySettingsStore>();
}

} // namespace zantor
