// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "common/system.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace zantor::platform {

std::array<std::int32_t, 256> codePageCharacters(unsigned number) {
    const std::string name = "CP" + std::to_string(number);
    const iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw Error("The system cannot convert text in Windows-" + std::to_string(number));
    std::array<std::int32_t, 256> characters{};
    for (unsigned b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[16] = {};
        char* inAt = &in;
        auto* outAt = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // each byte from the initial state
        bool defined = iconv(cd, &inAt, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1);
        // Code pages with combining marks hold a letter back for the mark that may follow.
        defined = defined &&
                  iconv(cd, nullptr, nullptr, &outAt, &outLeft) != static_cast<std::size_t>(-1);
        // One character: an undefined byte may also come out as nothing.
        defined = defined && sizeof out - outLeft == 4;
        std::uint32_t c = 0;
        for (int k = 3; k >= 0; --k)
            c = c << 8 | out[k];
        characters[b] = defined ? static_cast<std::int32_t>(c) : -1;
    }
    iconv_close(cd);
    return characters;
}

} // namespace zantor::platform
