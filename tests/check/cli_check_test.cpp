// SPDX-License-Identifier: GPL-3.0-or-later
#include "check/check.h"
#include "check_world.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// The world with the named faults planted, written into `dir`; the arguments that check it.
std::vector<std::string> checkArgs(const TempDir& dir, const std::vector<std::string>& rules) {
    // Starts from the clean world and plants only the faults whose rule appears in `rules`. An
    // empty list therefore gives a world with no findings, as the first line of
    // failOnSetsTheSeverityThatFails shows.
    CheckWorld world;
    for (const auto& fault : plantedFaults())
        if (std::find(rules.begin(), rules.end(), fault.rule) != rules.end())
            fault.plant(world);
    // The returned request carries the item folder to check. The text tables are written under
    // dir's "files" folder, which the arguments below name.
    const CheckRequest r = world.write(dir);
    // The order is verb, item folder, "--msg-dir", text folder. aCallNotUnderstoodExitsWithTwo
    // reads args[1] as the folder and args[3] as the text folder, so this order must stay.
    return {"check", r.itemFolder, "--msg-dir", dir.file("files")};
}

// Takes `args` by value, so the caller's vector is not changed. The extra options go after
// everything already there.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

} // namespace

// One error plus two notes give status 1 with no --fail-on. The lines follow file-name order and
// end with a count line that writes "1 error" but "0 warnings".
TEST(CliCheck, reportsOneLinePerFindingAndTheCounts) {
    TempDir dir;
    const auto r = runCli(checkArgs(dir, {"duplicate-item-id", "skipped-file", "not-crlf"}));
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "pro_Misc.msg: note: line 2: not ended by CR LF [not-crlf]\n"
                     "tiny.pro: note: 10 bytes, shorter than an item's header: the list passes "
                     "it over [skipped-file]\n"
                     "zdup.pro: error: item ID 2 is also used by box.pro [duplicate-item-id]\n"
                     "1 error, 0 warnings, 2 notes\n");
}

// Each case reads back a severity from the default threshold. skipped-file is a note: it fails
// only under "--fail-on note". shared-text-id passes by default but fails under "warning", so it
// is a warning. unknown-looks fails even under "error". By default, then, only errors fail.
TEST(CliCheck, failOnSetsTheSeverityThatFails) {
    TempDir clean;
    EXPECT_EQ(runCli(checkArgs(clean, {})).out, "0 errors, 0 warnings, 0 notes\n");
    struct Case {
        std::vector<std::string> rules;
        std::vector<std::string> options;
        int status;
    };
    const std::vector<Case> cases{
        {{}, {"--fail-on", "note"}, 0},
        {{"skipped-file"}, {}, 0},
        {{"skipped-file"}, {"--fail-on", "warning"}, 0},
        {{"skipped-file"}, {"--fail-on", "note"}, 1},
        {{"shared-text-id"}, {}, 0},
        {{"shared-text-id"}, {"--fail-on", "warning"}, 1},
        {{"unknown-looks"}, {"--fail-on", "error"}, 1},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto r = runCli(with(checkArgs(dir, c.rules), c.options));
        // Names the first planted rule, or "clean", so a failing case can be told apart.
        EXPECT_EQ(r.status, c.status) << (c.rules.empty() ? "clean" : c.rules[0]) << r.err;
    }
}

// Findings print as an indented array of objects with file, severity, rule, control and message.
// The exit status still follows severity: one error gives 1. A clean world prints "[]".
TEST(CliCheck, jsonPrintsAnArrayOfFindings) {
    TempDir dir;
    auto r = runCli(with(checkArgs(dir, {"unknown-looks"}), {"--json"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "[\n  {\n    \"file\": \"weapon.pro\",\n    \"severity\": \"error\",\n"
                     "    \"rule\": \"unknown-looks\",\n    \"control\": \"looksList\",\n"
                     "    \"message\": \"Looks 11 is not in the list (0 to 10)\"\n  }\n]\n");
    TempDir clean;
    r = runCli(with(checkArgs(clean, {}), {"--json"}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[]\n");
}

// Covers a missing --msg-dir, a missing folder, an unknown severity, --fail-on without a value and
// an extra operand. Each must exit 2, print a message prefixed with the verb on stderr, and print
// nothing on stdout.
TEST(CliCheck, aCallNotUnderstoodExitsWithTwo) {
    TempDir dir;
    const auto args = checkArgs(dir, {});
    const std::vector<std::vector<std::string>> cases{
        {"check", args[1]},
        {"check", "--msg-dir", args[3]},
        with(args, {"--fail-on", "fatal"}),
        with(args, {"--fail-on"}),
        with(args, {"extra"}),
    };
    for (const auto& c : cases) {
        const auto r = runCli(c);
        // The last argument is enough to tell these cases apart.
        EXPECT_EQ(r.status, 2) << c.back();
        EXPECT_NE(r.err.find("zantor-cli check: "), std::string::npos) << c.back();
        EXPECT_TRUE(r.out.empty());
    }
    // A folder that is not there is no finding, but fails the call all the same.
    const auto r = runCli({"check", dir.file("none"), "--msg-dir", args[3]});
    // The call itself is understood, so the status is 1, not 2. The whole of stderr is the one
    // line naming the path.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zantor-cli check: " + dir.file("none") + ": not a folder\n");
}

// Every rule name must appear indented by two spaces and followed by a space, as in a help table.
// Top-level help must mention the verb too.
TEST(CliCheck, helpListsEveryRule) {
    const auto r = runCli({"check", "--help"});
    EXPECT_EQ(r.status, 0);
    for (const CheckRule& rule : checkRules())
        EXPECT_NE(r.out.find("  " + std::string(rule.name) + " "), std::string::npos) << rule.name;
    EXPECT_NE(runCli({"--help"}).out.find("check"), std::string::npos);
}
