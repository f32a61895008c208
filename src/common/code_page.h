// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace zantor {

// The single-byte Windows code pages the game's text tables may be written in: each
// language version keeps its texts in the code page of its language. The value is the
// code page's number.
enum class CodePage : unsigned short {
    Windows874 = 874,
    Windows1250 = 1250,
    Windows1251 = 1251,
    Windows1252 = 1252,
    Windows1253 = 1253,
    Windows1254 = 1254,
    Windows1255 = 1255,
    Windows1256 = 1256,
    Windows1257 = 1257,
    Windows1258 = 1258,
};

struct CodePageValue {
    CodePage page;
    std::string_view name;   // "Windows-1250": in messages, the settings and --encoding
    std::string_view script; // what a person picks it by: "Central European"
};

// Every supported code page, in the order a list offers them.
inline constexpr std::array<CodePageValue, 10> kCodePageValues{{
    {CodePage::Windows1252, "Windows-1252", "Western European"},
    {CodePage::Windows1250, "Windows-1250", "Central European"},
    {CodePage::Windows1251, "Windows-1251", "Cyrillic"},
    {CodePage::Windows1253, "Windows-1253", "Greek"},
    {CodePage::Windows1254, "Windows-1254", "Turkish"},
    {CodePage::Windows1255, "Windows-1255", "Hebrew"},
    {CodePage::Windows1256, "Windows-1256", "Arabic"},
    {CodePage::Windows1257, "Windows-1257", "Baltic"},
    {CodePage::Windows1258, "Windows-1258", "Vietnamese"},
    {CodePage::Windows874, "Windows-874", "Thai"},
}};

// Windows-1252: what the text tables are read as when nothing else is chosen.
inline constexpr CodePage kDefaultCodePage = CodePage::Windows1252;

/// The entry of a code page.
const CodePageValue& valueOf(CodePage page);

/// "Windows-1250".
std::string_view codePageName(CodePage page);

/// "Central European (Windows-1250)".
std::string codePageTitle(CodePage page);

/// The code page a name gives, without regard to letter case: "Windows-1250",
/// "windows1250", "cp1250" or "1250". Nothing for an unknown one.
std::optional<CodePage> findCodePage(std::string_view name);

/// Like findCodePage, but throws Error "Unknown code page '<name>'; supported:
/// windows-1252, windows-1250, ..." for an unknown one.
CodePage parseCodePage(std::string_view name);

} // namespace zantor
