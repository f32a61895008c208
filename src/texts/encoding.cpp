// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/encoding.h"

#include "common/error.h"
#include "common/system.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace zantor {

namespace {

// The characters of the bytes 0x80 to 0x9F in Windows-1252, the code page the tables
// are in unless another is chosen; the rest of it is Latin-1. Built in, so that the
// default needs nothing of the system.
constexpr std::array<char32_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::array<std::int32_t, 256> windows1252Characters() {
    std::array<std::int32_t, 256> table{};
    for (std::size_t b = 0; b < 256; ++b)
        table[b] = static_cast<std::int32_t>(b >= 0x80 && b < 0xA0 ? kHighControls[b - 0x80] : b);
    return table;
}

// Unicode simple case folding (status C and S) of the letters that the supported code
// pages hold: Latin, Greek and Cyrillic.
constexpr char32_t simpleFold(char32_t c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    if (c >= 0x0100 && c <= 0x017F) {
        // Latin Extended-A: each capital is followed by its small letter, except where
        // a letter has no partner.
        if (c == 0x0178)
            return 0x00FF;
        if (c == 0x017F)
            return 's';
        const bool evenCapitals =
            c <= 0x012F || (c >= 0x0132 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
        const bool oddCapitals = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
        return (evenCapitals && c % 2 == 0) || (oddCapitals && c % 2 == 1) ? c + 1 : c;
    }
    if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) // Greek capitals
        return c + 0x20;
    if (c >= 0x0388 && c <= 0x038A)
        return c + 0x25;
    if (c >= 0x0410 && c <= 0x042F) // Cyrillic capitals
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    switch (c) {
    case 0x00B5: // micro sign
        return 0x03BC;
    case 0x01A0: // Latin O and U with horn
    case 0x01AF:
    case 0x0490: // Cyrillic Ghe with upturn
        return c + 1;
    case 0x0386:
        return 0x03AC;
    case 0x038C:
        return 0x03CC;
    case 0x038E:
    case 0x038F:
        return c + 0x3F;
    case 0x03C2: // final sigma
        return 0x03C3;
    default:
        return c;
    }
}

// The letters a folded character sorts under when a reader looks past its accent: one
// or two letters, or none when it is a letter of its own.
struct BaseLetters {
    char32_t letters[2];
};

constexpr BaseLetters baseLetters(char32_t c) {
    // Latin-1 and Latin Extended-A small letters by runs, then single letters.
    constexpr struct {
        char32_t first, last;
        BaseLetters base;
    } kRuns[] = {
        {0x00E0, 0x00E5, {{'a'}}},
        {0x00E6, 0x00E6, {{'a', 'e'}}},
        {0x00E7, 0x00E7, {{'c'}}},
        {0x00E8, 0x00EB, {{'e'}}},
        {0x00EC, 0x00EF, {{'i'}}},
        {0x00F1, 0x00F1, {{'n'}}},
        {0x00F2, 0x00F6, {{'o'}}},
        {0x00F8, 0x00F8, {{'o'}}},
        {0x00F9, 0x00FC, {{'u'}}},
        {0x00FD, 0x00FD, {{'y'}}},
        {0x00FF, 0x00FF, {{'y'}}},
        {0x00DF, 0x00DF, {{'s', 's'}}},
        {0x00AA, 0x00AA, {{'a'}}},
        {0x00BA, 0x00BA, {{'o'}}},
        {0x0192, 0x0192, {{'f'}}},
        {0x0100, 0x0105, {{'a'}}},
        {0x0106, 0x010D, {{'c'}}},
        {0x010E, 0x0111, {{'d'}}},
        {0x0112, 0x011B, {{'e'}}},
        {0x011C, 0x0123, {{'g'}}},
        {0x0124, 0x0127, {{'h'}}},
        {0x0128, 0x0131, {{'i'}}},
        {0x0132, 0x0133, {{'i', 'j'}}},
        {0x0134, 0x0135, {{'j'}}},
        {0x0136, 0x0138, {{'k'}}},
        {0x0139, 0x0142, {{'l'}}},
        {0x0143, 0x014B, {{'n'}}},
        {0x014C, 0x0151, {{'o'}}},
        {0x0152, 0x0153, {{'o', 'e'}}},
        {0x0154, 0x0159, {{'r'}}},
        {0x015A, 0x0161, {{'s'}}},
        {0x0162, 0x0167, {{'t'}}},
        {0x0168, 0x0173, {{'u'}}},
        {0x0174, 0x0175, {{'w'}}},
        {0x0176, 0x0178, {{'y'}}},
        {0x0179, 0x017E, {{'z'}}},
        {0x01A1, 0x01A1, {{'o'}}},
        {0x01B0, 0x01B0, {{'u'}}},
        // Greek small letters with tonos or dialytika, and Cyrillic io.
        {0x03AC, 0x03AC, {{0x03B1}}},
        {0x03AD, 0x03AD, {{0x03B5}}},
        {0x03AE, 0x03AE, {{0x03B7}}},
        {0x03AF, 0x03AF, {{0x03B9}}},
        {0x0390, 0x0390, {{0x03B9}}},
        {0x03CA, 0x03CA, {{0x03B9}}},
        {0x03CC, 0x03CC, {{0x03BF}}},
        {0x03CD, 0x03CD, {{0x03C5}}},
        {0x03CB, 0x03CB, {{0x03C5}}},
        {0x03B0, 0x03B0, {{0x03C5}}},
        {0x03CE, 0x03CE, {{0x03C9}}},
        {0x0451, 0x0451, {{0x0435}}},
    };
    for (const auto& run : kRuns)
        if (c >= run.first && c <= run.last)
            return run.base;
    return {};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character of the UTF-8 sequence at `i`, advancing `i` past it; -1 (and one
// byte) for a malformed sequence, an overlong form, a surrogate or a value above U+10FFFF.
std::int32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    struct Form {
        unsigned char mask, value;
        std::size_t extra;
        std::int32_t least;
    };
    constexpr Form kForms[] = {
        {0xE0, 0xC0, 1, 0x80}, {0xF0, 0xE0, 2, 0x800}, {0xF8, 0xF0, 3, 0x10000}};
    for (const Form& form : kForms) {
        if ((lead & form.mask) != form.value)
            continue;
        if (s.size() - i <= form.extra)
            break;
        std::int32_t c = lead & static_cast<unsigned char>(~form.mask);
        for (std::size_t k = 1; k <= form.extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if ((next & 0xC0) != 0x80) {
                c = -1;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (c < form.least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            break;
        i += form.extra + 1;
        return c;
    }
    ++i;
    return -1;
}

} // namespace

const TextCodePage& TextCodePage::of(CodePage page) {
    // The default without a lock: it is asked for most.
    if (page == CodePage::Windows1252) {
        static const TextCodePage western(page, windows1252Characters());
        return western;
    }
    // Immutable once built; kept for the life of the program, one per code page.
    static std::mutex mutex;
    static std::map<CodePage, std::unique_ptr<const TextCodePage>> built;
    const std::lock_guard lock(mutex);
    std::unique_ptr<const TextCodePage>& entry = built[page];
    if (!entry)
        entry.reset(
            new TextCodePage(page, platform::codePageCharacters(static_cast<unsigned>(page))));
    return *entry;
}

TextCodePage::TextCodePage(CodePage page, const std::array<std::int32_t, 256>& characters)
    : m_page(page) {
    const auto taken = [&](std::int32_t c) {
        return std::find(characters.begin(), characters.end(), c) != characters.end();
    };
    for (std::size_t b = 0; b < 256; ++b) {
        // A byte the code page leaves undefined keeps the character of its own number,
        // so that it reads and writes back unchanged; in the private use area should a
        // defined byte hold that character.
        const auto own = static_cast<std::int32_t>(b);
        const std::int32_t c = characters[b] >= 0 ? characters[b] : taken(own) ? 0xF700 + own : own;
        m_characters[b] = static_cast<char32_t>(c);
        m_bytes.emplace_back(m_characters[b], static_cast<unsigned char>(b));
    }
    std::sort(m_bytes.begin(), m_bytes.end());
    m_lowBytes.fill(-1);
    for (const auto& [c, b] : m_bytes)
        if (c < m_lowBytes.size())
            m_lowBytes[c] = b;
    for (std::size_t b = 0; b < 256; ++b)
        m_folded[b] = simpleFold(m_characters[b]);
    for (std::size_t b = 0; b < 256; ++b) {
        // A letter sorts under its base letters when the code page holds them; anything
        // else under the byte of its folded character, or its own.
        const int foldedByte = byteOf(m_folded[b]);
        SortLetters& entry = m_sortLetters[b];
        entry = {{static_cast<unsigned char>(foldedByte < 0 ? b : foldedByte), 0}, 1};
        const BaseLetters base = baseLetters(m_folded[b]);
        const int first = base.letters[0] ? byteOf(base.letters[0]) : -1;
        const int second = base.letters[1] ? byteOf(base.letters[1]) : 0;
        if (first < 0 || second < 0)
            continue;
        entry = {{static_cast<unsigned char>(first), static_cast<unsigned char>(second)},
                 static_cast<unsigned char>(second ? 2 : 1)};
    }
}

int TextCodePage::byteOf(char32_t c) const {
    if (c < m_lowBytes.size())
        return m_lowBytes[c];
    const auto at =
        std::lower_bound(m_bytes.begin(), m_bytes.end(), std::pair<char32_t, unsigned char>(c, 0));
    return at != m_bytes.end() && at->first == c ? at->second : -1;
}

std::string TextCodePage::decode(std::string_view bytes) const {
    // Most texts are ASCII, which every supported code page reads as ASCII.
    if (std::all_of(bytes.begin(), bytes.end(),
                    [](char ch) { return static_cast<unsigned char>(ch) < 0x80; }))
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes)
        appendUtf8(out, characterOf(static_cast<unsigned char>(ch)));
    return out;
}

std::string TextCodePage::encode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::int32_t c = nextCodePoint(utf8, i);
        const int byte = c < 0 ? -1 : byteOf(static_cast<char32_t>(c));
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string TextCodePage::encodeExactly(std::string_view utf8, std::string_view what) const {
    std::string out;
    out.reserve(utf8.size());
    std::string refused;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::int32_t c = nextCodePoint(utf8, i);
        const int byte = c < 0 ? -1 : byteOf(static_cast<char32_t>(c));
        if (byte >= 0) {
            out += static_cast<char>(byte);
            continue;
        }
        const std::string_view ch = c < 0 ? std::string_view("?") : utf8.substr(start, i - start);
        if (refused.find(ch) == std::string::npos)
            refused += refused.empty() ? std::string(ch) : " " + std::string(ch);
    }
    if (!refused.empty())
        throw Error("The " + std::string(what) + " holds characters that " + tablesName() +
                    " cannot store: " + refused);
    return out;
}

std::string TextCodePage::tablesName() const {
    // The default keeps the words users have always seen.
    return m_page == kDefaultCodePage ? std::string("the game's text tables")
                                      : "the text tables in " + std::string(codePageName(m_page));
}

std::size_t malformedUtf8At(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        if (nextCodePoint(text, i) < 0)
            return start;
    }
    return std::string_view::npos;
}

bool looksDoubleEncoded(std::string_view utf8) {
    // Walks the characters once, counting the continuation bytes still owed to the
    // last lead byte seen; the text is suspect when one is paid in full.
    const TextCodePage& western = TextCodePage::of(CodePage::Windows1252);
    int owed = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::int32_t c = nextCodePoint(utf8, i);
        const int byte = c < 0 ? -1 : western.byteOf(static_cast<char32_t>(c));
        if (owed > 0 && byte >= 0x80 && byte <= 0xBF) {
            if (--owed == 0)
                return true;
            continue;
        }
        owed = byte >= 0xC2 && byte <= 0xDF   ? 1
               : byte >= 0xE0 && byte <= 0xEF ? 2
               : byte >= 0xF0 && byte <= 0xF4 ? 3
                                              : 0;
    }
    return false;
}

namespace {

// One unit of a sort key, plus one so that none of its bytes is zero, in as few bytes
// as UTF-8 would take, whose bytes compare as the numbers do: a key that ends where
// another goes on has a zero byte there and comes first.
void appendSortUnit(std::string& key, std::uint32_t unit) {
    const std::uint32_t v = unit + 1;
    if (v < 0x80) {
        key += static_cast<char>(v);
    } else if (v < 0x800) {
        key += static_cast<char>(0xC0 | (v >> 6));
        key += static_cast<char>(0x80 | (v & 0x3F));
    } else if (v < 0x10000) {
        key += static_cast<char>(0xE0 | (v >> 12));
        key += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        key += static_cast<char>(0xF0 | (v >> 18));
        key += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        key += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        key += static_cast<char>(0x80 | (v & 0x3F));
    }
}

} // namespace

template <class Each> void TextCodePage::forEachSortUnit(std::string_view utf8, Each&& each) const {
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t start = i;
        const std::int32_t c = nextCodePoint(utf8, i);
        const int byte =
            c < 0 ? static_cast<unsigned char>(utf8[start]) : byteOf(static_cast<char32_t>(c));
        each(byte >= 0 ? static_cast<std::uint32_t>(byte) : 0x100 + static_cast<std::uint32_t>(c));
    }
}

std::string TextCodePage::readerSortKey(std::string_view utf8) const {
    std::string key;
    key.reserve(utf8.size() * 3 + 1);
    forEachSortUnit(utf8, [&](std::uint32_t unit) {
        if (unit > 0xFF) {
            appendSortUnit(key, unit);
            return;
        }
        const SortLetters& letters = m_sortLetters[unit];
        for (unsigned char k = 0; k < letters.count; ++k)
            appendSortUnit(key, letters.letters[k]);
    });
    key += '\0';
    forEachSortUnit(utf8, [&](std::uint32_t unit) { appendSortUnit(key, unit); });
    return key;
}

bool TextCodePage::equalIgnoringCase(std::string_view a, std::string_view b) const {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (m_folded[static_cast<unsigned char>(a[i])] !=
            m_folded[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

namespace {

const TextCodePage& western() {
    return TextCodePage::of(CodePage::Windows1252);
}

} // namespace

std::string decodeWindows1252(std::string_view bytes) {
    return western().decode(bytes);
}

std::string encodeWindows1252(std::string_view utf8) {
    return western().encode(utf8);
}

std::string encodeWindows1252Exactly(std::string_view utf8, std::string_view what) {
    return western().encodeExactly(utf8, what);
}

std::string readerSortKey(std::string_view utf8) {
    return western().readerSortKey(utf8);
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return western().equalIgnoringCase(a, b);
}

} // namespace zantor
