// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "common/system.h"

#include <string>
#include <windows.h>

namespace zantor::platform {

std::array<std::int32_t, 256> codePageCharacters(unsigned number) {
    if (!IsValidCodePage(number))
        throw Error("The system cannot convert text in Windows-" + std::to_string(number));
    std::array<std::int32_t, 256> characters{};
    for (unsigned b = 0; b < 256; ++b) {
        const char in = static_cast<char>(b);
        wchar_t out[4] = {};
        // Strict: a byte the code page leaves undefined fails rather than taking a
        // character that merely looks alike.
        const int count = MultiByteToWideChar(number, MB_ERR_INVALID_CHARS, &in, 1, out, 4);
        characters[b] = count == 1 ? static_cast<std::int32_t>(out[0]) : -1;
    }
    return characters;
}

} // namespace zantor::platform
