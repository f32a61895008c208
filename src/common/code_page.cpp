// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/code_page.h"

#include "common/ascii.h"
#include "common/error.h"

#include <charconv>

namespace zantor {

const CodePageValue& valueOf(CodePage page) {
    // Linear search of the table. A page outside it, such as one cast from an arbitrary number,
    // falls back to the default's entry, which is listed, so the recursion stops after one step.
    for (const CodePageValue& v : kCodePageValues)
        if (v.page == page)
            return v;
    return valueOf(kDefaultCodePage);
}

std::string_view codePageName(CodePage page) {
    return valueOf(page).name;
}

std::string codePageTitle(CodePage page) {
    const CodePageValue& v = valueOf(page);
    return std::string(v.script) + " (" + std::string(v.name) + ")";
}

std::optional<CodePage> findCodePage(std::string_view name) {
    const std::string lower = asciiLowered(name);
    std::string_view digits = lower;
    // Only the first matching prefix is removed, and windows- is tried before windows so that
    // windows-1250 loses its dash: Windows-1250, windows1250 and cp1250 all leave 1250.
    for (const std::string_view prefix : {"windows-", "windows", "cp"})
        if (digits.substr(0, prefix.size()) == prefix) {
            digits.remove_prefix(prefix.size());
            break;
        }
    unsigned number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Empty digits, a leading sign, a number too large for unsigned, or trailing text such as
    // 1250x all give nothing.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    // A well-formed number must still match a listed page, so cp437 gives nothing.
    for (const CodePageValue& v : kCodePageValues)
        if (static_cast<unsigned>(v.page) == number)
            return v.page;
    return std::nullopt;
}

CodePage parseCodePage(std::string_view name) {
    if (const std::optional<CodePage> page = findCodePage(name))
        return *page;
    std::string list;
    // Lowered names in table order, joined with commas, so the default, windows-1252, comes first.
    for (const CodePageValue& v : kCodePageValues) {
        list += (list.empty() ? "" : ", ") + asciiLowered(v.name);
    }
    throw Error("Unknown code page '" + std::string(name) + "'; supported: " + list);
}

} // namespace zantor
