// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/console.h"

#include <windows.h>

namespace zantor::platform {

bool consoleClosesAtExit() {
    // A command prompt shares its console with the programs it starts; a console that
    // holds this process alone was made for it.
    DWORD processes[2];
    return ::GetConsoleProcessList(processes, 2) == 1;
}

void waitForKeyPress() {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == INVALID_HANDLE_VALUE || input == nullptr || !::GetConsoleMode(input, &mode))
        return;
    ::FlushConsoleInputBuffer(input);
    INPUT_RECORD record{};
    DWORD read = 0;
    while (::ReadConsoleInputW(input, &record, 1, &read) && read == 1)
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
}

} // namespace zantor::platform
