// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/console.h"

namespace zantor::platform {

// A terminal outlives the programs started in it.
bool consoleClosesAtExit() {
    return false;
}

void waitForKeyPress() {}

} // namespace zantor::platform
