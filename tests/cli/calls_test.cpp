// SPDX-License-Identifier: GPL-3.0-or-later
// What every verb answers to a call it does not understand, and to files and folders
// that are not there or not what they should be.
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>

using namespace zantor;
using namespace zantor::test;

namespace {

// An item folder, its text tables and a CSV: whatever a call taken by mistake would read
// or write.
struct Folder {
    // Members are initialised in declaration order. `dir` must stay first, because every member
    // after it writes or names a path inside it.
    TempDir dir;
    // Type 3 with 122 bytes: the weapon size that refusesAFileThatIsNotAnItem expects. It is a
    // complete weapon, so set knows its controls.
    std::string item = dir.write("items/w.pro", makeItem(3, 122));
    std::string items = dir.file("items");
    std::string files = dir.file("files");
    // The one text table, with a single CR LF entry.
    std::string msg = dir.write("files/pro_item.msg", std::string("{100}{}{Blade}\r\n"));
    // A header naming the file column and priceField, then one row that would set w.pro's price to
    // 5.
    std::string csv = dir.write("in.csv", std::string("file,priceField\r\nw.pro,5\r\n"));

    // Maps each regular file's path under the temp folder to its bytes. Comparing two snapshots
    // catches any file that was written, changed, added or removed. Folders are not recorded, so a
    // new empty folder would not show.
    std::map<std::string, Bytes> snapshot() const {
        std::map<std::string, Bytes> all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (e.is_regular_file())
                all[e.path().string()] = readAll(e.path().string());
        return all;
    }
};

// Single spaces, no quoting. It is used only to label failing calls, and an empty call gives "".
std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

} // namespace

// Malformed calls for every verb: no arguments, an unknown verb or leading option, missing or
// extra operands, options without a value or with an empty one, and options that need a companion
// option.
TEST(CliCalls, aCallNotUnderstoodExitsWithTwoAndDoesNothing) {
    const Folder f;
    const std::vector<std::vector<std::string>> calls{
        {},
        {"frobnicate"},
        {"--bogus"},
        {"show"},
        {"show", f.item, "extra"},
        {"show", f.item, "--bogus"},
        {"show", f.item, "--msg-dir"},
        {"show", f.item, "--msg-dir", ""},
        {"show", f.item, "--art-dir", f.files}, // names without their text tables
        {"set"},
        {"set", f.item, "nonsense"}, // not CONTROL=VALUE
        {"set", f.item, "=5"},
        {"set", f.item, "--save-as"},
        {"set", f.item, "--save-as", "", "priceField=1"},
        {"set", f.item, "--if-unchanged"},
        {"set", f.item, "--art-dir", f.files, "priceField=1"},
        {"lookup"},
        {"lookup", f.msg},
        {"lookup", f.msg, "100", "extra"},
        {"list"},
        {"list", f.items, "extra"},
        {"list", f.items, "--msg"},
        {"list", f.items, "--types", "gun"},
        {"settings", "extra"},
        {"settings", "--store"},
        {"settings", "--store", f.files, "--store", f.files},
        {"check", f.items},
        {"check", "--msg-dir", f.files},
        {"check", f.items, "--msg-dir", f.files, "extra"},
        {"check", f.items, "--msg-dir", f.files, "--fail-on"},
        {"check", f.items, "--msg-dir", f.files, "--fail-on", "fatal"},
        {"export", f.items},
        {"export", f.items, "--msg-dir", f.files, "-o"},
        {"export", f.items, "--msg-dir", f.files, "--types", "gun"},
        {"export", f.items, "--msg-dir", f.files, "--columns", "priceField,nope"},
        {"import", f.csv, "--dir", f.items},
        {"import", "--dir", f.items, "--msg-dir", f.files},
        {"import", f.csv, f.csv, "--dir", f.items, "--msg-dir", f.files},
    };
    // Taken once, before every call. The final comparison proves that none of the calls wrote,
    // added or removed a file.
    const auto before = f.snapshot();
    for (const auto& call : calls) {
        const auto r = runCli(call);
        EXPECT_EQ(r.status, 2) << joined(call) << "\n" << r.err;
        EXPECT_EQ(r.out, "") << joined(call);
        // Chooses the expected stderr start. No arguments gives the usage text. An unknown first
        // word, even one that looks like an option, gives the unknown-verb message. Anything else
        // gets the verb's own prefix. call[0] is read only after the empty check.
        const std::string start = call.empty() ? "Usage: zantor-cli VERB"
                                  : call[0] == "frobnicate" || call[0] == "--bogus"
                                      ? "zantor-cli: unknown verb"
                                      : "zantor-cli " + call[0] + ": ";
        EXPECT_TRUE(r.err.starts_with(start)) << joined(call) << "\n" << r.err;
    }
    EXPECT_EQ(f.snapshot(), before);
}

// These calls are understood, but a path is missing or of the wrong kind. They exit 1, and the
// message names that path.
TEST(CliCalls, eachErrorNamesTheFileOrFolderItIsAbout) {
    const Folder f;
    const std::string none = f.dir.file("none");
    const std::string nonePro = f.dir.file("items/none.pro");
    struct Case {
        std::vector<std::string> call;
        std::string error; // after "zantor-cli VERB: "
    };
    // A missing file in an existing folder reads "File not found". A path whose parent folder is
    // missing reads "Invalid filename". A file given where a folder is wanted reads "not a
    // folder".
    const std::vector<Case> cases{
        {{"show", nonePro}, nonePro + ": File not found"},
        {{"show", f.dir.file("none/w.pro")}, f.dir.file("none/w.pro") + ": Invalid filename"},
        {{"show", f.item, "--msg-dir", none}, none + ": not a folder"},
        {{"show", f.item, "--msg-dir", f.files, "--art-dir", none}, none + ": not a folder"},
        {{"set", nonePro, "priceField=1"}, nonePro + ": File not found"},
        {{"set", f.item, "--msg-dir", none, "priceField=1"}, none + ": not a folder"},
        {{"set", f.item, "ACfield=1"}, f.item + ": 'ACfield' is not a control of this weapon item"},
        {{"lookup", f.dir.file("none.msg"), "100"}, f.dir.file("none.msg") + ": File not found"},
        {{"list", none}, none + ": not a folder"},
        {{"list", f.item}, f.item + ": not a folder"},
        {{"list", f.items, "--msg", f.dir.file("none.msg")},
         f.dir.file("none.msg") + ": File not found"},
        {{"check", none, "--msg-dir", f.files}, none + ": not a folder"},
        {{"check", f.items, "--msg-dir", none}, none + ": not a folder"},
        {{"export", none, "--msg-dir", f.files}, none + ": not a folder"},
        {{"export", f.items, "--msg-dir", none}, none + ": not a folder"},
        {{"export", f.items, "--msg-dir", f.files, "-o", f.dir.file("none/out.csv")},
         f.dir.file("none/out.csv") + ": Invalid filename"},
        {{"import", f.dir.file("none.csv"), "--dir", f.items, "--msg-dir", f.files},
         f.dir.file("none.csv") + ": File not found"},
        {{"import", f.csv, "--dir", none, "--msg-dir", f.files}, none + ": not a folder"},
    };
    // Refusals must write nothing either, including export's -o into a missing folder.
    const auto before = f.snapshot();
    for (const Case& c : cases) {
        const auto r = runCli(c.call);
        EXPECT_EQ(r.status, 1) << joined(c.call);
        EXPECT_EQ(r.out, "") << joined(c.call);
        // The whole of stderr is compared: exactly one line ending in a newline.
        EXPECT_EQ(r.err, "zantor-cli " + c.call[0] + ": " + c.error + "\n") << joined(c.call);
    }
    EXPECT_EQ(f.snapshot(), before);
}

TEST(CliShow, refusesAFileThatIsNotAnItem) {
    TempDir dir;
    // Only byte 35 changes, and the refusal reports "type byte 9", so that byte is where the type
    // is read.
    Bytes unknownType = makeItem(3, 122);
    unknownType[35] = 9;
    struct Case {
        std::string name;
        Bytes bytes;
        std::string error; // after the file's path
    };
    // Ten zero bytes and a 100-byte weapon both run out while reading. A 130-byte weapon is too
    // long for its type. The last case carries a type outside 0 to 6.
    const std::vector<Case> cases{
        {"tiny.pro", Bytes(10, 0), "cut off after 10 bytes (Read beyond end of file)"},
        {"cut.pro", makeItem(3, 100), "cut off after 100 bytes (Read beyond end of file)"},
        {"long.pro", makeItem(3, 130), "130 bytes where a weapon has 122"},
        {"typeless.pro", unknownType, "type byte 9 is no item type (0 to 6)"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(c.name, c.bytes);
        const auto r = runCli({"show", path});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // The reason follows the path and "not an item file: ".
        EXPECT_EQ(r.err, "zantor-cli show: " + path + ": not an item file: " + c.error + "\n");
    }
    // A misc item takes whatever follows its header.
    EXPECT_EQ(runCli({"show", dir.write("misc.pro", makeItem(5, 90))}).status, 0);
}

TEST(CliVersion, printsTheProjectsVersion) {
    const auto r = runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    // regex_match needs the whole output to match, so nothing but the name and three dot-separated
    // numbers may be printed.
    EXPECT_TRUE(std::regex_match(r.out, std::regex("zantor-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.out;
}
