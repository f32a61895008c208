// SPDX-License-Identifier: GPL-3.0-or-later
// A team's repository: git set up by zantor-cli, then real merges of item files and of
// pro_item.msg.
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// Each test gets a temp folder holding the repository and an empty home folder. Each git call
// stores its stdout and stderr in `out` and `err`, replacing those of the call before.
class GitTeam : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP inside SetUp keeps the test body from running.
        if (!std::filesystem::exists(kGit))
            GTEST_SKIP() << "no git at " << kGit;
        std::filesystem::create_directories(dir.path() / "repo");
        std::filesystem::create_directories(dir.path() / "home");
        // "-b main" fixes the first branch name that the tests later check out, whatever the
        // defaults are.
        ASSERT_EQ(git({"init", "-q", "-b", "main"}), 0) << err;
    }

    /// Runs git in the repository, away from the user's own configuration.
    int git(const std::vector<std::string>& args) {
        support::ChildProcess child;
        child.argv = {kGit};
        child.argv.insert(child.argv.end(), args.begin(), args.end());
        child.cwd = dir.path() / "repo";
        // HOME points at the empty folder and GIT_CONFIG_NOSYSTEM is set, so neither user nor
        // system configuration applies. The identity comes from the environment, so commits work
        // without any configuration.
        child.extraEnv = {"HOME=" + dir.file("home"), "GIT_CONFIG_NOSYSTEM=1",
                          "GIT_AUTHOR_NAME=a",        "GIT_AUTHOR_EMAIL=a@example.org",
                          "GIT_COMMITTER_NAME=a",     "GIT_COMMITTER_EMAIL=a@example.org"};
        child.outPath = dir.file("out.txt");
        child.errPath = dir.file("err.txt");
        const int status = support::runChild(child);
        // Reads both outputs after each run. Later checks of `out` and `err` see only the latest
        // call.
        out = readText(dir.file("out.txt"));
        err = readText(dir.file("err.txt"));
        return status;
    }

    std::string file(const std::string& name) const { return dir.file("repo/" + name); }
    void write(const std::string& name, const Bytes& bytes) { dir.write("repo/" + name, bytes); }
    void write(const std::string& name, const std::string& text) {
        dir.write("repo/" + name, text);
    }
    // An ASSERT failing inside this void helper returns only from the helper. The test body goes
    // on after it.
    void commitAll(const std::string& message) {
        ASSERT_EQ(git({"add", "-A"}), 0) << err;
        ASSERT_EQ(git({"commit", "-q", "-m", message}), 0) << err;
    }

    static constexpr const char* kGit = "/usr/bin/git";
    TempDir dir;
    std::string out;
    std::string err;
};

// A leading comment line, then entries ending in CR LF.
const std::string kTexts = "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{200}{}{Spear}\r\n";

} // namespace

TEST_F(GitTeam, differentFieldsAndEntriesMergeCleanlyTheSameFieldConflicts) {
    const Bytes base = makeItemShowing(Section::Weapon);
    write("WEAPON01.PRO", base);
    write("pro_item.msg", kTexts);
    // Sets up the repository to call this program. This also puts the lock file's name into
    // .gitignore.
    const auto setup = runCli({"git-setup", dir.file("repo"), "--program", ZANTOR_CLI});
    ASSERT_EQ(setup.status, 0) << setup.err;
    EXPECT_NE(readText(file(".gitignore")).find(".zantor.lock\n"), std::string::npos);
    commitAll("base");

    // theirs changes the price, renames entry 200 and appends entry 300.
    ASSERT_EQ(git({"checkout", "-q", "-b", "theirs"}), 0) << err;
    Bytes theirs = base;
    put32(theirs, 48, 66); // Price
    write("WEAPON01.PRO", theirs);
    write("pro_item.msg", "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{200}{}{Pike}\r\n"
                          "{300}{}{Club}\r\n");
    commitAll("theirs");

    ASSERT_EQ(git({"checkout", "-q", "main"}), 0) << err;
    // ours changes the weight, renames entry 100 and inserts entry 150.
    Bytes ours = base;
    put32(ours, 44, 5); // Weight
    write("WEAPON01.PRO", ours);
    write("pro_item.msg", "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{150}{}{Axe}\r\n"
                          "{200}{}{Spear}\r\n");
    commitAll("ours");

    // The merge must succeed. The item gets both field changes, and the table keeps every entry of
    // both sides in ID order.
    ASSERT_EQ(git({"merge", "-q", "theirs", "-m", "merge"}), 0) << err;
    Bytes expected = base;
    put32(expected, 48, 66);
    put32(expected, 44, 5);
    EXPECT_EQ(readAll(file("WEAPON01.PRO")), expected);
    EXPECT_EQ(readText(file("pro_item.msg")),
              "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{150}{}{Axe}\r\n{200}{}{Pike}\r\n"
              "{300}{}{Club}\r\n");

    // git shows the item one field a line.
    ASSERT_EQ(git({"diff", "HEAD~1", "HEAD", "--", "WEAPON01.PRO"}), 0) << err;
    EXPECT_NE(out.find("\n+Price: 66\n"), std::string::npos) << out;

    // The same field changed differently: a conflict that keeps ours and names the field.
    ASSERT_EQ(git({"checkout", "-q", "-b", "clash"}), 0) << err;
    // Both sides now change the price from 66: theirs to 70, ours to 80.
    Bytes clash = expected;
    put32(clash, 48, 70);
    write("WEAPON01.PRO", clash);
    commitAll("clash");
    ASSERT_EQ(git({"checkout", "-q", "main"}), 0) << err;
    Bytes mine = expected;
    put32(mine, 48, 80);
    write("WEAPON01.PRO", mine);
    commitAll("mine");
    // The merge fails. git prints CONFLICT, stderr names the field with all three values, the work
    // file keeps ours, and a ".conflicts.txt" file beside it holds the same line.
    EXPECT_NE(git({"merge", "-q", "clash", "-m", "merge"}), 0);
    EXPECT_NE(out.find("CONFLICT"), std::string::npos) << out;
    EXPECT_NE(err.find("Price: base 66, ours 80, theirs 70"), std::string::npos) << err;
    EXPECT_EQ(readAll(file("WEAPON01.PRO")), mine);
    EXPECT_NE(
        readText(file("WEAPON01.PRO.conflicts.txt")).find("Price: base 66, ours 80, theirs 70"),
        std::string::npos);
}

TEST_F(GitTeam, setUpTwiceAddsNothingTheSecondTimeAndAFolderOutsideGitIsRefused) {
    // A .gitignore made before setup, to show that its lines are kept.
    write(".gitignore", std::string("build/\n"));
    ASSERT_EQ(runCli({"git-setup", dir.file("repo"), "--program", ZANTOR_CLI}).status, 0);
    const std::string attributes = readText(file(".gitattributes"));
    const std::string ignore = readText(file(".gitignore"));
    // rfind with position 0 is a starts-with test.
    EXPECT_EQ(ignore.rfind("build/\n", 0), 0u); // the lines it had stay first
    // A second run must leave both files byte for byte as they were.
    ASSERT_EQ(runCli({"git-setup", dir.file("repo"), "--program", ZANTOR_CLI}).status, 0);
    EXPECT_EQ(readText(file(".gitattributes")), attributes);
    EXPECT_EQ(readText(file(".gitignore")), ignore);
    // Run in the repository, this reads its merge driver setting, which passes the base, ours,
    // theirs and path placeholders.
    ASSERT_EQ(git({"config", "merge.zantor-item.driver"}), 0) << err;
    EXPECT_NE(out.find("git-merge-item %O %A %B %P"), std::string::npos) << out;

    // The home folder is in no repository, so setup is refused with status 1.
    const auto outside = runCli({"git-setup", dir.file("home")});
    EXPECT_EQ(outside.status, 1);
    EXPECT_NE(outside.err.find("git repository"), std::string::npos) << outside.err;
}
