// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of a translated game: --encoding on the verbs that read or write them.
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"
#include "table_world.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// "Żelazny amulet" and "Łuk" as UTF-8 and as a Central European table holds them.
const std::string kAmulet = "\u017Belazny amulet";
// The literal is split so that "\xAF" ends there. A hex escape takes every hex digit that follows,
// and 'e' is a hex digit.
const std::string kAmulet1250 = "\xAF"
                                "elazny amulet";

// Sets weapon.pro's nameField through set with the given --encoding. It returns the whole result
// so callers can check both status and stderr.
CliResult setName(const TableWorld& w, const std::string& name, const std::string& encoding) {
    return runCli({"set", w.item("weapon.pro"), "--msg-dir", w.files(), "--encoding", encoding,
                   "nameField=" + name});
}

} // namespace

TEST(CliEncoding, setAndShowWriteAndReadTheNameInTheChosenCodePage) {
    TableWorld w;
    auto r = setName(w, kAmulet, "windows-1250");
    ASSERT_EQ(r.status, 0) << r.err;
    // The table on disk must hold the single-byte form, not UTF-8, in entry 100 (the weapon's
    // name).
    EXPECT_NE(readText(w.proItemMsg()).find("{100}{}{" + kAmulet1250 + "}"), std::string::npos);

    // The same code page is accepted in each spelling. With "cp1250" further down, letter case
    // does not matter either.
    for (const std::string spelling : {"windows-1250", "CP1250", "1250"}) {
        r = runCli({"show", w.item("weapon.pro"), "--msg-dir", w.files(), "--encoding", spelling});
        ASSERT_EQ(r.status, 0) << r.err;
        // show converts the stored bytes back to UTF-8 in its output.
        EXPECT_NE(r.out.find("\"nameField\": \"" + kAmulet + "\""), std::string::npos) << r.out;
    }
    // The same byte in the Western code page is a macron.
    r = runCli({"show", w.item("weapon.pro"), "--msg-dir", w.files(), "--encoding", "1252"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"nameField\": \"\u00AFelazny amulet\""), std::string::npos) << r.out;

    // list prints "name - file" per item, and --types weapon keeps only weapon.pro.
    r = runCli(
        {"list", w.items(), "--msg", w.proItemMsg(), "--encoding", "cp1250", "--types", "weapon"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The new name is expected in UTF-8 before the " - weapon.pro" part.
    EXPECT_EQ(r.out, kAmulet + " - weapon.pro\n");
}

// The new entry's ID is not known in advance, so the search matches only from the empty middle
// field onward.
TEST(CliEncoding, aNewItemsNameIsWrittenInTheChosenCodePage) {
    TableWorld w;
    const auto r = runCli({"new", "--from", w.item("weapon.pro"), w.item("amulet.pro"), "--msg-dir",
                           w.files(), "--encoding", "windows-1250", "--name", kAmulet});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readText(w.proItemMsg()).find("{}{" + kAmulet1250 + "}"), std::string::npos);
}

// Each refusal exits 1 and lists every character that cannot be stored, separated by spaces. For
// windows-1252 the message speaks of "the game's text tables"; other pages are named.
TEST(CliEncoding, aCharacterTheCodePageCannotStoreIsRefusedAndNothingIsWritten) {
    struct Case {
        std::string encoding, name, message;
    };
    const std::vector<Case> cases{
        {"windows-1252", kAmulet,
         "The name holds characters that the game's text tables cannot store: \u017B"},
        {"windows-1251", kAmulet,
         "The name holds characters that the text tables in Windows-1251 cannot store: \u017B"},
        {"windows-1250", "\u041C\u0435\u0447", // Cyrillic
         "The name holds characters that the text tables in Windows-1250 cannot store: "
         "\u041C \u0435 \u0447"},
    };
    for (const Case& c : cases) {
        TableWorld w;
        const std::string before = w.snapshot();
        const auto r = setName(w, c.name, c.encoding);
        EXPECT_EQ(r.status, 1) << c.encoding;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A refused name must leave every file of the world unchanged.
        EXPECT_EQ(w.snapshot(), before) << c.encoding;
    }
}

TEST(CliEncoding, exportAndImportCarryTheTextsThroughTheCodePage) {
    TableWorld w;
    // Stores the name in 1250 first, so export has a non-ASCII name to convert.
    ASSERT_EQ(setName(w, kAmulet, "windows-1250").status, 0);
    const std::string out = w.dir.file("all.csv");
    auto r = runCli({"export", w.items(), "--msg-dir", w.files(), "--encoding", "windows-1250",
                     "--columns", "nameField", "-o", out});
    ASSERT_EQ(r.status, 0) << r.err;
    // The CSV holds the name converted to UTF-8, with CR LF row endings.
    EXPECT_NE(readText(out).find("weapon.pro," + kAmulet + "\r\n"), std::string::npos)
        << readText(out);

    w.dir.write("name.csv", "file,nameField\r\nweapon.pro,\u0141uk\r\n");
    r = runCli({"import", w.dir.file("name.csv"), "--dir", w.items(), "--msg-dir", w.files(),
                "--encoding", "windows-1250"});
    ASSERT_EQ(r.status, 0) << r.err;
    // import first reports the separator it found, then one "file: control old -> new" line per
    // changed cell.
    EXPECT_EQ(r.out, "Cells separated by commas (,).\nweapon.pro: nameField " + kAmulet +
                         " -> \u0141uk\n");
    // The table now holds the 1250 bytes for the imported name.
    EXPECT_NE(readText(w.proItemMsg()).find("{100}{}{\xA3uk}"), std::string::npos);

    // Greek is refused by the Central European table, naming the cell.
    w.dir.write("greek.csv", "file,nameField\r\nweapon.pro,\u039E\u03AF\u03C6\u03BF\u03C2\r\n");
    const std::string before = w.snapshot();
    r = runCli({"import", w.dir.file("greek.csv"), "--dir", w.items(), "--msg-dir", w.files(),
                "--encoding", "windows-1250"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot store: \u039E \u03AF \u03C6 \u03BF \u03C2"), std::string::npos)
        << r.err;
    // A refusal leaves the tables as they were, though the CSV was read.
    EXPECT_EQ(w.snapshot(), before);
}

TEST(CliEncoding, aSingleByteCsvFileIsReadInTheTablesCodePageOrTheOneNamed) {
    TableWorld w;
    // "Łuk" as a spreadsheet saves it as "ANSI" on a Central European system.
    const std::string ansi = w.dir.write("ansi.csv", "file,nameField\r\nweapon.pro,\xA3uk\r\n");
    // With no --csv-encoding the single-byte CSV is refused with status 1. The message names the
    // flag and the value to give.
    auto r = runCli({"import", ansi, "--dir", w.items(), "--msg-dir", w.files(), "--encoding",
                     "windows-1250", "--dry-run"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("a file saved in Windows-1250 (\"ANSI\") must be read as Windows-1250 "
                         "(--csv-encoding windows-1250)"),
              std::string::npos)
        << r.err;
    // Two runs differ only in the CSV's code page. Read as Western, the file fails; read as 1250,
    // it succeeds.
    for (const std::vector<std::string>& encodings :
         {std::vector<std::string>{"--encoding", "1250", "--csv-encoding", "windows-1252"},
          {"--encoding", "1250", "--csv-encoding", "cp1250"}}) {
        std::vector<std::string> args{"import",    ansi,      "--dir",    w.items(),
                                      "--msg-dir", w.files(), "--dry-run"};
        args.insert(args.end(), encodings.begin(), encodings.end());
        r = runCli(args);
        // encodings[3] is the --csv-encoding value, which chooses the expected status.
        ASSERT_EQ(r.status, encodings[3] == "cp1250" ? 0 : 1) << r.err;
        if (r.status == 0)
            EXPECT_NE(r.out.find("weapon.pro: nameField Rifle -> \u0141uk"), std::string::npos)
                << r.out;
        else // read as Western, 0xA3 is a pound sign, which the Central European page lacks
            EXPECT_NE(r.err.find("cannot store: \u00A3"), std::string::npos) << r.err;
    }
}

// An unknown code page is a call not understood (status 2) on each verb tried, and the message
// lists the five supported pages.
TEST(CliEncoding, anUnknownCodePageIsACallNotUnderstood) {
    TableWorld w;
    const std::vector<std::vector<std::string>> calls{
        {"show", w.item("weapon.pro"), "--msg-dir", w.files(), "--encoding", "latin2"},
        {"export", w.items(), "--msg-dir", w.files(), "--encoding", "latin2"},
        {"check", w.items(), "--msg-dir", w.files(), "--encoding", "latin2"},
        {"diff", w.items(), w.items(), "--msg-dir", w.files(), "--encoding", "latin2"},
    };
    for (const auto& call : calls) {
        const auto r = runCli(call);
        EXPECT_EQ(r.status, 2) << call[0];
        EXPECT_NE(r.err.find("Unknown code page 'latin2'; supported: windows-1252, windows-1250, "
                             "windows-1251, windows-1253, windows-1254"),
                  std::string::npos)
            << r.err;
    }
}
