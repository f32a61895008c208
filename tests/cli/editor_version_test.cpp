// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/child_process.h"
#include "support/cli_runner.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

// The editor answers before it makes its application: it opens no window, and would
// wait for one to close otherwise.
TEST(EditorVersion, printsTheVersionZantorCliPrintsAndExits) {
    const auto cli = runCli({"--version"});
    ASSERT_TRUE(cli.out.starts_with("zantor-cli ")) << cli.out;
    TempDir dir;
    const std::string out = dir.file("out");
    EXPECT_EQ(support::runChild({.argv = {ZANTOR_EDITOR, "--version"}, .outPath = out}), 0);
    EXPECT_EQ(readText(out), "zantor " + cli.out.substr(std::string("zantor-cli ").size()));
}
