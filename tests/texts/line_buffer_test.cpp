// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "common/files.h"
#include "support/error_of.h"
#include "support/temp_dir.h"
#include "texts/line_buffer.h"
#include "texts/line_index.h"
#include "texts/line_split.h"
#include "texts/message_snapshot.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace zantor;
using namespace zantor::test;

namespace {

// Writes the text to "pro_item.msg" and loads it, overwriting the file of any earlier call. The
// buffer is returned by value.
LineBuffer loaded(const TempDir& dir, const std::string& text) {
    LineBuffer lines;
    lines.load(dir.write("pro_item.msg", text));
    return lines;
}

} // namespace

// "\r\n", "\r" and "\n" each end a line. "\n\r" is two breaks with an empty line between them. An
// empty file has no lines yet counts as ending with a break. Bytes above 0x7F and Ctrl-Z (\x1a)
// are kept as ordinary line content.
TEST(LineBuffer, splitsOnEveryKindOfBreakAndSavesUnchangedBytesBack) {
    struct Case {
        std::string file;
        std::vector<std::string> lines;
        bool endsWithBreak;
    };
    const std::vector<Case> cases{
        {"{100}{}{Knife}\r\n{101}{}{A knife.}\r\n", {"{100}{}{Knife}", "{101}{}{A knife.}"}, true},
        {"a\r\nb", {"a", "b"}, false},
        {"a\nb\rc\r\nd\n", {"a", "b", "c", "d"}, true},
        {"a\n\rb", {"a", "", "b"}, false},
        {"a\r\n\r\n", {"a", ""}, true},
        {"\r\n", {""}, true},
        {"", {}, true},
        {"caf\xE9\x1a{}\r\n", {"caf\xE9\x1a{}"}, true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        LineBuffer lines = loaded(dir, c.file);
        EXPECT_EQ(lines.lines(), c.lines) << c.file;
        EXPECT_EQ(lines.endsWithBreak(), c.endsWithBreak) << c.file;
        // Saving an unedited buffer to another file must reproduce the input exactly, so each line
        // keeps its own break kind.
        lines.save(dir.file("out.msg"));
        EXPECT_EQ(readText(dir.file("out.msg")), c.file);
    }
}

// Lines of random breaks against the splitting every reader of the files uses, in
// files long enough for the scan's whole steps, with breaks on their edges.
TEST(LineBuffer, splitsLongFilesAsTheLineSplittingDoes) {
    // A fixed seed makes a failing round repeatable, and the round number is printed with each
    // assertion.
    std::mt19937 rng(20261211);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    // "\n\r" puts LF before CR, which splitting must treat as two breaks rather than one. Random
    // concatenation also places breaks on the scan's step boundaries.
    const std::vector<std::string> pieces{"\r\n", "\r", "\n", "a", "{1}{}{b}", "\n\r"};
    for (int round = 0; round < 2000; ++round) {
        std::string file;
        for (std::size_t k = pick(120); k > 0; --k)
            file += pieces[pick(pieces.size())];
        std::vector<std::string> expected;
        bool endsWithBreak = true;
        // forEachLine is the reference. A line's break is empty only for a final line without one,
        // so endsWithBreak follows the last call and stays true when the file is empty and no call
        // happens.
        forEachLine(file, [&](std::string_view line, std::string_view lineBreak) {
            expected.emplace_back(line);
            endsWithBreak = !lineBreak.empty();
        });
        LineBuffer lines;
        lines.assign(file);
        ASSERT_EQ(lines.lines(), expected) << round;
        ASSERT_EQ(lines.endsWithBreak(), endsWithBreak) << round;
        // assign must not normalise breaks: the rebuilt bytes equal the input.
        ASSERT_EQ(lines.bytes(), file) << round;
    }
}

// The index keeps only some lines' starts and finds the others from there: asked in
// any order, it must give every line, break and start as the line splitting does.
TEST(LineIndex, answersInAnyOrderAsTheLineSplittingDoes) {
    std::mt19937 rng(20261212);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
    };
    // The empty piece only shortens some texts; the other pieces repeat those of the LineBuffer
    // test.
    const std::vector<std::string> pieces{"\r\n", "\r", "\n", "a", "{1}{}{b}", "\n\r", ""};
    for (int round = 0; round < 100; ++round) {
        std::string text;
        for (std::size_t k = pick(600); k > 0; --k)
            text += pieces[pick(pieces.size())];
        std::vector<std::size_t> starts;
        std::vector<std::string_view> lines, breaks;
        forEachLine(text, [&](std::string_view line, std::string_view lineBreak) {
            // forEachLine hands out views into `text`, so the pointer difference is the line's
            // byte offset.
            starts.push_back(static_cast<std::size_t>(line.data() - text.data()));
            lines.push_back(line);
            breaks.push_back(lineBreak);
        });
        const LineIndex index(text);
        ASSERT_EQ(index.size(), lines.size()) << round;
        // start(size()) is a sentinel one past the last line and must equal the text length, empty
        // text included.
        ASSERT_EQ(index.start(lines.size()), text.size()) << round;
        // An empty text has no line to ask about, but its size and sentinel were already checked
        // above.
        if (lines.empty())
            continue;
        for (std::size_t ask = 0; ask < 3 * lines.size(); ++ask) {
            const std::size_t k = pick(lines.size());
            ASSERT_EQ(index.start(k), starts[k]) << round << " line " << k;
            ASSERT_EQ(index.line(k), lines[k]) << round << " line " << k;
            ASSERT_EQ(index.lineBreak(k), breaks[k]) << round << " line " << k;
            const std::size_t pos = pick(text.size() + 1);
            const auto holder = std::upper_bound(starts.begin(), starts.end(), pos);
            ASSERT_EQ(index.lineAt(pos), static_cast<std::size_t>(holder - starts.begin() - 1))
                << round << " byte " << pos;
        }
    }
}

// find compares whole lines ignoring letter case and returns the first match's index, or -1. The
// bytes \xC9 and \xE9 match too, so the folding reaches beyond ASCII.
TEST(LineBuffer, findsTheFirstLineEqualIgnoringCase) {
    TempDir dir;
    const LineBuffer lines =
        loaded(dir, "{1}{}{x}\r\n{100}{}{KNIFE}\r\n{100}{}{knife}\r\n{2}{}{\xC9P\xC9\x45}");
    EXPECT_EQ(lines.find("{100}{}{Knife}"), 1);
    EXPECT_EQ(lines.find("{2}{}{\xE9p\xE9\x65}"), 3);
    // A trailing blank makes the line unequal. The empty string matches nothing here, since the
    // buffer has no empty line.
    EXPECT_EQ(lines.find("{100}{}{Knife} "), -1);
    EXPECT_EQ(lines.find(""), -1);
}

// insert(i) places the line before index i, and i == size() appends. New lines get CRLF while kept
// lines keep their LF. Trace: a,b → a,new,b → a,new,b,end → +last → drop a. remove ignores indexes
// outside the buffer, but insert throws std::out_of_range for them (6 and -1 against four lines).
TEST(LineBuffer, insertAppendAndRemoveJoinNewLinesWithCrLf) {
    TempDir dir;
    LineBuffer lines = loaded(dir, "a\nb\n");
    lines.insert(1, "new");
    lines.insert(3, "end");
    lines.append("last");
    lines.remove(0);
    lines.remove(99); // no such line: nothing happens
    lines.remove(-1);
    EXPECT_EQ(lines.bytes(), "new\r\nb\nend\r\nlast\r\n");
    EXPECT_THROW(lines.insert(6, "x"), std::out_of_range);
    EXPECT_THROW(lines.insert(-1, "x"), std::out_of_range);
}

// A missing final break stays missing only while the original last line survives. An appended line
// becomes the last one and carries no break, while the line before it gains CRLF. Removing the
// last line leaves the new last line with its break. An empty file counts as ending with a break,
// so an appended line gets CRLF.
TEST(LineBuffer, endsWithABreakWhenTheFileDidOrItsLastLineWasRemoved) {
    struct Case {
        const char* what;
        std::string file;
        void (*edit)(LineBuffer&);
        std::string saved;
    };
    const std::vector<Case> cases{
        {"no final break, last line kept", "a\r\nb", [](LineBuffer& l) { l.remove(0); }, "b"},
        {"no final break, line added after it", "a\r\nb", [](LineBuffer& l) { l.append("c"); },
         "a\r\nb\r\nc"},
        {"no final break, last line removed", "a\r\nb", [](LineBuffer& l) { l.remove(1); },
         "a\r\n"},
        {"last line replaced where it stands", "a\r\nb",
         [](LineBuffer& l) {
             l.insert(1, "B");
             l.remove(2);
         },
         "a\r\nB\r\n"},
        {"final break kept", "a\r\nb\r\n", [](LineBuffer& l) { l.remove(0); }, "b\r\n"},
        {"empty file", "", [](LineBuffer& l) { l.append("a"); }, "a\r\n"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        LineBuffer lines = loaded(dir, c.file);
        c.edit(lines);
        EXPECT_EQ(lines.bytes(), c.saved) << c.what;
        std::string joined;
        // parts() must join to exactly what bytes() gives, so writing the parts one by one saves
        // the same file.
        for (const std::string_view part : lines.parts())
            joined.append(part);
        EXPECT_EQ(joined, c.saved) << c.what;
    }
}

// A failed load leaves the previous lines in place, and the message names the path.
TEST(LineBuffer, loadFailureKeepsTheContentAndNamesThePath) {
    TempDir dir;
    LineBuffer lines = loaded(dir, "kept\r\n");
    const std::string missing = dir.file("missing.msg");
    EXPECT_EQ(errorOf([&] { lines.load(missing); }), "Cannot open file " + missing);
    EXPECT_EQ(lines.lines(), std::vector<std::string>{"kept"});
}

TEST(LineBuffer, checkLoadableFailsAsLoadWouldWithoutReading) {
    TempDir dir;
    const std::string present = dir.write("pro_item.msg", "{100}{}{Knife}\r\n");
    // A directory named like a table must fail like a missing file.
    std::filesystem::create_directory(dir.path() / "folder.msg");
    // A text table beyond its limit is refused by its size, naming it and why.
    const std::string sparse = dir.write("sparse.msg", std::string());
    // Resizing an empty file to the limit plus one makes it large without writing data, so only
    // its size can refuse it.
    std::filesystem::resize_file(sparse, kTextTableLimit.bytes + 1);
    const std::vector<std::pair<std::string, std::string>> cases{
        {dir.file("missing.msg"), "Cannot open file " + dir.file("missing.msg")},
        {dir.file("folder.msg"), "Cannot open file " + dir.file("folder.msg")},
        {sparse, sparse + ": 67108865 bytes, too large for a text table (at most 67108864)"},
    };
    // Each path is checked twice: checkLoadable must fail with exactly load's message, and that
    // message must be the expected one.
    for (const auto& [path, message] : cases) {
        LineBuffer lines;
        EXPECT_EQ(errorOf([&] { LineBuffer::checkLoadable(path); }),
                  errorOf([&] { lines.load(path); }));
        EXPECT_EQ(errorOf([&] { LineBuffer::checkLoadable(path); }), message);
    }
    // A small readable table must pass without throwing.
    EXPECT_NO_THROW(LineBuffer::checkLoadable(present));
}

// A read-only target is refused with "Cannot create file" and keeps its old bytes. A path in a
// folder that does not exist gives the same message.
TEST(LineBuffer, refusesToOverwriteAReadOnlyFileAndKeepsIt) {
    TempDir dir;
    LineBuffer lines = loaded(dir, "old\r\n");
    const std::string path = dir.file("pro_item.msg");
    lines.append("new");
    setWritable(path, false);
    EXPECT_EQ(errorOf([&] { lines.save(path); }), "Cannot create file " + path);
    EXPECT_EQ(readText(path), "old\r\n");

    const std::string noFolder = dir.file("none/pro_item.msg");
    EXPECT_EQ(errorOf([&] { lines.save(noFolder); }), "Cannot create file " + noFolder);
}

// Owner read-write plus group read must survive the save, instead of the table ending up with
// other permission bits.
TEST(LineBuffer, saveKeepsTheFilePermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files carry a read-only attribute, not permission bits";
#endif
    TempDir dir;
    LineBuffer lines = loaded(dir, "old\r\n");
    const std::string path = dir.file("pro_item.msg");
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    lines.append("new");
    lines.save(path);
    EXPECT_EQ(readText(path), "old\r\nnew\r\n");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
