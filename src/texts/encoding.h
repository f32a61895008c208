// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/code_page.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zantor {

/// The characters of one code page's bytes, and how texts in it compare and sort. Each
/// byte that the code page leaves undefined reads as the character of the same number
/// (0x81 as U+0081), so that every byte has a character and encodes back unchanged.
class TextCodePage {
public:
    /// The tables of a code page, built once: Windows-1252 from the program itself, the
    /// others from the system's conversion. Throws Error when the system cannot convert
    /// that code page.
    static const TextCodePage& of(CodePage page);

    CodePage page() const { return m_page; }
    char32_t characterOf(unsigned char byte) const { return m_characters[byte]; }
    /// The byte of a character, or -1 when the code page has none.
    int byteOf(char32_t c) const;

    /// The UTF-8 text of bytes in the code page. Never throws.
    std::string decode(std::string_view bytes) const;
    /// The bytes of UTF-8 text. A character that has no byte in the code page, and each
    /// byte of a malformed UTF-8 sequence, becomes '?'. Never throws.
    std::string encode(std::string_view utf8) const;
    /// The bytes of UTF-8 text that must be stored whole. Throws Error "The <what> holds
    /// characters that the text tables in Windows-1250 cannot store: <characters>" (for
    /// Windows-1252 "... that the game's text tables cannot store: ...") when a character
    /// has no byte in the code page (or the UTF-8 is malformed).
    std::string encodeExactly(std::string_view utf8, std::string_view what) const;
    /// True when two texts in the code page are equal once their decoded characters are
    /// case-folded (Unicode simple case folding). Never throws.
    bool equalIgnoringCase(std::string_view a, std::string_view b) const;
    /// A key that orders UTF-8 texts as a reader expects when keys are compared as plain
    /// bytes: first by their letters without regard to case or accent, then by their
    /// characters' bytes in the code page (see ::readerSortKey). Never throws.
    std::string readerSortKey(std::string_view utf8) const;

private:
    TextCodePage(CodePage page, const std::array<std::int32_t, 256>& characters);
    std::string tablesName() const;
    template <class Each> void forEachSortUnit(std::string_view utf8, Each&& each) const;

    // The letters a byte sorts under: its case-folded form without accent, two letters
    // for a ligature or sharp s; anything that is not such a letter, itself folded.
    struct SortLetters {
        unsigned char letters[2];
        unsigned char count;
    };

    CodePage m_page;
    std::array<char32_t, 256> m_characters{};
    std::vector<std::pair<char32_t, unsigned char>> m_bytes; // by character
    std::array<std::int16_t, 256> m_lowBytes{}; // the byte of each character below U+0100
    std::array<char32_t, 256> m_folded{};
    std::array<SortLetters, 256> m_sortLetters{};
};

/// The UTF-8 text of Windows-1252 bytes. The five bytes that the code page leaves
/// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the
/// same number, so every byte has a character and the text encodes back unchanged.
/// Never throws.
std::string decodeWindows1252(std::string_view bytes);

/// The Windows-1252 bytes of UTF-8 text. A character that has no byte in the code
/// page, and each byte of a malformed UTF-8 sequence, becomes '?'. Never throws.
std::string encodeWindows1252(std::string_view utf8);

/// The Windows-1252 bytes of UTF-8 text that must be stored whole. Throws Error "The
/// <what> holds characters that the game's text tables cannot store: <characters>"
/// when a character has no byte in the code page (or the UTF-8 is malformed).
std::string encodeWindows1252Exactly(std::string_view utf8, std::string_view what);

/// The offset of the first byte that is not part of a well-formed UTF-8 character
/// (an overlong form, a surrogate, a value above U+10FFFF included), or npos.
std::size_t malformedUtf8At(std::string_view text);

/// True when UTF-8 text holds a character sequence that is UTF-8 read as Windows-1252
/// and saved again ("CrÃ¨me" for "Crème"): a character of a UTF-8 lead byte (Â to ô)
/// followed by as many characters of continuation bytes (0x80-0xBF in the code page)
/// as that lead byte takes. Never throws.
bool looksDoubleEncoded(std::string_view utf8);

/// True when two Windows-1252 texts are equal once their decoded characters are
/// case-folded (Unicode simple case folding): "KNIFE" equals "knife", "ÉPÉE" equals
/// "épée", "Ÿ" equals "ÿ". Never throws.
bool equalIgnoringCase(std::string_view a, std::string_view b);

/// A key that orders texts as a reader expects when keys are compared as plain bytes:
/// first by their letters without regard to case or accent ("Éclair" between "Eagle"
/// and "Fang", "Straße" beside "Strasse", "Œuvre" as "oeuvre"), then texts that are
/// alike there by their characters' Windows-1252 bytes ("E" < "e" < "É" < "é").
/// `utf8` is UTF-8 text; a byte that is not part of a UTF-8 character counts as the
/// Windows-1252 character of that byte, and characters beyond the code page sort after
/// it, by code point. Texts with equal keys differ only in how the same characters
/// are encoded. Never throws.
std::string readerSortKey(std::string_view utf8);

} // namespace zantor
