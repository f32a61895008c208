// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "record/fields.h"
#include "record/record_form.h"
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

TEST(CliShow, printsTypeFieldsAndSize) {
    TempDir dir;
    Bytes file = makeItem(3, 122);
    put32(file, 0, -7);
    file[27] = 0x76;
    file[60] = 42; // no such looks entry
    const auto r = runCli({"show", dir.write("w.pro", file)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"type\": \"weapon\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"itemIDfield\": \"-7\""), std::string::npos);
    EXPECT_NE(r.out.find("\"atkMode1List\": 6"), std::string::npos);
    EXPECT_NE(r.out.find("\"atkMode2List\": 7"), std::string::npos);
    EXPECT_NE(r.out.find("\"looksList\": -1"), std::string::npos);
    EXPECT_NE(r.out.find("\"size\": 122"), std::string::npos);
    EXPECT_EQ(r.out.find("ACfield"), std::string::npos);
}

// The attack rows at offsets 73 and 77 and the attack-mode byte must survive both a Save As and an
// in-place set that touches only the price.
TEST(CliSet, writesOnlyTheFieldsItWasGiven) {
    TempDir dir;
    Bytes file = makeItem(3, 122);
    file[27] = 0x76;
    put32(file, 73, 1);
    put32(file, 77, 2);
    const std::string path = dir.write("w.pro", file);
    // With --save-as only the new file is written; the source is checked afterwards to be byte for
    // byte as it was.
    auto r = runCli({"set", path, "--save-as", dir.file("as.pro"), "priceField=250"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes as = readAll(dir.file("as.pro"));
    EXPECT_EQ(get32(as, 48), 250);
    // Zeroing the four price bytes in both copies lets one comparison prove that the price is the
    // only part that differs.
    as[48] = as[49] = as[50] = as[51] = 0;
    Bytes unchanged = file;
    unchanged[48] = unchanged[49] = unchanged[50] = unchanged[51] = 0;
    EXPECT_EQ(as, unchanged); // the attack rows as they were: no byte but the price
    EXPECT_EQ(readAll(path), file);

    r = runCli({"set", path, "priceField=250"});
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes saved = readAll(path);
    EXPECT_EQ(saved[27], 0x76); // the window's Save would swap the rows; a bulk edit does not
    EXPECT_EQ(get32(saved, 73), 1);
    EXPECT_EQ(get32(saved, 48), 250);
    // A file the CLI rewrites in place is left read-only; the tests use this as the sign that a
    // write happened.
    EXPECT_TRUE(isReadOnly(path));

    // Attack modes set by hand are written as arranged.
    r = runCli({"set", path, "atkMode1List=1", "atkMode2List=6"});
    ASSERT_EQ(r.status, 0) << r.err;
    // atkMode1List=1 and atkMode2List=6 give 0x61, mode 2 in the high four bits and mode 1 in the
    // low four, matching the 0x76 read as modes 6 and 7 in the show test.
    EXPECT_EQ(readAll(path)[27], 0x61);
}

// A set with no assignments and one that assigns the value already stored (price 0) must both
// report no change and leave the file untouched.
TEST(CliSet, aCallThatChangesNothingWritesNothingAndSaysSo) {
    TempDir dir;
    Bytes file = makeItem(3, 122);
    file[27] = 0x76;
    put32(file, 48, 0);
    const std::string path = dir.write("w.pro", file);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"set", path}, {"set", path, "priceField=0"}}) {
        const auto r = runCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("no change; nothing written"), std::string::npos) << r.out;
        EXPECT_EQ(readAll(path), file);
        EXPECT_FALSE(isReadOnly(path)); // not even rewritten
    }
}

// A container item (type byte 1) against inputs that must each be refused with status 1 and a
// message, leaving the file byte for byte as it was.
TEST(CliSet, badInputWritesNothingAndExitsWithOne) {
    TempDir dir;
    const Bytes file = makeItem(1, 65);
    const std::string path = dir.write("c.pro", file);
    const std::vector<std::vector<std::string>> cases{
        {"set", path, "ACfield=3"},             // not a control of a container
        {"set", path, "weightField=heavy"},     // not a number
        {"set", path, "iTypeList=9"},           // no such entry
        {"set", path, "groundArtList=-1"},      // no such entry
        {"set", path, "invenArtList=16777216"}, // beyond the 3 bytes it is stored in
        {"set", dir.file("none.pro"), "weightField=1"},
    }; // calls not understood: see CliCalls
    for (const auto& args : cases) {
        const auto r = runCli(args);
        // args.back() names the failing case in the test output.
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_FALSE(r.err.empty());
        EXPECT_EQ(readAll(path), file);
    }
    // The refusal quotes the rejected text exactly.
    EXPECT_NE(
        runCli({"set", path, "weightField=heavy"}).err.find("'heavy' is not a valid integer value"),
        std::string::npos);
}

// Each verb's --help exits 0 and prints the usage line.
TEST(CliHelp, everyVerbHasHelp) {
    for (const char* verb : {"show", "set"}) {
        const auto r = runCli({verb, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage: zantor-cli"), std::string::npos) << verb;
    }
}

TEST(CliSet, ifUnchangedWritesOnlyTheFileThatShowHashed) {
    // Takes the 64 hex characters after the sha256 key that show prints; when the key is missing
    // the result is empty, which fails the size check below instead of passing a bogus hash.
    const auto hashOf = [](const std::string& path) {
        const auto r = runCli({"show", path});
        const std::string key = "\"sha256\": \"";
        const auto at = r.out.find(key);
        return at == std::string::npos ? std::string() : r.out.substr(at + key.size(), 64);
    };
    TempDir dir;
    const Bytes file = makeItem(1, 65);
    Bytes other = file;
    // One changed byte, so the rewritten file no longer matches the hash show printed.
    other[60] = 9;
    const std::string path = dir.write("c.pro", file);
    const std::string hash = hashOf(path);
    ASSERT_EQ(hash.size(), 64u);

    // Changed by another program since it was read: refused, the change kept.
    dir.write("c.pro", other);
    auto r = runCli({"set", path, "--if-unchanged", hash, "weightField=5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no longer the file that was read"), std::string::npos) << r.err;
    EXPECT_EQ(readAll(path), other);

    // Removed since: refused as well.
    std::filesystem::remove(path);
    r = runCli({"set", path, "--if-unchanged", hash, "weightField=5"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(path));

    // The file read, also written again with the same bytes: written, the hash in
    // either case.
    dir.write("c.pro", file);
    std::string upper = hash;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The hash is compared without regard to letter case and by content only, so a file rewritten
    // with the same bytes still counts as the one that was read.
    r = runCli({"set", path, "--if-unchanged", upper, "weightField=5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get32(readAll(path), 44), 5);
    // After the write the content, and so the hash, differs from the one given.
    EXPECT_NE(hashOf(path), hash);
}

// Paths are UTF-8 text on every system: on Windows they must reach the system as wide
// characters, not through the 8-bit code page.
TEST(CliPaths, foldersAndFilesNamedBeyondAsciiAreListedReadAndWritten) {
    TempDir dir;
    const std::string folder = dir.file("Wäffen Ω");
    const std::string path = dir.write("Wäffen Ω/épée€.pro", makeItem(3, 122));
    auto r = runCli({"list", folder});
    ASSERT_EQ(r.status, 0) << r.err;
    // list prints only the item file names, one per line, without the folder.
    EXPECT_EQ(r.out, "épée€.pro\n");
    r = runCli({"show", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"type\": \"weapon\""), std::string::npos) << r.out;
    const std::string copy = dir.file("Wäffen Ω/copie ß.pro");
    r = runCli({"set", path, "--save-as", copy, "priceField=250"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(get32(readAll(copy), 48), 250);
    // The folder as one table.
    dir.write("Wäffen Ω/Téxte/pro_item.msg", std::string("{100}{}{Blade}\n"));
    // export writes a UTF-8 byte-order mark, CRLF line ends and rows in file-name order ('copie
    // ß.pro' before 'épée€.pro'); the épée price is whatever makeItem stored, so the expected
    // prefix stops after its comma.
    r = runCli(
        {"export", folder, "--msg-dir", dir.file("Wäffen Ω/Téxte"), "--columns", "priceField"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("\xEF\xBB\xBF"
                                  "file,priceField\r\ncopie ß.pro,250\r\népée€.pro,"))
        << r.out;
}

// Probes every list control except the item type with positions -3, -1, 1, the last valid one and
// one past it; each value must either be stored and shown back exactly as given, or be refused
// with status 1, a reason naming the value and the file unchanged.
TEST(CliSet, everyListTakesThePositionsShowPrintsAndRefusesTheRestByName) {
    TempDir dir;
    for (const Field* f : allFields()) {
        // The item type is skipped because set refuses iTypeList outright.
        if (!isListField(*f) || f->kind == FieldKind::ItemType)
            continue;
        // last is listSize - 1 for fixed-size lists, 0xFFFFFF for ListCoded ones (three bytes of
        // storage) and INT32_MAX otherwise, so last + 1 lands just past what the field can hold.
        const std::int64_t last = f->listSize > 0                   ? f->listSize - 1
                                  : f->kind == FieldKind::ListCoded ? 0xFFFFFF
                                                                    : INT32_MAX;
        for (const std::int64_t p :
             {std::int64_t{-3}, std::int64_t{-1}, std::int64_t{1}, last, last + 1}) {
            // A fresh file per probe keeps a value accepted by the previous probe from affecting
            // this one.
            const Bytes file = makeItemShowing(f->section, 3);
            const std::string path = dir.write("probe.pro", file);
            const std::string value = std::to_string(p);
            SCOPED_TRACE(std::string(f->control) + "=" + value);
            const auto r = runCli({"set", path, std::string(f->control) + "=" + value});
            if (r.status == 0) {
                const std::string shown = runCli({"show", path}).out;
                EXPECT_NE(shown.find("\"" + std::string(f->control) + "\": " + value),
                          std::string::npos)
                    << shown;
            } else {
                EXPECT_EQ(r.status, 1);
                // Beyond the 32-bit range the number itself is refused.
                const std::string why = p > INT32_MAX
                                            ? "' is not a valid integer value"
                                            : "' is not an entry of " + std::string(f->control);
                EXPECT_NE(r.err.find("'" + value + why), std::string::npos) << r.err;
                EXPECT_EQ(readAll(path), file);
            }
            // A successful set leaves probe.pro read-only; restoring owner write lets the next
            // dir.write replace it.
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
}
