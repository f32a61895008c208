// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "support/cli_runner.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace zantor;
using namespace zantor::test;

namespace {

// Tests the zantor-cli command line for lookup, show and set by running it through runCli and
// checking its exit status, standard output and standard error. Status 0 means success, 1 means
// the work failed, and 2 means the call was not understood. World builds a temporary folder of
// message files with mixed-case names, art lists and one picture, and weapon() builds a weapon
// item whose fields point into that folder. The set tests also check that neither the message file
// nor the item file changes when any input is refused.
bool has(const std::string& out, const std::string& text) {
    return out.find(text) != std::string::npos;
}

// A path as a JSON string, as the command prints it (Windows paths hold "\\").
std::string json(const std::string& path) {
    // Only backslashes are escaped, each one doubled, and the result is wrapped in quotes. A path
    // a\b becomes "a\\b", which is how a Windows path appears in the command's JSON output.
    std::string out = "\"";
    for (const char c : path) {
        if (c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A folder of message files and art lists with invented entries.
struct World {
    // The TempDir holds every file of the test. msg is its path as text and is passed as
    // --msg-dir.
    TempDir dir;
    std::string msg;
    World() {
        msg = dir.path().string();
        // Entry 101 spans two lines, joined by CRLF inside the braces. Entry 200 holds a byte
        // above ASCII, so the tests can compare raw output with decoded output.
        dir.write("pro_item.msg", "{100}{}{Knife}\r\n{101}{}{A small knife.\r\nSharp.}\r\n"
                                  "{200}{}{Caf\xE9 sword}\r\n{201}{}{Long.}\r\n"
                                  "{000}{}{No ammo}\r\n{3100}{}{Rounds}\r\n");
        dir.write("proto.msg", "{10}{}{Unknown}\r\n{100}{}{Glass}\r\n{253}{}{Fire}\r\n"
                               "{305}{}{5mm}\r\n");
        // PRO_CRIT.MSG and pro_Misc.msg both hold 1200 with different texts. show naming the
        // projectile "Spark" proves that the file chosen by the weapon's selector is matched
        // regardless of case.
        dir.write("PRO_CRIT.MSG", "{1200}{}{Spark}\r\n");
        dir.write("pro_Misc.msg", "{1200}{}{Smoke}\r\n");
        dir.write("items.lst", "rock.frm\r\nknife.frm\r\n");
        dir.write("inven.lst", "iknife.frm\r\n");
        dir.write("critters.lst", "hmjmps\r\nnfvault\r\n");
        dir.write("knife.bmp", "BM");
    }
};

Bytes weapon() {
    // Each put writes a field at its byte offset. The values are chosen against World's files:
    // ground picture 1 is knife.frm, whose knife.bmp exists, while inventory picture 5 lies beyond
    // inven.lst's one line.
    Bytes b = makeItem(3, 122);
    put32(b, 4, 100);        // text id
    put32(b, 8, 1);          // ground picture: knife.frm
    put32(b, 36, 0);         // material
    put24(b, 53, 5);         // inventory picture: no such entry
    b[72] = 3;               // damage type
    b[81] = 1;               // projectiles from pro_Crit.msg
    put24(b, 82, 12);        // projectile
    put32(b, 109, 5);        // ammo type
    // show prints ammoIDfield as "0" for this value and names it from entry {000}, "No ammo".
    put32(b, 113, 17821695); // no default ammunition
    return b;
}

} // namespace

TEST(CliLookup, printsTheTextBytesThenOneLineFeed) {
    World w;
    const std::string msg = w.dir.file("pro_item.msg");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"100", "Knife\n"},
        {"101", "A small knife.\r\nSharp.\n"},
        {"200", "Caf\xE9 sword\n"},
        {"0100", "\n"},
    };
    // The text's bytes are printed raw, with an inner CRLF kept, followed by one line feed. "0100"
    // finds no entry and prints only the line feed with status 0, so an ID is not read as the
    // number 100.
    for (const auto& [id, out] : cases) {
        const auto r = runCli({"lookup", msg, id});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, out) << id;
    }
}

// A missing file is status 1 with nothing on standard output. A missing ID argument is status 2,
// and --help prints usage with status 0.
TEST(CliLookup, errorsGoToStandardErrorWithStatusOne) {
    World w;
    auto r = runCli({"lookup", w.dir.file("missing.msg"), "100"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_TRUE(has(r.err, "File not found")) << r.err;
    r = runCli({"lookup", w.dir.file("pro_item.msg")});
    EXPECT_EQ(r.status, 2); // a call not understood
    EXPECT_FALSE(r.err.empty());
    r = runCli({"lookup", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "Usage: zantor-cli lookup FILE.msg ID"));
}

// show prints one JSON line per field, so each expected text is searched as a substring of the
// output.
TEST(CliShow, namesAWeaponShowsBesideItsFields) {
    World w;
    const std::string item = w.dir.write("items/w.pro", weapon());
    const auto r = runCli({"show", item, "--msg-dir", w.msg});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> expected{
        "\"nameField\": \"Knife\"",
        "\"descField\": \"A small knife.\\r\\nSharp.\"",
        "\"groundPic\": " + json(w.dir.file("knife.bmp")),
        "\"materialNameField\": \"Glass\"",
        json(joinPath("Files", "noArt.bmp")).substr(1),
        "\"damageTypeNameField\": \"Fire\"",
        "\"fireArtNameField\": \"Spark\"",
        "\"ammoTypeNameFIeld\": \"5mm\"",
        "\"ammoIDfield\": \"0\"",
        "\"ammoNameField\": \"No ammo\"",
    };
    for (const auto& text : expected)
        EXPECT_TRUE(has(r.out, text)) << text << "\n" << r.out;
    // A weapon has no looks, so no looks description is printed.
    EXPECT_FALSE(has(r.out, "LooksDesc"));
}

// The armor's male and female looks are 0 and 1 in a separate --art-dir whose critters.lst holds
// "maxxx" and "rezzz". The first gives a description, and the second gives an empty one.
TEST(CliShow, namesAnArmorWithItsLooksAndDecodedTexts) {
    World w;
    Bytes armor = makeItem(0, 129);
    put32(armor, 4, 200);
    put24(armor, 122, 0);
    put24(armor, 126, 1);
    const std::string item = w.dir.write("a.pro", armor);
    TempDir art;
    art.write("items.lst", "x\r\n");
    art.write("inven.lst", "x\r\n");
    art.write("critters.lst", "maxxx\r\nrezzz\r\n");
    const auto r = runCli({"show", item, "--msg-dir", w.msg, "--art-dir", art.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    // show decodes entry 200 to UTF-8, while lookup printed the same entry's raw byte.
    for (const std::string text :
         {"\"nameField\": \"Caf\u00E9 sword\"", "\"maleLooksDesc\": \"Monster any gender xxx\"",
          "\"femaleLooksDesc\": \"\""})
        EXPECT_TRUE(has(r.out, text)) << text << "\n" << r.out;
    EXPECT_FALSE(has(r.out, "damageTypeNameField"));
}

// Names appear only when --msg-dir is given. --art-dir alone is a call not understood (status 2),
// and a message folder that does not exist is status 1 with the path in the error.
TEST(CliShow, namesOnlyWithAMessageFolderThatCanBeRead) {
    World w;
    const std::string item = w.dir.write("k.pro", makeItem(6, 61));
    auto r = runCli({"show", item});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(has(r.out, "\"names\""));
    r = runCli({"show", item, "--art-dir", w.msg});
    EXPECT_EQ(r.status, 2); // a call not understood
    r = runCli({"show", item, "--msg-dir", w.dir.file("nowhere")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, w.dir.file("nowhere") + ": not a folder")) << r.err;
}

// Entries 100 and 101 are replaced in place, the description's line break is stored as CRLF, and
// the rest of the file is kept from {200} on. The item gets the price 9 at offset 48, and its
// default ammunition stays.
TEST(CliSet, writesTheNameAndDescriptionFirstAsSaveDoes) {
    World w;
    const std::string msg = w.dir.file("pro_item.msg");
    const std::string before = readText(msg);
    const std::string item = w.dir.write("w.pro", weapon());
    const auto r = runCli({"set", item, "--msg-dir", w.msg, "nameField=Dagger",
                           "descField=Short.\nVery sharp.", "priceField=9"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(msg), "{100}{}{Dagger}\r\n{101}{}{Short.\r\nVery sharp.}\r\n" +
                                 before.substr(before.find("{200}")));
    const Bytes saved = readAll(item);
    EXPECT_EQ(get32(saved, 48), 9);
    EXPECT_EQ(get32(saved, 113), 17821695); // the default ammunition field was not edited
    EXPECT_TRUE(isReadOnly(item));
}

TEST(CliSet, aNewTextIdWritesThatEntrysTextsUnderTheShownName) {
    World w;
    const std::string msg = w.dir.file("pro_item.msg");
    const std::string before = readText(msg);
    const std::string item = w.dir.write("w.pro", weapon());
    // A new name there would stay hidden behind the stored entry 200: refused.
    const auto hidden =
        runCli({"set", item, "--msg-dir", w.msg, "textIDfield=200", "nameField=Caf\u00E9 blade"});
    EXPECT_EQ(hidden.status, 1);
    EXPECT_TRUE(has(hidden.err, "line 4 hides it ({200}{}{Caf\u00E9 sword})")) << hidden.err;
    EXPECT_EQ(readText(msg), before);
    EXPECT_EQ(get32(readAll(item), 4), 100);

    const auto r = runCli({"set", item, "--msg-dir", w.msg, "textIDfield=200"});
    ASSERT_EQ(r.status, 0) << r.err;
    // "{200}{}{Knife}" is not there: the new name line is appended, and the
    // description goes after the first line equal to it, replacing entry 201.
    EXPECT_EQ(readText(msg), before + "{200}{}{Caf\xE9 sword}\r\n");
    // The item's text ID at offset 4 is 200 only after the second call.
    EXPECT_EQ(get32(readAll(item), 4), 200);
}

TEST(CliSet, nothingIsWrittenWhenAnInputIsBad) {
    World w;
    const std::string msg = w.dir.file("pro_item.msg");
    const std::string before = readText(msg);
    const Bytes file = weapon();
    const std::string item = w.dir.write("w.pro", file);
    const std::vector<std::vector<std::string>> cases{
        {"set", item, "nameField=Dagger"}, // no message folder
        {"set", item, "--msg-dir", w.msg, "nameField=Two\nlines"},
        {"set", item, "--msg-dir", w.msg, "descField=\u4E00"}, // no byte in the code page
        {"set", item, "--msg-dir", w.msg, "nameField=Dagger", "priceField=cheap"},
        {"set", item, "--msg-dir", w.msg, "textIDfield=abc"},
    }; // calls not understood: see CliCalls
    // Each bad call is status 1 with a message, and both files are compared byte for byte with
    // their first state. A refusal in one argument blocks the valid ones beside it.
    for (const auto& args : cases) {
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(readText(msg), before) << args.back();
        EXPECT_EQ(readAll(item), file) << args.back();
    }
    // With the message file read-only, its write fails first and the item stays unchanged, so
    // texts are written before the item.
    setWritable(msg, false);
    const auto r = runCli({"set", item, "--msg-dir", w.msg, "nameField=Dagger"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "Cannot create file " + msg)) << r.err;
    EXPECT_EQ(readAll(item), file);
}
