// SPDX-License-Identifier: GPL-3.0-or-later
// zantor-cli new: new items with free numbers, alone and many at once.
#include "check_world.h"
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

using namespace zantor;
using namespace zantor::test;

namespace {

// The check's clean world, with one more entry far above the items' own text ids, so
// that new entries go in between.
struct NewWorld {
    TempDir dir;
    CheckRequest request;
    NewWorld() {
        CheckWorld world;
        world.name(5000, "Far");
        request = world.write(dir);
    }
    std::string item(const std::string& name) const { return dir.file("items/" + name); }
    std::string msg() const { return dir.file("files/pro_item.msg"); }
    std::vector<std::string> call(std::vector<std::string> args) const {
        args.insert(args.begin(), "new");
        args.insert(args.end(), {"--msg-dir", dir.file("files")});
        return args;
    }
    std::string check() const {
        return runCli({"check", request.itemFolder, "--msg-dir", dir.file("files")}).out;
    }
};

nlohmann::json printed(const CliResult& r) {
    return nlohmann::json::parse(r.out);
}

} // namespace

TEST(CliNew, aCopyGetsTheNextFreeNumbersItsTextsInIdOrderAndPrintsThem) {
    NewWorld w;
    const std::string before = readText(w.msg());
    const CliResult r = runCli(w.call({"--from", w.item("weapon.pro"), w.item("weapon2.pro")}));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json made = printed(r);
    EXPECT_EQ(made["file"], w.item("weapon2.pro"));
    EXPECT_EQ(made["itemID"], 8); // the world's items hold 1 to 7
    EXPECT_EQ(made["textID"], "800");
    Bytes expected = readAll(w.item("weapon.pro"));
    put32(expected, 0, 8);
    put32(expected, 4, 800);
    EXPECT_EQ(readAll(w.item("weapon2.pro")), expected);
    const std::string far = "{5000}{}{Far}\r\n";
    std::string after = before;
    after.insert(after.find(far), "{800}{}{Weapon}\r\n{801}{}{About Weapon.}\r\n");
    EXPECT_EQ(readText(w.msg()), after);
    EXPECT_EQ(w.check(), "0 errors, 0 warnings, 0 notes\n");
}

TEST(CliNew, aBlankItemOfATypeTakesTheGivenTextsAndAFolderGetsAFreeName) {
    NewWorld w;
    const CliResult r = runCli(w.call({"--type", "ammo", w.dir.file("items"), "--name",
                                       "Caf\u00E9 slug", "--desc", "Two\nlines."}));
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json made = printed(r);
    // The pattern of the folder's ammo item's name, whose copy is the second of its series.
    EXPECT_EQ(made["file"], w.item("ammo2.pro"));
    EXPECT_EQ(made["textID"], "800");
    EXPECT_NE(readText(w.msg()).find("{800}{}{Caf\xE9 slug}\r\n{801}{}{Two\r\nlines.}\r\n{5000}"),
              std::string::npos);
    // The folder's one ammo item gave every field its value.
    Bytes expected = readAll(w.item("ammo.pro"));
    put32(expected, 0, 8);
    put32(expected, 4, 800);
    EXPECT_EQ(readAll(w.item("ammo2.pro")), expected);
}

TEST(CliNew, refusalsWriteNothing) {
    NewWorld w;
    const std::string weapon = w.item("weapon.pro");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string error; // a part of the message
    };
    std::vector<Case> cases{
        {w.call({"--from", weapon, w.item("box.pro")}), 1, "box.pro exists"},
        {w.call({"--type", "sword", w.item("new.pro")}), 1, "unknown item type 'sword'"},
        {w.call({"--type", "ammo,key", w.item("new.pro")}), 1, "one item type"},
        {w.call({"--from", weapon, w.item("new.pro"), "--name", "A}B"}), 1, "'}'"},
        {w.call({w.item("new.pro")}), 2, "give --from ITEM.pro or --type TYPE"},
        {w.call({"--from", weapon, "--type", "ammo", w.item("new.pro")}), 2, "excludes"},
        {{"new", "--from", weapon, w.item("new.pro")}, 2, "--msg-dir is required"},
    };
#ifndef _WIN32
    // Where letter case counts, a twin of another case is in the way as well.
    cases.push_back(
        {w.call({"--from", weapon, w.item("BOX.PRO")}), 1, "differ only in letter case"});
#endif
    const std::string before = readText(w.msg());
    for (const Case& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.error << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(readText(w.msg()), before) << c.error;
        EXPECT_FALSE(std::filesystem::exists(w.item("new.pro"))) << c.error;
    }
    // Without pro_item.msg no text ID can be chosen: refused, naming it.
    std::filesystem::remove(w.msg());
    for (const std::string& start : {std::string("--from"), std::string("--type")}) {
        const CliResult r =
            runCli(w.call({start, start == "--from" ? weapon : "key", w.item("new.pro")}));
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("Cannot open file " + w.msg()), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(w.item("new.pro")));
    }
}

#ifndef _WIN32
// Processes that make new items in one folder at the same moment never share a number,
// and the folder stays as clean as the check found it.
TEST(CliNew, writersAtOnceNeverGetTheSameNumbers) {
    NewWorld w;
    constexpr int kRounds = 12;
    constexpr int kWriters = 3;
    std::set<int> itemIds;
    std::set<std::string> textIds;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<CliResult> results(kWriters);
        std::vector<std::thread> threads;
        for (int i = 0; i < kWriters; ++i) {
            const std::string target =
                w.item("n" + std::to_string(round) + "_" + std::to_string(i) + ".pro");
            const auto args = i == 2 ? w.call({"--type", "drug", target, "--desc", "Fresh."})
                                     : w.call({"--from", w.item("weapon.pro"), target});
            threads.emplace_back([&results, i, args] { results[i] = runCli(args); });
        }
        for (std::thread& t : threads)
            t.join();
        for (const CliResult& r : results) {
            ASSERT_EQ(r.status, 0) << "round " << round << ": " << r.err;
            const nlohmann::json made = printed(r);
            EXPECT_TRUE(itemIds.insert(made["itemID"].get<int>()).second) << r.out;
            EXPECT_TRUE(textIds.insert(made["textID"].get<std::string>()).second) << r.out;
        }
    }
    EXPECT_EQ(itemIds.size(), std::size_t{kRounds * kWriters});
    EXPECT_EQ(w.check(), "0 errors, 0 warnings, 0 notes\n");
}

// Two writers after the same file name: one makes it, the other is refused whole.
TEST(CliNew, writersAtOnceAfterOneNameLeaveOneItem) {
    NewWorld w;
    for (int round = 0; round < 8; ++round) {
        const std::string target = w.item("same" + std::to_string(round) + ".pro");
        const auto args = w.call({"--from", w.item("weapon.pro"), target});
        CliResult a, b;
        std::thread first([&] { a = runCli(args); });
        std::thread second([&] { b = runCli(args); });
        first.join();
        second.join();
        ASSERT_EQ(a.status + b.status, 1) << a.err << b.err;
        const CliResult& refused = a.status ? a : b;
        EXPECT_NE(refused.err.find("a new item never replaces a file"), std::string::npos)
            << refused.err;
    }
    EXPECT_EQ(w.check(), "0 errors, 0 warnings, 0 notes\n");
}
#endif
