// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "common/files.h"
#include "support/error_of.h"
#include "support/item_saves.h"
#include "support/temp_dir.h"
#include "texts/item_texts.h"
#include "texts/message_snapshot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace zantor;
using namespace zantor::test;
namespace fs = std::filesystem;

namespace {

// One item in the layout the write tests expect: the name entry under text id 100 and the
// description entry under 101, each line ended by CRLF.
const std::string kKnife = "{100}{}{Knife}\r\n{101}{}{A small knife.}\r\n";
// Two items a hundred ids apart, so one item's name and description ids (n and n+1) never meet the
// other's.
const std::string kTwoItems = "{100}{}{Knife}\r\n{101}{}{A small knife.}\r\n"
                              "{200}{}{Sword}\r\n{201}{}{A long sword.}\r\n";

} // namespace

// The description is found under the numeric value of the text id plus one, while the name entry
// is matched against the id's exact bytes. So "0100" finds the "{0100}" name but the "{101}"
// description. A text id that is no number still gets an empty name rather than an error.
TEST(ItemTexts, looksUpTheNameUnderTheTextIdAndTheDescriptionUnderItsValuePlusOne) {
    TempDir dir;
    // The zero-padded entry comes after the plain one, so the name lookup can only reach it by
    // comparing bytes, not values.
    const std::string msg = dir.write("pro_item.msg", kKnife + "{0100}{}{Zero knife}\r\n");
    EXPECT_EQ(lookupName(msg, "100"), "Knife");
    EXPECT_EQ(lookupDescription(msg, "100"), "A small knife.");
    EXPECT_EQ(lookupName(msg, "0100"), "Zero knife");
    EXPECT_EQ(lookupDescription(msg, "0100"), "A small knife.");
    // No entry has the id "abc". The name lookup does not parse the id, so it answers empty
    // instead of throwing.
    EXPECT_EQ(lookupName(msg, "abc"), "");
}

// The description id must parse as an integer and take one more without overflow. Every id here is
// refused with the parse message even though the file is missing, so the check runs before any
// read.
TEST(ItemTexts, descriptionOfATextIdThatIsNoNumberFailsBeforeTheFileIsRead) {
    TempDir dir;
    const std::string missing = dir.file("missing.msg");
    // "1 " fails on its trailing blank. "2147483647" fits a 32-bit int but its successor would
    // not. "99999999999" is out of range outright.
    for (const std::string id : {"", "abc", "1 ", "2147483647", "99999999999"})
        EXPECT_EQ(errorOf([&] { lookupDescription(missing, id); }),
                  "'" + id + "' is not a valid integer value");
    // The name lookup parses nothing, so on the missing file it reaches the read and reports the
    // run-time "File not found" instead.
    EXPECT_EQ(errorOf([&] { lookupName(missing, "100"); }), "File not found");
}

// `remembered` is the name the item had. It locates the stored name line, matched ignoring letter
// case as the second case shows.
TEST(ItemTexts, writeReplacesTheNameAndDescriptionLinesAsSaveDoes) {
    struct Case {
        const char* what;
        std::string file;
        std::string textId, name, description, remembered;
        std::string expected;
    };
    // Worked example: in the "empty file" case nothing matches, so both lines are appended as
    // "{100}{}{Knife}\r\n{101}{}{d}\r\n". In "leading zero kept", the name line keeps "0100" while
    // the description id is computed as 101. A lone LF inside a new description is written as
    // CRLF. Lines the write does not replace keep their own breaks.
    const std::vector<Case> cases{
        {"renamed in place, other lines untouched", "# items\n" + kTwoItems, "100", "Dagger",
         "A short blade.", "Knife",
         "# items\n{100}{}{Dagger}\r\n{101}{}{A short blade.}\r\n{200}{}{Sword}\r\n"
         "{201}{}{A long sword.}\r\n"},
        {"stored name in other letter case", "{100}{}{KNIFE}\r\n{101}{}{x}\r\n", "100", "Knife",
         "y", "Knife", "{100}{}{Knife}\r\n{101}{}{y}\r\n"},
        {"text id stepped to a stored entry", kTwoItems, "200", "Sword", "A long sword.", "Knife",
         kTwoItems + "{200}{}{Sword}\r\n"},
        {"leading zero kept in the name line only", "", "0100", "Knife", "x", "",
         "{0100}{}{Knife}\r\n{101}{}{x}\r\n"},
        {"no final break, last line untouched", kKnife + "{300}{}{Rock}", "100", "Dagger", "d",
         "Knife", "{100}{}{Dagger}\r\n{101}{}{d}\r\n{300}{}{Rock}"},
        {"replaced name line was the last line", "{5}{}{x}\r\n{100}{}{Knife}", "100", "Dagger", "d",
         "Knife", "{5}{}{x}\r\n{100}{}{Dagger}\r\n{101}{}{d}\r\n"},
        {"removed description line was the last line", "{100}{}{Knife}\r\n{101}{}{old}", "100",
         "Knife", "new", "Knife", "{100}{}{Knife}\r\n{101}{}{new}\r\n"},
        {"empty file", "", "100", "Knife", "d", "", "{100}{}{Knife}\r\n{101}{}{d}\r\n"},
        {"a lone LF stays on lines not replaced", "{1}{}{a}\n{100}{}{Knife}\n{101}{}{x}\n", "100",
         "Knife", "y", "Knife", "{1}{}{a}\n{100}{}{Knife}\r\n{101}{}{y}\r\n"},
        // The line after the name line is only taken when it is the old description.
        {"next item's name after the name line", "{100}{}{Knife}\r\n{200}{}{Sword}\r\n", "100",
         "Knife", "d", "Knife", "{100}{}{Knife}\r\n{101}{}{d}\r\n{200}{}{Sword}\r\n"},
        {"comment after the name line", "{100}{}{Knife}\r\n# keep\r\n{101}{}{x}\r\n", "100",
         "Knife", "d", "Knife", "{100}{}{Knife}\r\n{101}{}{d}\r\n# keep\r\n{101}{}{x}\r\n"},
        {"entry whose id only begins alike", "{100}{}{Knife}\r\n{1010}{}{x}\r\n", "100", "Knife",
         "d", "Knife", "{100}{}{Knife}\r\n{101}{}{d}\r\n{1010}{}{x}\r\n"},
        // Descriptions over several lines stay whole entries.
        {"description with line breaks", kKnife, "100", "Knife", "Line one\nline two\r\n", "Knife",
         "{100}{}{Knife}\r\n{101}{}{Line one\r\nline two\r\n}\r\n"},
        {"old description over several lines removed whole",
         "{100}{}{Knife}\r\n{101}{}{one\r\ntwo\r\nthree}\r\n{200}{}{Sword}\r\n", "100", "Knife",
         "d", "Knife", "{100}{}{Knife}\r\n{101}{}{d}\r\n{200}{}{Sword}\r\n"},
        // The old description ends where the lookup ends it, at the "}" closing its text.
        {"old description whose next line begins with a brace",
         "{200}{}{Box}\r\n{201}{}{Ammo:\r\n{300}\r\n{300}{}{Rock}\r\n", "200", "Box", "Plain",
         "Box", "{200}{}{Box}\r\n{201}{}{Plain}\r\n{300}{}{Rock}\r\n"},
        {"old description closing before another entry on its line",
         "{100}{}{Knife}\r\n{101}{}{a\r\nb}{300}{}{Rock}\r\n", "100", "Knife", "d", "Knife",
         "{100}{}{Knife}\r\n{101}{}{d}\r\n{300}{}{Rock}\r\n"},
        {"old description whose text would be the next entry's id: that line alone",
         "{100}{}{Knife}\r\n{101}{x}\r\n{200}{}{Box}\r\n", "100", "Knife", "d", "Knife",
         "{100}{}{Knife}\r\n{101}{}{d}\r\n{200}{}{Box}\r\n"},
        {"old description that never closes runs to the end",
         "{100}{}{Knife}\r\n{101}{}{open\r\nmore\r\n", "100", "Knife", "d", "Knife",
         "{100}{}{Knife}\r\n{101}{}{d}\r\n"},
        {"old description that never closes stops at the Ctrl-Z line",
         "{100}{}{Knife}\r\n{101}{}{open\r\n\x1a{5}{}{x}\r\n", "100", "Knife", "d", "Knife",
         "{100}{}{Knife}\r\n{101}{}{d}\r\n\x1a{5}{}{x}\r\n"},
    };
    // One directory serves all cases. Each case rewrites the same file name, so no case sees
    // another's result.
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.write("pro_item.msg", c.file);
        LineBuffer lines;
        // The buffer is passed in as working space. The outcome is judged only from the bytes on
        // disk.
        writeNameAndDescription(lines, path, c.textId, c.name, c.description, c.remembered);
        EXPECT_EQ(readText(path), c.expected) << c.what;
    }
}

// Each refusal must produce exactly its message, leave the file's bytes as they were, and leave no
// extra file behind in the directory.
TEST(ItemTexts, writeThatWouldDamageAnEntryOrNotReadBackIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        std::string file;
        std::string textId, name, description, remembered;
        std::string message; // "%s" stands for the file's path
    };
    // Appended only to the refusals that name the file and one of its lines. The checks on the
    // texts themselves (brace, NUL, break, length) end without it.
    const std::string nothing = ". Nothing was written.";
    const std::vector<Case> cases{
        {"a brace in the description", kTwoItems, "100", "Knife", "Warm.}\n{200}{}{Hijacked",
         "Knife", "The description holds '}', which the game's text tables cannot store."},
        {"a brace in the name", kTwoItems, "100", "Kni}fe", "d", "Knife",
         "The name holds '}', which the game's text tables cannot store."},
        {"a NUL byte in the name", kTwoItems, "100", std::string("Kni\0fe", 6), "d", "Knife",
         "The name holds a NUL byte, which the game's text tables cannot store."},
        {"a NUL byte in the description", kTwoItems, "100", "Knife", std::string("d\0", 2), "Knife",
         "The description holds a NUL byte, which the game's text tables cannot store."},
        {"a line break in the name", kTwoItems, "100", "Kni\rfe", "d", "Knife",
         "The name is one line: it cannot hold a line break"},
        {"a name beyond the entry limit", kTwoItems, "100", std::string(kLargestEntryText + 1, 'n'),
         "d", "Knife", "The name is too long for a text table entry (32769 bytes; at most 32768)"},
        {"a description beyond the entry limit", kTwoItems, "100", "Knife",
         std::string(kLargestEntryText + 1, 'd'), "Knife",
         "The description is too long for a text table entry (32769 bytes; at most 32768)"},
        {"a text table beyond its limit", std::string(), "100", "Knife", "d", "Knife",
         "%s: 67108865 bytes, too large for a text table (at most 67108864)"},
        {"name line not found, an earlier entry keeps the id",
         "{100}{snd}{Knife}\r\n{101}{}{x}\r\n", "100", "Dagger", "y", "Knife",
         "The name would not read back from %s: line 1 hides it ({100}{snd}{Knife})" + nothing},
        {"description placed after a line that an older entry hides",
         "{100}{snd}{Knife}\r\n{101}{}{x}\r\n", "100", "Knife", "y", "Knife",
         "The description would not read back from %s: line 2 hides it ({101}{}{x})" + nothing},
        {"a group left open before the name line", "{5}{}{open\r\n" + kKnife, "100", "Dagger", "d",
         "Knife", "The name would not read back from %s: line 1 hides it ({5}{}{open)" + nothing},
        {"an old description whose text runs over the next line uncovers an entry",
         "{200}{}{Box}\r\n{201}{Y:\r\n{300}\r\n{300}{}{Rock}\r\n", "200", "Box", "d", "Box",
         "The name and description would change another entry of %s, line 3 ({300})" + nothing},
        {"a description that the lookup would take for a later entry's id",
         "{200}{}{Box}\r\n{201}{}{Old}\r\n{300}{}{Rock}\r\n", "200", "Box", "300", "Box",
         "The name and description would change another entry of %s, line 3 ({300}{}{Rock})" +
             nothing},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.write("pro_item.msg", c.file);
        if (c.file.empty()) // sparse: refused by its size, never read
            fs::resize_file(path, kTextTableLimit.bytes + 1);
        // Only the first "%s" is replaced; each message holds at most one.
        std::string message = c.message;
        if (const auto at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, path);
        LineBuffer lines;
        // The same buffer is reused across cases, so a refusal must not depend on what an earlier
        // case left in it.
        EXPECT_EQ(errorOf([&] {
                      writeNameAndDescription(lines, path, c.textId, c.name, c.description,
                                              c.remembered);
                  }),
                  message)
            << c.what;
        // The oversized case is skipped. Its file is now kTextTableLimit.bytes + 1 zero bytes, not
        // the empty `c.file`, and reading it back would only cost time.
        if (!c.file.empty()) {
            EXPECT_EQ(readText(path), c.file) << c.what;
        }
        // Exactly one entry must remain in the directory. Any temporary file the write makes
        // beside the table has to be removed when the write is refused.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << c.what << ": the temporary file is gone";
    }
}

// Round trip through the lookups. A description with inner CRLFs and a blank line must come back
// byte for byte.
TEST(ItemTexts, writtenTextsAreReadBackExactly) {
    TempDir dir;
    const std::string path = dir.write("pro_item.msg", kTwoItems);
    LineBuffer lines;
    // The blank line inside the text tests that the written entry is not cut at an empty line.
    const std::string description = "First line.\r\nSecond line.\r\n\r\nAfter a blank line.";
    writeNameAndDescription(lines, path, "200", "Long sword", description, "Sword");
    EXPECT_EQ(lookupName(path, "200"), "Long sword");
    EXPECT_EQ(lookupDescription(path, "200"), description);
    // The second write finds the renamed line through its new remembered name, "Long sword". It
    // removes the whole four-line old description, so only the kKnife lines stay ahead of the two
    // new ones.
    writeNameAndDescription(lines, path, "200", "Long sword", "Short again.", "Long sword");
    EXPECT_EQ(readText(path), kKnife + "{200}{}{Long sword}\r\n{201}{}{Short again.}\r\n");
}

// Each failure here must leave kKnife on disk unchanged.
TEST(ItemTexts, failedWriteLeavesTheFileAsItWas) {
    TempDir dir;
    const std::string path = dir.write("pro_item.msg", kKnife);
    LineBuffer lines;
    // "1O0" holds a capital letter O, not a zero. "2147483647" is refused because its description
    // id would overflow.
    const std::vector<std::pair<std::string, std::string>> badIds{
        {"", "'' is not a valid integer value"},
        {"1O0", "'1O0' is not a valid integer value"},
        {"2147483647", "'2147483647' is not a valid integer value"},
    };
    for (const auto& [id, message] : badIds) {
        EXPECT_EQ(errorOf([&] { writeNameAndDescription(lines, path, id, "N", "D", "Knife"); }),
                  message);
        EXPECT_EQ(readText(path), kKnife);
    }
    // A read-only table is refused with "Cannot create file", the same message LineBuffer::save
    // gives for a read-only target.
    setWritable(path, false);
    EXPECT_EQ(errorOf([&] { writeNameAndDescription(lines, path, "100", "N", "D", "Knife"); }),
              "Cannot create file " + path);
    EXPECT_EQ(readText(path), kKnife);

    // The write loads the existing table first, so a missing file fails with "Cannot open file"
    // and nothing is created.
    const std::string missing = dir.file("missing.msg");
    EXPECT_EQ(errorOf([&] { writeNameAndDescription(lines, missing, "100", "N", "D", ""); }),
              "Cannot open file " + missing);
}

// The caption is "Zantor | " + the last twelve characters of the path + " - " + the name.
// "/data/items/ARMOR012.PRO" keeps "ARMOR012.PRO". A path of twelve or fewer characters, or an
// empty one, stays whole.
TEST(ItemTexts, captionShowsTheLastTwelveCharactersOfThePathAndTheName) {
    // The last case keeps exactly the twelve characters after "/data/", including the accented
    // ones, so the path is cut by characters rather than by the bytes that encode them.
    const std::vector<std::vector<std::string>> cases{
        {"/data/items/ARMOR012.PRO", "Leather", "Zantor | ARMOR012.PRO - Leather"},
        {"KEY1.PRO", "Key", "Zantor | KEY1.PRO - Key"},
        {"", "", "Zantor |  - "},
        {"/data/\u00C9P\u00C9E0001.pro", "\u00C9p\u00E9e",
         "Zantor | \u00C9P\u00C9E0001.pro - \u00C9p\u00E9e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowCaption(c[0], c[1]), c[2]) << c[0];
}

// Up adds 100 and down subtracts 100. The single exception is "0" stepping down, which stays "0",
// while "50" passes below zero to "-50". The result is plain decimal, so "0100" up gives "200".
TEST(ItemTexts, textIdStepsByHundredsWithOneStopAtZero) {
    // The last row stops just short of overflow: 2147483547 + 100 = 2147483647, the largest 32-bit
    // int.
    const std::vector<std::vector<std::string>> steps{
        // text, up, down
        {"100", "200", "0"},   {"0", "100", "0"},    {"50", "150", "-50"},
        {"-100", "0", "-200"}, {"0100", "200", "0"}, {"2147483547", "2147483647", "2147483447"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(stepTextId(s[0], true), s[1]) << s[0];
        EXPECT_EQ(stepTextId(s[0], false), s[2]) << s[0];
    }
    // 2147483548 + 100 = 2147483648, one past the largest int. -2147483600 - 100 = -2147483700,
    // below the smallest. Both are refused with the same message as an unparsable text.
    const std::vector<std::pair<std::string, bool>> bad{
        {"", true}, {"abc", false}, {"2147483548", true}, {"-2147483600", false}};
    for (const auto& [text, up] : bad)
        EXPECT_EQ(errorOf([&] { stepTextId(text, up); }),
                  "'" + text + "' is not a valid integer value");
}
