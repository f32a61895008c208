// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace zantor {

// Letter case of ASCII letters only: file names, value names and list keys compare
// this way whatever the user's locale, every other byte as it is.

/// The lower-case letter of an ASCII capital; any other byte unchanged.
constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The text with its ASCII capitals lowered.
inline std::string asciiLowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

/// True when the texts are equal once their ASCII capitals are lowered.
constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

/// True when the text ends with `suffix`, ASCII letter case not counting.
constexpr bool endsWithIgnoringAsciiCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

/// The text with its control bytes written as escapes (\n, \r, \t, \xHH), so that a
/// name holding one prints as one line of visible characters; every other byte as it is.
inline std::string escapedControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c != 0x7F) {
            out += ch;
            continue;
        }
        out += '\\';
        if (ch == '\n' || ch == '\r' || ch == '\t') {
            out += ch == '\n' ? 'n' : ch == '\r' ? 'r' : 't';
            continue;
        }
        constexpr const char* kHex = "0123456789abcdef";
        out += 'x';
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

} // namespace zantor
