// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

bool holds(const std::string& text, const std::string& part) {
    // Substring tests, so the order of other output lines does not matter.
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(CliDiff, foldersPairedWithoutLetterCaseFieldByFieldWithNames) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "a");
    std::filesystem::create_directories(dir.path() / "b");
    std::filesystem::create_directories(dir.path() / "msga");
    std::filesystem::create_directories(dir.path() / "msgb");
    Bytes knife = makeItemShowing(Section::Weapon);
    // Offset 4 holds the text ID, offset 48 the price and byte 72 the damage type, as the expected
    // "Price" and "Damage type ID" lines show.
    put32(knife, 4, 100); // text id
    put32(knife, 48, 40);
    knife[72] = 2;
    dir.write("a/KNIFE.PRO", knife);
    Bytes same = knife;
    put32(same, 4, 900); // named alike on both sides: no entry
    dir.write("a/SAME.pro", same);
    // Files whose names differ only in case are paired. Their bytes are identical, so no entry is
    // printed.
    dir.write("b/same.PRO", same);
    dir.write("a/OLD.pro", knife);
    Bytes changed = knife;
    put32(changed, 48, 66);
    changed[72] = 3;
    dir.write("b/knife.pro", changed);
    dir.write("b/NEW.pro", knife);
    dir.write("msga/pro_item.msg", std::string("{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n"));
    dir.write("msgb/pro_item.msg", std::string("{100}{}{Big knife}\r\n{101}{}{Sharp.}\r\n"));
    for (const char* side : {"msga/proto.msg", "msgb/proto.msg"})
        dir.write(side, std::string("{252}{}{Fire}\r\n{253}{}{Plasma}\r\n"));

    // Each side has its own text tables, so entry 100 reads "Knife" on one side and "Big knife" on
    // the other.
    const auto r = runCli({"diff", dir.file("a"), dir.file("b"), "--msg-dir-a", dir.file("msga"),
                           "--msg-dir-b", dir.file("msgb")});
    EXPECT_EQ(r.status, 1) << r.err;
    // The header gives side a's name, then side b's in parentheses.
    EXPECT_TRUE(holds(r.out, "KNIFE.PRO (knife.pro)\n")) << r.out;
    EXPECT_TRUE(holds(r.out, "  Name: Knife \u2192 Big knife\n")) << r.out;
    EXPECT_TRUE(holds(r.out, "  Price: 40 \u2192 66\n")) << r.out;
    EXPECT_TRUE(holds(r.out, "  Damage type ID: 2 Fire \u2192 3 Plasma\n")) << r.out;
    EXPECT_TRUE(holds(r.out, "Only in " + dir.file("a") + ": OLD.pro\n")) << r.out;
    EXPECT_TRUE(holds(r.out, "Only in " + dir.file("b") + ": NEW.pro\n")) << r.out;
    EXPECT_FALSE(holds(r.out, "SAME")) << r.out;

    // Two files, no text folders. JSON names the control and gives each side's value as a string.
    const auto json = runCli({"diff", dir.file("a/KNIFE.PRO"), dir.file("b/knife.pro"), "--json"});
    EXPECT_EQ(json.status, 1) << json.err;
    EXPECT_TRUE(holds(json.out, "\"control\": \"priceField\"")) << json.out;
    EXPECT_TRUE(holds(json.out, "\"b\": \"66\"")) << json.out;
}

TEST(CliDiff, exitStatusSaysSameDifferentOrTrouble) {
    TempDir dir;
    const Bytes item = makeItemShowing(Section::Armor);
    Bytes other = item;
    // Flips the low bit of byte 14, which diff reports as raw bytes at that offset.
    other[14] ^= 1; // a byte no field shows
    const std::string a = dir.write("a.pro", item);
    const std::string b = dir.write("b.pro", other);
    // 20 zero bytes, too short for an item.
    const std::string broken = dir.write("c.pro", Bytes(20, 0));
    EXPECT_EQ(runCli({"diff", a, a}).status, 0);
    const auto r = runCli({"diff", a, b});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(holds(r.out, "Bytes no field shows at 14: ")) << r.out;
    const auto bad = runCli({"diff", a, broken});
    // A file that cannot be read as an item, a missing file or a single operand each give 2, not
    // 1.
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(holds(bad.err, "c.pro")) << bad.err;
    EXPECT_EQ(runCli({"diff", a, dir.file("missing.pro")}).status, 2);
    EXPECT_EQ(runCli({"diff", a}).status, 2);
}
