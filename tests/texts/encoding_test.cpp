// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "texts/encoding.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zantor;

// Tests the text encoding layer: Windows-1252 decoding to UTF-8 and back, a '?' for each character
// without a byte, and a named error when text must be stored exactly. It also covers
// case-insensitive comparison, reader sort keys, and UTF-8 checks for malformed or double-encoded
// text. The same operations are then checked over each code page in kCodePageValues through
// TextCodePage::of, along with parsing of code page names. The invariant that runs through the
// file is that any byte a page decodes encodes back to that byte.
TEST(Windows1252, decodesEveryByteToItsCharacter) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Knife", "Knife"},
        {"\x80", "\u20AC"},
        {"\x81", "\u0081"}, // undefined in the code page: kept as its control character
        {"\x8A\x9F", "\u0160\u0178"},
        {"\x92", "\u2019"},
        {"caf\xE9", "caf\u00E9"},
        {"\xA0\xFF", "\u00A0\u00FF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    // Each pair is checked both ways, so decoding and encoding must be inverse on every listed
    // text, a NUL byte inside the string included.
    for (const auto& [bytes, utf8] : cases) {
        EXPECT_EQ(decodeWindows1252(bytes), utf8) << bytes;
        EXPECT_EQ(encodeWindows1252(utf8), bytes) << bytes;
    }
}

// All 256 bytes in one string, undefined ones included, must come back unchanged after decoding
// and encoding.
TEST(Windows1252, everyByteEncodesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(encodeWindows1252(decodeWindows1252(all)), all);
}

TEST(Windows1252, writesAQuestionMarkForWhatTheCodePageCannotHold) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"\u65E5\u672C", "??"},            // no byte in the code page
        {"\U0001F5E1 Dagger", "? Dagger"}, // four-byte character
        {"\u0080", "?"},                   // a control the code page maps elsewhere
        {"\xFF", "?"},                     // not UTF-8
        {"\xC3", "?"},                     // cut short
        {"\xC0\xAF", "??"},                // overlong
        {"\xED\xA0\x80", "???"},           // surrogate
        {"ok\xE2\x82", "ok??"},            // cut short at the end
    };
    for (const auto& [utf8, bytes] : cases)
        EXPECT_EQ(encodeWindows1252(utf8), bytes) << bytes;
}

TEST(Windows1252, comparesIgnoringCaseThroughTheDecodedCharacters) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const std::vector<Case> cases{
        {"{100}{}{Knife}", "{100}{}{KNIFE}", true},
        {"\xC9P\xC9\x45", "\xE9p\xE9\x65", true}, // accented capitals
        {"\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", true},
        {"\xD7", "\xF7", false}, // multiplication and division signs are no pair
        {"\xDF", "ss", false},   // simple folding keeps sharp s whole
        {"\xB5", "M", false},    // micro sign folds to mu, which no other byte holds
        {"\xB5", "\xB5", true},
        {"Knife", "Knife ", false},
        {"", "", true},
        {"[", "{", false},
    };
    // Each case is checked in both orders, so the comparison must be symmetric. Folding is one
    // character to one character, which is why sharp s never equals "ss".
    for (const auto& c : cases) {
        EXPECT_EQ(equalIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalIgnoringCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
    }
}

TEST(Windows1252, textThatMustBeStoredWholeRefusesCharactersWithoutAByte) {
    // Text whose characters all have a byte is encoded exactly.
    EXPECT_EQ(encodeWindows1252Exactly("caf\u00E9 \u20AC5", "name"), "caf\xE9 \x80"
                                                                     "5");
    try {
        encodeWindows1252Exactly("\u0151r \u0151 \u4E00", "name");
        ADD_FAILURE() << "accepted characters the code page has no byte for";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "The name holds characters that the game's text tables cannot store: "
                     "\u0151 \u4E00");
    }
}

TEST(ReaderOrder, lettersWithoutCaseOrAccentFirstThenTheBytes) {
    // Each row in the order a reader expects; every text sorts before the next.
    const std::vector<std::vector<std::string>> rows{
        {"Eagle", "\u00C9clair", "\u00E9clat", "Fang", "Zebra"},
        {"E", "e", "\u00C9", "\u00E9", "f"},
        {"Odd", "\u0152uvre", "Opal"},
        {"Strasse", "Stra\u00DFe", "Strasser"},
        {"Y", "y", "\u0178", "\u00DD", "\u00FD", "\u00FF", "z"},
        {"Sk", "\u0160l", "sm"},
        {"Za", "\u017Dabe", "zz"},
        {"ab", "ab ", "abc", "z", "\u00FE", "\u03A9"}, // thorn after z; beyond the page last
        {"cafd", "caf\xE9", "caff"},                   // a byte that is not UTF-8
        {"z\U0001F600", "\u07FF", "\u4E00", "\u4E00a", "\U0001F600"}, // far beyond the page
    };
    // Only adjacent texts are compared with EXPECT_LT, so each row must be a strict chain. A
    // shorter text sorts before its own extension, as "ab" before "ab ".
    for (const auto& row : rows)
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LT(readerSortKey(row[i - 1]), readerSortKey(row[i]))
                << row[i - 1] << " / " << row[i];
    // That byte is the Windows-1252 character it names.
    EXPECT_EQ(readerSortKey("caf\xE9"), readerSortKey("caf\u00E9"));
}

// malformedUtf8At returns the offset of the first byte that starts a bad sequence, or npos when
// the whole text is valid UTF-8. A cut-short sequence is reported at its lead byte, offset 3.
TEST(Utf8, malformedBytesAreFoundAndDoubleEncodedTextIsTold) {
    EXPECT_EQ(malformedUtf8At("Cr\xC3\xA8me \xE2\x82\xAC"), std::string_view::npos);
    EXPECT_EQ(malformedUtf8At("Cr\xE8me"), 2u);       // Windows-1252 bytes
    EXPECT_EQ(malformedUtf8At("ab\xC0\xAF"), 2u);     // an overlong '/'
    EXPECT_EQ(malformedUtf8At("ab\xED\xA0\x80"), 2u); // a surrogate
    EXPECT_EQ(malformedUtf8At("abc\xE2\x82"), 3u);    // cut short
    // "Crème", "…", "naïve" read as Windows-1252 and saved again as UTF-8.
    for (const char* twice :
         {"Cr\xC3\x83\xC2\xA8me", "\xC3\xA2\xE2\x82\xAC\xC2\xA6", "na\xC3\x83\xC2\xAFve"})
        EXPECT_TRUE(looksDoubleEncoded(twice)) << twice;
    // Accented letters beside letters, a lead character with too few followers.
    for (const char* once : {"Cr\xC3\xA8me", "na\xC3\xAFve", "\xC3\x89p\xC3\xA9\x65",
                             "\xC3\xA2\xE2\x82\xAC", "plain", "\xC3\x83 la carte"})
        EXPECT_FALSE(looksDoubleEncoded(once)) << once;
}

// What one code page gives a byte must come back as that byte, whatever the code page.
TEST(CodePages, everyByteOfEveryCodePageReadsAndWritesBackUnchanged) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    // For each supported page, decoding all 256 bytes must give well-formed UTF-8. Both the lossy
    // and the exact encoders must return the same bytes, and characterOf and byteOf must be
    // inverse for each byte.
    for (const CodePageValue& v : kCodePageValues) {
        const TextCodePage& page = TextCodePage::of(v.page);
        const std::string text = page.decode(all);
        EXPECT_EQ(malformedUtf8At(text), std::string_view::npos) << v.name;
        EXPECT_EQ(page.encode(text), all) << v.name;
        EXPECT_EQ(page.encodeExactly(text, "name"), all) << v.name;
        for (int b = 0; b < 256; ++b) {
            const char32_t c = page.characterOf(static_cast<unsigned char>(b));
            EXPECT_EQ(page.byteOf(c), b) << v.name << " byte " << b;
            if (b < 0x80) { // every supported code page is ASCII below 0x80
                EXPECT_EQ(c, static_cast<char32_t>(b)) << v.name;
            }
        }
    }
}

TEST(CodePages, lettersHaveTheirUnicodeCharacters) {
    struct Case {
        CodePage page;
        unsigned char byte;
        const char* utf8;
    };
    const std::vector<Case> cases{
        {CodePage::Windows1250, 0xAF, "\u017B"}, // Ż
        {CodePage::Windows1250, 0xB3, "\u0142"}, // ł
        {CodePage::Windows1250, 0x8A, "\u0160"}, // Š
        {CodePage::Windows1250, 0xF8, "\u0159"}, // ř
        {CodePage::Windows1251, 0xC6, "\u0416"}, // Ж
        {CodePage::Windows1251, 0xFF, "\u044F"}, // я
        {CodePage::Windows1251, 0xA8, "\u0401"}, // Ё
        {CodePage::Windows1251, 0xA5, "\u0490"}, // Ґ
        {CodePage::Windows1252, 0x80, "\u20AC"}, // €
        {CodePage::Windows1253, 0xC1, "\u0391"}, // Α
        {CodePage::Windows1253, 0xF9, "\u03C9"}, // ω
        {CodePage::Windows1253, 0xF2, "\u03C2"}, // ς
        {CodePage::Windows1254, 0xD0, "\u011E"}, // Ğ
        {CodePage::Windows1254, 0xDD, "\u0130"}, // İ
        {CodePage::Windows1254, 0xFE, "\u015F"}, // ş
        {CodePage::Windows1255, 0xE0, "\u05D0"}, // א
        {CodePage::Windows1256, 0xC7, "\u0627"}, // ا
        {CodePage::Windows1257, 0xC0, "\u0104"}, // Ą
        {CodePage::Windows1257, 0xEB, "\u0117"}, // ė
        {CodePage::Windows1257, 0xEF, "\u013C"}, // ļ
        {CodePage::Windows1258, 0xD5, "\u01A0"}, // Ơ
        {CodePage::Windows874, 0xA1, "\u0E01"},  // ก
    };
    // Each letter is decoded from its single byte and encoded back to it in its own page.
    for (const Case& c : cases) {
        const TextCodePage& page = TextCodePage::of(c.page);
        const std::string byte(1, static_cast<char>(c.byte));
        EXPECT_EQ(page.decode(byte), c.utf8) << codePageName(c.page) << " " << int(c.byte);
        EXPECT_EQ(page.encode(c.utf8), byte) << codePageName(c.page) << " " << c.utf8;
    }
    // A whole name, as a Polish table holds it.
    EXPECT_EQ(TextCodePage::of(CodePage::Windows1250).encodeExactly("\u017Belazny amulet", "name"),
              "\xAF"
              "elazny amulet");
}

TEST(CodePages, refusalNamesTheCharactersAndTheCodePage) {
    struct Case {
        CodePage page;
        std::string text, message;
    };
    const std::vector<Case> cases{
        {CodePage::Windows1250, "\u0416 \u017B",
         "The name holds characters that the text tables in Windows-1250 cannot store: \u0416"},
        {CodePage::Windows1251, "\u017Belazny \u0104",
         "The name holds characters that the text tables in Windows-1251 cannot store: "
         "\u017B \u0104"},
        {CodePage::Windows1253, "\u00E9", // é: Latin-1 but not Greek
         "The name holds characters that the text tables in Windows-1253 cannot store: \u00E9"},
        {CodePage::Windows1252, "\u017B",
         "The name holds characters that the game's text tables cannot store: \u017B"},
    };
    for (const Case& c : cases) {
        try {
            TextCodePage::of(c.page).encodeExactly(c.text, "name");
            ADD_FAILURE() << "accepted " << c.text << " in " << codePageName(c.page);
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(CodePages, caseIsIgnoredInEveryScript) {
    struct Case {
        CodePage page;
        std::string a, b; // UTF-8, encoded in the code page before comparing
        bool equal;
    };
    const std::vector<Case> cases{
        {CodePage::Windows1250, "\u017BELAZNY \u0141UK", "\u017Celazny \u0142uk", true},
        {CodePage::Windows1250, "\u0179", "\u017C", false}, // Ź is not ż
        {CodePage::Windows1251, "\u041C\u0415\u0427 \u0401", "\u043C\u0435\u0447 \u0451", true},
        {CodePage::Windows1251, "\u0406\u0490\u040E", "\u0456\u0491\u045E", true},
        {CodePage::Windows1253, "\u039E\u0399\u03A6\u039F\u03A3", "\u03BE\u03B9\u03C6\u03BF\u03C2",
         true}, // final sigma folds with sigma
        {CodePage::Windows1253, "\u0386\u038F", "\u03AC\u03CE", true},
        {CodePage::Windows1253, "\u0391", "\u03AC", false}, // accent still counts
        {CodePage::Windows1254, "\u011E\u015E\u00C7", "\u011F\u015F\u00E7", true},
        {CodePage::Windows1254, "I", "\u0131", false}, // simple folding: I is i, not dotless
        {CodePage::Windows1257, "\u0104\u017D\u0112", "\u0105\u017E\u0113", true},
        {CodePage::Windows1258, "\u01A0\u01AF", "\u01A1\u01B0", true},
    };
    for (const Case& c : cases) {
        const TextCodePage& page = TextCodePage::of(c.page);
        // Both texts are first encoded exactly in the case's page, so the comparison runs on that
        // page's bytes. A character the page lacks would throw here.
        const std::string a = page.encodeExactly(c.a, "a"), b = page.encodeExactly(c.b, "b");
        EXPECT_EQ(page.equalIgnoringCase(a, b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(page.equalIgnoringCase(b, a), c.equal) << c.b << " / " << c.a;
    }
}

// Each row is a strict chain in its page's reader order, with accented and case forms kept near
// their base letters.
TEST(CodePages, readerOrderInEveryScript) {
    struct Row {
        CodePage page;
        std::vector<std::string> texts; // each sorts before the next
    };
    const std::vector<Row> rows{
        {CodePage::Windows1250, {"Zapad", "\u017Belazny", "\u017Eelazo", "Zgoda"}},
        {CodePage::Windows1250, {"luk", "\u0141uk", "\u0142uk", "Lut"}},
        {CodePage::Windows1251,
         {"\u0410\u0434", "\u0430\u0434", "\u0411\u043E\u0439", "\u042F\u0434"}},
        {CodePage::Windows1251, {"\u0415\u0434", "\u0451\u0436", "\u0415\u0437"}},
        {CodePage::Windows1253, {"\u0391\u03B2", "\u03AC\u03B2", "\u0392\u03B1", "\u03A9"}},
        {CodePage::Windows1254, {"Gaz", "\u011Eaz", "Gb", "\u015Eal", "Sam"}},
    };
    for (const Row& row : rows) {
        const TextCodePage& page = TextCodePage::of(row.page);
        for (std::size_t i = 1; i < row.texts.size(); ++i)
            EXPECT_LT(page.readerSortKey(row.texts[i - 1]), page.readerSortKey(row.texts[i]))
                << codePageName(row.page) << ": " << row.texts[i - 1] << " / " << row.texts[i];
    }
}

TEST(CodePages, namesAreReadInEveryUsualSpelling) {
    // findCodePage accepts the "windows" prefix with or without a hyphen, the "cp" prefix and a
    // bare number, in any case.
    for (const char* name :
         {"windows-1250", "Windows-1250", "WINDOWS1250", "cp1250", "CP1250", "1250"})
        EXPECT_EQ(findCodePage(name), CodePage::Windows1250) << name;
    EXPECT_EQ(findCodePage("874"), CodePage::Windows874);
    // Anything else gives nullopt, including an empty name, a known page with extra characters and
    // other encodings' names.
    for (const char* name : {"", "cp", "1249", "windows-", "utf-8", "1250x", "latin2", "-1250"})
        EXPECT_EQ(findCodePage(name), std::nullopt) << name;
    try {
        // parseCodePage turns nullopt into an Error that lists every supported name in a fixed
        // order.
        parseCodePage("latin2");
        ADD_FAILURE() << "accepted an unknown code page";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unknown code page 'latin2'; supported: windows-1252, windows-1250, "
                  "windows-1251, windows-1253, windows-1254, windows-1255, windows-1256, "
                  "windows-1257, windows-1258, windows-874");
    }
}
