// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/settings.h"

namespace zantor::test {

/// The filter boxes of a new window, as the table of filters gives them.
inline FilterStates initialFilterStates() {
    FilterStates states;
    for (const auto& v : kFilterValues)
        states[v.filter] = v.initiallyTicked;
    return states;
}

/// The preferences that apply when none is stored.
inline PreferenceStates defaultPreferences() {
    PreferenceStates states;
    for (const auto& v : kPreferenceValues)
        states[v.preference] = v.defaultValue;
    return states;
}

} // namespace zantor::test
