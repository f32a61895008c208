// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The console of a command-line program started by double-click: on Windows, Explorer
// gives it a console window of its own, which closes the moment the program ends.

namespace zantor::platform {

/// True when the program's console was made for it alone and closes as it ends (on
/// Windows: started from Explorer, not from a command prompt); false elsewhere.
bool consoleClosesAtExit();

/// Waits until a key is pressed in the program's console; returns at once when there is
/// none to read.
void waitForKeyPress();

} // namespace zantor::platform
