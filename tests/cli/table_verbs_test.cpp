// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/cli_runner.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"
#include "table/csv.h"
#include "table_world.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// Runs export on the world's item folder with its message folder, writing to out; extra options
// are appended after these.
CliResult exportTo(const TableWorld& w, const std::string& out,
                   std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"export", w.items(), "--msg-dir", w.files(), "-o", out};
    args.insert(args.end(), extra.begin(), extra.end());
    return runCli(args);
}

// Imports the given CSV into the world's folders; dryRun adds --dry-run, which reports the changes
// without writing them.
CliResult import(const TableWorld& w, const std::string& csv, bool dryRun = false) {
    std::vector<std::string> args{"import", csv, "--dir", w.items(), "--msg-dir", w.files()};
    if (dryRun)
        args.emplace_back("--dry-run");
    return runCli(args);
}

} // namespace

TEST(CliExport, writesAHeaderOfControlNamesAndOneRowPerItem) {
    TableWorld w;
    const std::string out = w.dir.file("out.csv");
    auto r =
        exportTo(w, out, {"--types", "weapon,drug", "--columns", "priceField,nameField,addList"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Rows come in file-name order; the drug's price is read from its file rather than fixed here,
    // and the weapon's addList cell is empty.
    EXPECT_EQ(readText(out), "\xEF\xBB\xBF"
                             "file,priceField,nameField,addList\r\n"
                             "drug.pro," +
                                 std::to_string(get32(readAll(w.item("drug.pro")), 48)) +
                                 ",Tonic,60\r\n"
                                 "weapon.pro,1100,Rifle,\r\n");
    // Without options every item and the default columns go to stdout; the five records are the
    // header and the four items.
    r = runCli({"export", w.items(), "--msg-dir", w.files()});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto records = readCsv(r.out).strings();
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0][0], "file");
    EXPECT_EQ(records[0][2], "nameField");
}

TEST(CliExport, badArgumentsAndUnreadableItemsAreErrors) {
    TableWorld w;
    // 58 zero bytes, too short to be read as an item, so exporting the whole folder must fail.
    w.dir.write("items/short.pro", Bytes(58, 0));
    // Calls not understood: see CliCalls.
    const std::vector<std::vector<std::string>> cases{
        {"export", w.items(), "--msg-dir", w.dir.file("nowhere")},
        {"export", w.items(), "--msg-dir", w.files()}, // short.pro cannot be read
        {"export", w.dir.file("nowhere"), "--msg-dir", w.files()},
    };
    for (const auto& args : cases) {
        const auto r = runCli(args);
        EXPECT_EQ(r.status, 1) << args.back();
        EXPECT_FALSE(r.err.empty()) << args.back();
    }
}

TEST(CliImport, anUnchangedExportWritesNothing) {
    TableWorld w;
    const std::string csv = w.dir.file("all.csv");
    ASSERT_EQ(exportTo(w, csv).status, 0);
    const std::string before = w.snapshot();
    // Importing an export unchanged reports only the separator it detected and 'No changes.', and
    // no file is touched.
    const auto r = import(w, csv);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Cells separated by commas (,).\nNo changes.\n");
    EXPECT_EQ(w.snapshot(), before);
}

TEST(CliImport, changesAreSummedUpCheckedAndWrittenOnce) {
    TableWorld w;
    // key.pro's price is copied from its file, so that cell is not a change.
    const std::string keyPrice = std::to_string(get32(readAll(w.item("key.pro")), 48));
    // The quoted name holds a comma and the quoted description a newline; key.pro's attack-mode
    // cell is empty and leaves that field as it is.
    const std::string csv =
        w.dir.write("in.csv", "\xEF\xBB\xBF"
                              "file,nameField,priceField,atkMode1List,descField\n"
                              "weapon.pro,\"Rifle, long\",1250,burst,A long gun.\n"
                              "key.pro,Key," +
                                  keyPrice + ",,\"Opens\nthe cellar.\"\n");
    std::string r0 = w.snapshot();
    auto r = import(w, csv, true);
    ASSERT_EQ(r.status, 0) << r.err;
    // Changes are listed in file-name order as control, old value and new value; 'burst' is
    // matched to the entry Burst, and the description's newline is written as CRLF.
    const std::string summary = "Cells separated by commas (,).\n"
                                "key.pro: descField Opens a door. -> Opens\r\nthe cellar.\n"
                                "weapon.pro: nameField Rifle -> Rifle, long\n"
                                "weapon.pro: priceField 1100 -> 1250\n"
                                "weapon.pro: atkMode1List Single -> Burst\n";
    EXPECT_EQ(r.out, summary);
    EXPECT_EQ(w.snapshot(), r0); // a dry run writes nothing

    r = import(w, csv);
    ASSERT_EQ(r.status, 0) << r.err;
    // The real run prints the same summary as the dry run and then writes it; a third import of
    // the same CSV finds nothing left to change.
    EXPECT_EQ(r.out, summary);
    EXPECT_EQ(get32(readAll(w.item("weapon.pro")), 48), 1250);
    const std::string msg = readText(w.proItemMsg());
    EXPECT_NE(msg.find("{100}{}{Rifle, long}\r\n{101}{}{A long gun.}\r\n"), std::string::npos);
    // Entry 401 holds key.pro's new description, its line break stored as CRLF inside the braces.
    EXPECT_NE(msg.find("{401}{}{Opens\r\nthe cellar.}\r\n"), std::string::npos);
    EXPECT_EQ(import(w, csv).out, "Cells separated by commas (,).\nNo changes.\n");
}

// A header problem stops the check at the header; row problems are all collected, each with its
// record number, item, table row and column label, and no file is written either way.
TEST(CliImport, anyProblemWritesNothingAndListsEachWithRecordAndColumn) {
    TableWorld w;
    // bogus is not a column, so only that is reported, as record 1, the header, and the bad rows
    // below it are never checked.
    const std::string csv = w.dir.write("bad.csv", "file,priceField,ACfield,statList3,bogus\n"
                                                   "weapon.pro,12x0,,None,\n"
                                                   "drug.pro,1,,luck,\n"
                                                   "ghost.pro,1,,,\n"
                                                   "weapon.pro,1,,,\n"
                                                   "key.pro,5,3,,\n");
    const std::string before = w.snapshot();
    const auto r = import(w, csv);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zantor-cli import: " + csv +
                         ": nothing was written; 1 problem:\n"
                         "  record 1, bogus: unknown column\n");
    // Table rows follow the items' file-name order (armor 1, drug 2, key 3, weapon 4), hence
    // 'weapon.pro, table row 4'.
    const std::string csv2 = w.dir.write("bad2.csv", "file,priceField,ACfield,statList3\n"
                                                     "weapon.pro,12x0,,\n"
                                                     "drug.pro,1,,luck\n"
                                                     "ghost.pro,1,,\n"
                                                     "weapon.pro,1,,\n"
                                                     "key.pro,5,3,\n"
                                                     "key.pro\n");
    const auto r2 = import(w, csv2);
    EXPECT_EQ(r2.status, 1);
    // Records count the header as record 1; ghost.pro has no table row, the second weapon.pro
    // repeats record 2, a key takes no AC, and record 7 has fewer cells than the header.
    EXPECT_EQ(r2.err,
              "zantor-cli import: " + csv2 +
                  ": nothing was written; 6 problems:\n"
                  "  record 2 (weapon.pro, table row 4), Price: '12x0' is not a valid integer "
                  "value\n"
                  "  record 3 (drug.pro, table row 2), Stat 3: 'luck' is ambiguous: 2 entries "
                  "of statList3 read so\n"
                  "  record 4, File: unknown item file 'ghost.pro'\n"
                  "  record 5 (weapon.pro, table row 4), File: 'weapon.pro' is already given in "
                  "record 2\n"
                  "  record 6 (key.pro, table row 3), AC: key items have no ACfield: the cell "
                  "must be empty\n"
                  "  record 7: the record has 1 cells, the header 4\n");
    EXPECT_EQ(w.snapshot(), before);
}

TEST(CliImport, anUnchangedExportChangesNothingAndANameChangeLeavesTheItemFile) {
    TableWorld w;
    const std::string out = w.dir.file("all.csv");
    ASSERT_EQ(exportTo(w, out).status, 0);
    const std::string before = w.snapshot();
    // Two rounds check that importing an export does not drift from one import to the next.
    for (int round = 0; round < 2; ++round) {
        const auto r = import(w, out);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("No changes"), std::string::npos) << r.out;
        EXPECT_EQ(w.snapshot(), before);
    }
    // Only the name: pro_item.msg changes, the weapon's bytes (attack rows too) do not.
    const Bytes weapon = readAll(w.item("weapon.pro"));
    w.dir.write("name.csv", "file,nameField\r\nweapon.pro,Long Rifle\r\n");
    const auto r = import(w, w.dir.file("name.csv"));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readAll(w.item("weapon.pro")), weapon);
    EXPECT_FALSE(isReadOnly(w.item("weapon.pro"))); // not even rewritten
    // The new name lands in entry 100 of the message table.
    EXPECT_NE(readText(w.proItemMsg()).find("{100}{}{Long Rifle}"), std::string::npos);
}

// 1000 bad rows produce 1000 problems, but only the first hundred are listed.
TEST(CliImport, aFileOfManyBadRowsListsTheFirstHundredAndCountsTheRest) {
    TableWorld w;
    std::string csv = "file,priceField\r\n";
    for (int i = 0; i < 1000; ++i)
        csv += "weapon.pro,x\r\n";
    const std::string before = w.snapshot();
    const auto r = import(w, w.dir.write("many.csv", csv));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("1000 problems:"), std::string::npos) << r.err.substr(0, 200);
    EXPECT_NE(r.err.find("... and 900 more"), std::string::npos);
    // One header line, 100 problem lines and the '... and 900 more' line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1 + 100 + 1);
    EXPECT_EQ(w.snapshot(), before);
}

TEST(CliExport, aChangeListAgainstABaseFolderMarksNewAndChangedItemsWithTheBaseValues) {
    TableWorld w;
    const std::string base = w.dir.file("base");
    std::filesystem::create_directories(base);
    Bytes weapon = readAll(w.item("weapon.pro"));
    // The base weapon differs only in price: 1000 against the world's 1100.
    put32(weapon, 48, 1000);
    w.dir.write("base/weapon.pro", weapon);
    // DRUG.PRO matches drug.pro despite the letter case, so the drug counts as present and
    // unchanged.
    w.dir.write("base/DRUG.PRO", readAll(w.item("drug.pro"))); // the same, in capitals
    w.dir.write("base/armor.pro", readAll(w.item("armor.pro")));
    // key.pro has no base item: it is new.
    const std::string out = w.dir.file("changes.csv");
    const auto r = exportTo(w, out, {"--columns", "priceField,nameField", "--base", base});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto records = readCsv(readText(out)).strings();
    ASSERT_FALSE(records.empty());
    // After file and the base marker, each chosen column is followed by a '.base' column.
    EXPECT_EQ(records[0], (CsvRecord{"file", "base", "priceField", "priceField.base", "nameField",
                                     "nameField.base"}));
    const auto row = [&](const std::string& file) {
        const auto at = std::find_if(records.begin(), records.end(),
                                     [&](const CsvRecord& rec) { return rec[0] == file; });
        return at == records.end() ? CsvRecord{} : *at;
    };
    // The changed weapon shows its price 1100 beside the base's 1000.
    EXPECT_EQ(row("weapon.pro"), (CsvRecord{"weapon.pro", "changed", "1100", "1000", "Rifle", ""}));
    EXPECT_EQ(row("drug.pro")[1], "");
    EXPECT_EQ(row("armor.pro")[1], "");
    EXPECT_EQ(row("key.pro")[1], "new");
    // A new item has no base values.
    EXPECT_EQ(row("key.pro")[3], "");

    // A missing base folder is an error.
    EXPECT_EQ(exportTo(w, out, {"--base", w.dir.file("nowhere")}).status, 1);
}

namespace {

// Like import, but --dry-run is always on, so the cases below only report and never write; extra
// options are appended last.
CliResult importWith(const TableWorld& w, const std::string& csv, std::vector<std::string> extra) {
    std::vector<std::string> args{"import",    csv,       "--dir",    w.items(),
                                  "--msg-dir", w.files(), "--dry-run"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runCli(args);
}

} // namespace

// What spreadsheets save back: each a file as one would write it, and what a dry run
// of it prints (on standard output when it is taken, on standard error when not).
TEST(CliImport, readsWhatSpreadsheetsSaveBackAndWarnsAboutRewrittenCells) {
    TableWorld w;
    // status is the expected exit code; said is the expected stdout on success or the problem list
    // on failure.
    const struct {
        std::string name;
        std::string text;
        int status;
        std::string said;
    } cases[] = {
        {"a byte-order mark, semicolons, CR LF, quoted cells, 55.0",
         "\xEF\xBB\xBF"
         "file;priceField;nameField\r\n\"weapon.pro\";55.0;\"Rifle; long\"\r\n",
         0,
         "Cells separated by semicolons (;).\n"
         "warning: record 2 (weapon.pro, table row 4), Price: '55.0' taken as 55\n"
         "weapon.pro: nameField Rifle -> Rifle; long\n"
         "weapon.pro: priceField 1100 -> 55\n"},
        {"tabs, spaces around a number", "file\tpriceField\nweapon.pro\t 1100 \n", 0,
         "Cells separated by tabs.\n"
         "warning: record 2 (weapon.pro, table row 4), Price: ' 1100 ' taken as 1100\n"
         "No changes.\n"},
        {"the table's headers", "File,Price,Range (attack 1),name\r\nweapon.pro,1200,7,Rifle\r\n",
         0,
         "Cells separated by commas (,).\n"
         "weapon.pro: priceField 1100 -> 1200\n"
         "weapon.pro: range1Field 169310273 -> 7\n"},
        {"names a spreadsheet made numbers and dates",
         "file,nameField,descField\r\nweapon.pro,123,5-Mar\r\ndrug.pro,=SUM(1),1.00E+05\r\n", 0,
         "Cells separated by commas (,).\n"
         "warning: record 2 (weapon.pro, table row 4), Name: '123' looks like a number or a "
         "date a spreadsheet made of the text 'Rifle'\n"
         "warning: record 2 (weapon.pro, table row 4), Description: '5-Mar' looks like a "
         "number or a date a spreadsheet made of the text 'A long gun.'\n"
         "warning: record 3 (drug.pro, table row 2), Description: '1.00E+05' looks like a "
         "number or a date a spreadsheet made of the text 'Bitter.'\n"
         "drug.pro: nameField Tonic -> =SUM(1)\n"
         "drug.pro: descField Bitter. -> 1.00E+05\n"
         "weapon.pro: nameField Rifle -> 123\n"
         "weapon.pro: descField A long gun. -> 5-Mar\n"},
        {"columns read but not taken",
         "file,type,ammoNameField,priceField\r\nweapon.pro,Armor,Other,1100\r\n", 0,
         "Cells separated by commas (,).\n"
         "warning: record 2 (weapon.pro, table row 4), Type: not read (an import does not "
         "change an item's type): 'Armor' differs from the table's 'weapon'\n"
         "warning: record 2 (weapon.pro, table row 4), Default ammo: not read (the name "
         "follows the number beside it): 'Other' differs from the table's 'Key'\n"
         "No changes.\n"},
        {"not a whole number, a thousand",
         "file,priceField\r\nweapon.pro,49.5\r\narmor.pro,5.5E+1\r\nkey.pro,\"1,000\"\r\n", 1,
         "  record 2 (weapon.pro, table row 4), Price: '49.5' is not a whole number\n"
         "  record 3 (armor.pro, table row 1), Price: '5.5E+1' is not a whole number\n"
         "  record 4 (key.pro, table row 3), Price: '1,000' is not a valid integer value\n"},
        {"a decimal comma", "file;priceField\r\nweapon.pro;1100,00\r\n", 0,
         "Cells separated by semicolons (;).\n"
         "warning: record 2 (weapon.pro, table row 4), Price: '1100,00' taken as 1100\n"
         "No changes.\n"},
        {"UTF-8 read as Windows-1252 and saved again",
         "file,nameField\r\nweapon.pro,Cr\xC3\x83\xC2\xA8me\r\n", 1,
         "  record 2 (weapon.pro, table row 4), Name: 'Cr\xC3\x83\xC2\xA8me' looks like UTF-8 "
         "text that was read as Windows-1252 and saved again (it was likely 'Cr\xC3\xA8me'); "
         "open the file in its program as UTF-8 and save it again\n"},
        {"Windows-1252 read as UTF-8", "file,nameField\r\nweapon.pro,Cr\xE8me\r\n", 1,
         "  the file is not UTF-8 (line 2 holds byte 0xE8); a file saved in Windows-1252 "
         "(\"ANSI\") must be read as Windows-1252 (--csv-encoding windows-1252)\n"},
    };
    // Each case is written to its own file; success output is compared whole, while for a failure
    // only the problem list after the error header's ':\n' is compared.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const auto r = importWith(w, w.dir.write(std::to_string(i) + ".csv", c.text), {});
        EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, c.said) << c.name;
        } else {
            // If no header is found, the whole of stderr is compared.
            const auto colon = r.err.find(":\n");
            EXPECT_EQ(r.err.substr(colon == std::string::npos ? 0 : colon + 2), c.said) << c.name;
        }
    }
}

TEST(CliImport, aWindows1252FileIsReadWhenToldAndAUtf8OneIsNot) {
    TableWorld w;
    const std::string ansi = w.dir.write("ansi.csv", "file,nameField\r\nweapon.pro,Cr\xE8me\r\n");
    auto r = importWith(w, ansi, {"--csv-encoding", "windows-1252"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Told the encoding, the byte 0xE8 is read as è and stored as its UTF-8 bytes.
    EXPECT_EQ(r.out,
              "Cells separated by commas (,).\nweapon.pro: nameField Rifle -> Cr\xC3\xA8me\n");
    const std::string bom = w.dir.write("bom.csv", "\xEF\xBB\xBF"
                                                   "file,nameField\r\nweapon.pro,x\r\n");
    // The encoding name is accepted in any letter case, yet a file starting with a UTF-8
    // byte-order mark is refused as Windows-1252.
    r = importWith(w, bom, {"--csv-encoding", "Windows-1252"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("it is UTF-8, not Windows-1252"), std::string::npos) << r.err;
    r = importWith(w, bom, {"--csv-encoding", "latin-9"});
    // An unknown encoding name exits with 2, apart from the 1 used for a file that cannot be
    // imported.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("unknown CSV encoding 'latin-9'"), std::string::npos) << r.err;
}

// A name a spreadsheet would run as a formula is exported with an apostrophe in front
// and comes back unchanged; headers by label and no byte-order mark when asked.
TEST(CliExport, formulasAreEscapedAndComeBackAsTheSameText) {
    TableWorld w;
    // Names and descriptions starting with =, @, - or an apostrophe, one of them spanning two
    // lines.
    w.dir.write("names.csv", "file,nameField,descField\r\nweapon.pro,=1+2,'tis\r\n"
                             "drug.pro,@cmd,\"-2\r\n+3\"\r\n");
    ASSERT_EQ(import(w, w.dir.file("names.csv")).status, 0);
    const std::string out = w.dir.file("out.csv");
    ASSERT_EQ(exportTo(w, out,
                       {"--columns", "nameField,descField,range1Field", "--headers", "labels",
                        "--no-bom", "--types", "weapon,drug"})
                  .status,
              0);
    // Each such cell gets one apostrophe in front, a leading apostrophe becomes two, and the
    // multi-line cell stays quoted; headers are labels and there is no byte-order mark.
    EXPECT_EQ(readText(out), "File,Name,Description,Range (attack 1)\r\n"
                             "drug.pro,'@cmd,\"'-2\r\n+3\",\r\n"
                             "weapon.pro,'=1+2,''tis,169310273\r\n");
    const std::string before = w.snapshot();
    // Importing that export strips the added apostrophe and finds nothing changed.
    const auto r = import(w, out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Cells separated by commas (,).\nNo changes.\n");
    EXPECT_EQ(w.snapshot(), before);
}
