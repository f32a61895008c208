// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "store_helpers.h"
#include "support/cli_runner.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;
namespace fs = std::filesystem;

namespace {

// True when part occurs anywhere in text, so each check pins a fragment of the output but not
// where it stands; an empty part always matches.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A value's row: its name padded to the type column, then type and value.
std::string row(const std::string& name, const std::string& rest) {
    // Two spaces, then the name padded to 32 characters, then the type and value; for "Quick open"
    // (10 characters) 22 spaces follow. The name must be at most 32 characters, since the padding
    // is 32 minus its size.
    return "  " + name + std::string(32 - name.size(), ' ') + rest + "\n";
}

// The text as a JSON string, as the command prints texts (Windows paths hold "\").
std::string quoted(const std::string& text) {
    // Only backslash and double quote are escaped. For example, C:\art becomes "C:\\art" with the
    // quotes, which matches how the command prints Windows paths.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

// Nothing is stored, so every value is shown with its default, and defaults that are folders are
// resolved against the current directory.
TEST(CliSettings, aStoreWithoutTheKeyShowsEveryDefaultAndCreatesNothing) {
    StoreDir s;
    const auto r = runCli({"settings", "--store", s.root.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string files = joinPath(currentDirectory(), "files");
    EXPECT_TRUE(has(r.out, "not found; every value shows its default")) << r.out;
    EXPECT_TRUE(has(r.out, row("Filter - Weapon", "bool   true  (default)"))) << r.out;
    EXPECT_TRUE(has(r.out, row("Filter - All", "bool   false  (default)")));
    EXPECT_TRUE(has(r.out, row("Quick open", "bool   false  (default)")));
    // The default *.msg directory is the "files" folder under the current directory; the message
    // file rows below are built from that same folder.
    EXPECT_TRUE(has(r.out, row("*.msg directory", "string " + quoted(files) + "  (default)")));
    EXPECT_TRUE(
        has(r.out, row("Default open directory",
                       "string " + quoted(joinPath(currentDirectory(), "items")) + "  (default)")));
    // A message file row has its name padded to 18 characters, followed by the quoted full path
    // under the *.msg directory.
    EXPECT_TRUE(
        has(r.out, "  pro_Crit.msg      " + quoted(joinPath(files, "pro_Crit.msg")) + "\n"));
    // The store root is checked to still not exist after the run, so the verb created neither the
    // folder nor a settings file.
    EXPECT_FALSE(fs::exists(s.root)) << "the command must not write";
}

TEST(CliSettings, storedValuesAreShownWithTheirTypeAndBadOnesWithTheirError) {
    StoreDir s;
    // The names are written in different letter case from the rows, and "QUICK OPEN" still shows
    // as "Quick open", so stored names are matched regardless of case.
    const std::string good = "bool QUICK OPEN = true\nstring *.msg Directory = /game/text/\n";
    s.writeSettingsFile(good);
    auto r = runCli({"settings", "--store", s.root.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "Key \\Software\\Morvale\\Zantor: " + s.settingsFile().string()));
    EXPECT_TRUE(has(r.out, row("Quick open", "bool   true"))) << r.out;
    EXPECT_TRUE(has(r.out, row("*.msg directory", "string \"/game/text/\"")));
    // The message file paths follow the stored directory, not the default one.
    EXPECT_TRUE(has(r.out, "  pro_item.msg      " +
                               quoted(joinPath("/game/text/", "pro_item.msg")) + "\n"));

    // Filter - Drug is stored as a string but its row is typed bool, so that row shows the type
    // error in place of a value. The command still exits with 0.
    const std::string bad = good + "string Filter - Drug = no\n";
    s.writeSettingsFile(bad);
    r = runCli({"settings", "--store", s.root.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, row("Filter - Drug", "bool   error: Invalid data type for "
                                                "'Filter - Drug'")))
        << r.out;
    EXPECT_TRUE(has(r.out, row("Quick open", "bool   true"))) << "later values are shown";
    EXPECT_TRUE(has(r.out, "not formed: the editor's reading stops at: Invalid data type for "
                           "'Filter - Drug'"));
    // The file's text is compared byte for byte, which shows that showing a bad value leaves the
    // file as it was.
    EXPECT_EQ(fileText(s.settingsFile()), bad);
}

TEST(CliSettings, aDamagedStoreFileFailsWithItsMessage) {
    StoreDir s;
    s.writeSettingsFile("bool Quick open = perhaps\n");
    const auto r = runCli({"settings", "--store", s.root.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.err, "The settings file \"" + s.settingsFile().string() +
                               "\" is damaged at line 1: 'perhaps' is not true or false"))
        << r.err;
}

// Each case is a call the verb cannot take: --store with no folder, a stray word, and --store
// given twice.
TEST(CliSettings, badArgumentsFailAndHelpDescribesTheVerb) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"settings", "--store"},
             {"settings", "extra"},
             {"settings", "--store", "a", "--store", "b"},
         }) {
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 2) << args.back(); // a call not understood
        EXPECT_TRUE(r.err.starts_with("zantor-cli settings: ")) << r.err;
    }
    const auto r = runCli({"settings", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(has(r.out, "Usage: zantor-cli settings [--store DIR]"));
}

// The code page row shows the stored text as it is, while the "text code page" line shows the name
// the editor reads it as; for example, cp1250 is shown as Windows-1250.
TEST(CliSettings, theCodePageOfTheTextsIsShownAsStoredAndAsTheEditorReadsIt) {
    StoreDir s;
    auto r = runCli({"settings", "--store", s.root.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, row("Text code page", "string \"Windows-1252\"  (default)"))) << r.out;
    EXPECT_TRUE(has(r.out, "  text code page    Windows-1252\n")) << r.out;
    s.writeSettingsFile("string Text code page = cp1250\n");
    r = runCli({"settings", "--store", s.root.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, row("Text code page", "string \"cp1250\""))) << r.out;
    EXPECT_TRUE(has(r.out, "  text code page    Windows-1250\n")) << r.out;
}
