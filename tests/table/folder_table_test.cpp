// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/table_edits.h"
#include "table/folder_table.h"
#include "table/table_csv.h"
#include "table_world.h"
#include "texts/item_texts.h"

#include <gtest/gtest.h>
#include <set>

using namespace zantor;
using namespace zantor::test;

namespace {

// Tests the folder table, a grid with one row per item file and one column per form field, and
// checks that its cells read, refuse and write values the way the item form does. Each test builds
// a TableWorld of four item files with its message and list files and loads it with load, which
// points a TableSource at the world's items folder and paths. Cells are addressed by file name
// through rowOf and by the form's control key through col. Edits made with setCell are held as
// changed state until saveAll writes them, and its report keeps saved and failed files apart.
// Further tests cover headers, unreadable files, number arithmetic and the warnings an import plan
// gives.
FolderTable load(const TableWorld& w) {
    TableSource s;
    s.folder = w.items();
    s.paths = w.paths();
    return FolderTable(s);
}

// Lets the case tables name columns by the form's control key. The first test checks that every
// field's control has an index of zero or more.
int col(std::string_view key) {
    return columnIndex(key);
}

// The result of rowOfFile is dereferenced without a check, so callers pass only file names that
// the loaded folder holds.
std::size_t rowOf(const FolderTable& t, const char* file) {
    return *t.rowOfFile(file);
}

} // namespace

// The fixed columns come first (index 0 is the file and index 3 the description). Each name column
// sits one index after the ID column it is derived from, so a name reads beside its number.
TEST(FolderTable, columnsFollowTheFieldTablesWithNamesBesideTheirNumbers) {
    EXPECT_EQ(tableColumns()[0].key, "file");
    EXPECT_EQ(tableColumns()[3].key, "descField");
    for (const Field* f : allFields())
        EXPECT_GE(col(f->control), 0) << f->control;
    EXPECT_EQ(col("materialNameField"), col("materialIDfield") + 1);
    EXPECT_EQ(col("fireArtNameField"), col("fireArtIDField") + 1);
    EXPECT_EQ(col("ammoNameField"), col("ammoIDfield") + 1);
}

// Every header must map back to its own column through columnOfHeader, and so must the column's
// key. This is why an import can name a column either way.
TEST(FolderTable, headersAreUniqueAndNameTheirColumnsAsKeysDo) {
    std::set<std::string> seen;
    for (std::size_t c = 0; c < tableColumns().size(); ++c) {
        const std::string& header = columnHeader(static_cast<int>(c));
        EXPECT_TRUE(seen.insert(header).second) << header;
        EXPECT_EQ(columnOfHeader(header), static_cast<int>(c)) << header;
        EXPECT_EQ(columnOfHeader(tableColumns()[c].key), static_cast<int>(c)) << header;
    }
    const struct {
        const char* key;
        const char* header;
    } cases[] = {
        {"priceField", "Price"},
        {"range1Field", "Range (attack 1)"},
        {"ap2field", "AP (attack 2)"},
        {"DRnormalField", "Normal (resistance)"},
        {"DTempField", "EMP (threshold)"},
        {"effectField11", "Immediately (stat 1)"},
        {"effectField33", "Long-term (stat 3)"},
    };
    // The header spells out what the key abbreviates. For example, the digit in range1Field and
    // ap2field becomes "(attack N)", and the two digits of effectField33 become the period and the
    // stat number.
    for (const auto& c : cases)
        EXPECT_EQ(columnHeader(col(c.key)), c.header);
    // Header lookup ignores case, so "range (ATTACK 1)" finds the same column as "Range (attack
    // 1)".
    EXPECT_EQ(columnOfHeader("range (ATTACK 1)"), col("range1Field"));
    // A bare "Range" is no column's header, even though several headers begin with it.
    EXPECT_EQ(columnOfHeader("Range"), -1);
}

TEST(FolderTable, cellsShowWhatTheFormShows) {
    TableWorld w;
    const FolderTable t = load(w);
    // The fixture holds exactly four readable items, so the row indexes that rowOf returns lie in
    // 0..3.
    ASSERT_EQ(t.rowCount(), 4u);
    EXPECT_EQ(t.row(0).fileName, "armor.pro"); // the browser's order of file names
    const struct {
        const char* file;
        const char* column;
        const char* text;
    } cases[] = {
        {"weapon.pro", "type", "weapon"},
        {"weapon.pro", "nameField", "Rifle"},
        {"weapon.pro", "descField", "A long gun."},
        {"weapon.pro", "priceField", "1100"},
        {"weapon.pro", "groundArtList", "rifle.frm"},
        {"weapon.pro", "materialNameField", "Iron"},
        {"weapon.pro", "atkMode1List", "Single"},
        {"weapon.pro", "atkMode2List", "Burst"},
        {"weapon.pro", "looksList", "Rifle"},
        {"weapon.pro", "damageTypeNameField", "Fire"},
        {"weapon.pro", "fireFileList", "pro_crit.msg"},
        {"weapon.pro", "fireArtNameField", "Bolt"},
        {"weapon.pro", "ammoTypeNameFIeld", "Slug"},
        {"weapon.pro", "ACfield", ""}, // another type's field
        {"drug.pro", "statList1", "Min value of stat 2"},
        {"drug.pro", "statList2", "Luck"},
        {"drug.pro", "statList3", "None"},
        {"drug.pro", "addList", "60"}, // a code with no entry shows as its number
        {"drug.pro", "invenArtList", "idrug.frm"},
        {"armor.pro", "maleLooksList", "hfjmps"},
        {"armor.pro", "femaleLooksList", "9"},
        {"key.pro", "nameField", "Key"},
        {"key.pro", "minDmgField", ""},
    };
    // List columns show the entry text instead of the stored code. A field that belongs to another
    // item type shows as an empty cell rather than a number.
    for (const auto& c : cases)
        EXPECT_EQ(t.cell(rowOf(t, c.file), col(c.column)), c.text) << c.file << " " << c.column;
    // A key has no damage fields, and materialNameField only follows materialIDfield, so neither
    // cell can be typed into.
    EXPECT_FALSE(t.editable(rowOf(t, "key.pro"), col("minDmgField")));
    EXPECT_FALSE(t.editable(rowOf(t, "weapon.pro"), col("materialNameField")));
}

TEST(FolderTable, cellsTakeWhatTheFormTakes) {
    TableWorld w;
    FolderTable t = load(w);
    const struct {
        const char* file;
        const char* column;
        std::string text;
        const char* shown; // the cell afterwards, or the error
    } cases[] = {
        {"weapon.pro", "priceField", "1250", "1250"},
        {"weapon.pro", "priceField", "12x0", "'12x0' is not a valid integer value"},
        {"weapon.pro", "priceField", "99999999999", "'99999999999' is not a valid integer value"},
        {"weapon.pro", "range1Field", "1000",
         "'1000' is longer than the 3 characters that range1Field takes"},
        {"weapon.pro", "ammoIDfield", "17821695", "0"},
        {"weapon.pro", "atkMode1List", "burst(FLAME)", "Burst(Flame)"},
        {"weapon.pro", "atkMode1List", "5", "Throw"},
        {"weapon.pro", "atkMode1List", "Swung", "'Swung' is not an entry of atkMode1List"},
        {"weapon.pro", "atkMode1List", "9", "'9' is not an entry of atkMode1List"},
        {"weapon.pro", "ACfield", "3", "weapon items have no ACfield: the cell must be empty"},
        {"weapon.pro", "type", "armor", "type cannot be changed here"},
        {"weapon.pro", "nameField", "Long}Gun",
         "The name holds '}', which the game's text tables cannot store."},
        {"weapon.pro", "nameField", "Long\nGun",
         "The name is one line: it cannot hold a line break"},
        {"weapon.pro", "nameField", std::string("Long\0Gun", 8),
         "The name holds a NUL byte, which the game's text tables cannot store."},
        {"weapon.pro", "descField", std::string(kLargestEntryText + 1, 'd'),
         "The description is too long for a text table entry (32769 bytes; at most 32768)"},
        {"weapon.pro", "nameField", "\xCE\xA9",
         "The name holds characters that the game's text tables cannot store: \xCE\xA9"},
        {"weapon.pro", "descField", "Two\r\nlines", "Two\r\nlines"},
        {"drug.pro", "statList2", "Luck", "Luck"}, // unchanged: no question of ambiguity
        {"drug.pro", "statList3", "luck", "'luck' is ambiguous: 2 entries of statList3 read so"},
        {"drug.pro", "statList3", "2", "Luck"}, // a number is the stored value
        {"drug.pro", "statList1", "-2", "Min value of stat 2"},
        {"drug.pro", "addList", "jet", "Jet"},
        {"drug.pro", "addList", "55", "Mentats"},
        {"drug.pro", "addList", "61", "'61' is not an entry of addList"},
    };
    // The cases run in order on one table, so each case starts from the state the last one left.
    // The "12x0" and overflow cases expect an error while the earlier 1250 stays in the cell.
    for (const auto& c : cases) {
        const std::size_t r = rowOf(t, c.file);
        // errorOf gives "no error" when setCell throws nothing. The check then compares the cell's
        // new text with shown; otherwise it compares the message. Text is matched
        // case-insensitively against list entries and shown in the list's own spelling:
        // "burst(FLAME)" becomes "Burst(Flame)", and a bare number such as "5" is taken as the
        // stored value.
        const std::string error = errorOf([&] { setCell(t, r, col(c.column), c.text); });
        EXPECT_EQ(error == "no error" ? t.cell(r, col(c.column)) : error, c.shown)
            << c.file << " " << c.column << " " << c.text;
    }
}

TEST(FolderTable, anotherTextIdShowsThatEntrysNameAsTheFormDoes) {
    TableWorld w;
    FolderTable t = load(w);
    const std::size_t r = rowOf(t, "key.pro");
    // Pointing the key at entry 500 makes the name column show that entry's text, "Other". The
    // description is empty, and the name counts as changed even though it was never typed.
    setCell(t, r, col("textIDfield"), "500");
    EXPECT_EQ(t.cell(r, col("nameField")), "Other");
    EXPECT_EQ(t.cell(r, col("descField")), "");
    EXPECT_TRUE(t.isChanged(r, col("nameField")));
}

TEST(FolderTable, saveAllWritesOnlyChangedItemsAndTheTextsOnce) {
    TableWorld w;
    FolderTable t = load(w);
    const Bytes armor = readAll(w.item("armor.pro"));
    const Bytes key = readAll(w.item("key.pro"));
    Bytes weaponBefore = readAll(w.item("weapon.pro"));
    const std::size_t weapon = rowOf(t, "weapon.pro");
    const std::size_t drug = rowOf(t, "drug.pro");
    setCell(t, weapon, col("priceField"), "1250");
    setCell(t, weapon, col("nameField"), "Long Rifle");
    setCell(t, drug, col("descField"), "Very bitter.");
    setCell(t, rowOf(t, "key.pro"), col("weightField"), "7");
    // Writing shownCell's text back into the weight leaves the key row unchanged, as the count of
    // 2 shows. An edit that returns a cell to its loaded value therefore does not mark the row.
    setCell(t, rowOf(t, "key.pro"), col("weightField"),
            t.shownCell(rowOf(t, "key.pro"), col("weightField")));
    EXPECT_EQ(t.changedRowCount(), 2u);

    const auto report = t.saveAll();
    EXPECT_TRUE(report.failed.empty());
    // Only the two changed rows are written, and they are reported in file-name order.
    EXPECT_EQ(report.saved, (std::vector<std::string>{"drug.pro", "weapon.pro"}));
    EXPECT_EQ(readAll(w.item("armor.pro")), armor);
    EXPECT_EQ(readAll(w.item("key.pro")), key);
    const Bytes saved = readAll(w.item("weapon.pro"));
    EXPECT_EQ(get32(saved, 48), 1250);
    EXPECT_EQ(saved[27], weaponBefore[27]); // no attack field was edited: the rows stay
    put32(weaponBefore, 48, 1250);
    EXPECT_EQ(saved, weaponBefore); // only the price's bytes changed
    // A saved item file is left read-only.
    EXPECT_TRUE(isReadOnly(w.item("weapon.pro")));
    // The message file is written once for both edited items. The entries that were not edited,
    // including the second {400} line, stay in their order.
    EXPECT_EQ(readText(w.proItemMsg()), "{100}{}{Long Rifle}\r\n{101}{}{A long gun.}\r\n"
                                        "{200}{}{Tonic}\r\n{201}{}{Very bitter.}\r\n"
                                        "{300}{}{Jerkin}\r\n{301}{}{Quilted.}\r\n"
                                        "{400}{}{Key}\r\n{401}{}{Opens a door.}\r\n"
                                        "{500}{}{Other}\r\n{400}{}{Shadowed}\r\n");
    EXPECT_EQ(t.changedRowCount(), 0u);
    EXPECT_EQ(t.cell(weapon, col("nameField")), "Long Rifle");
    // The drug's description was edited, but its untouched addList keeps the code 60, which has no
    // entry, both in the cell and at offset 117 of the file.
    EXPECT_EQ(t.cell(drug, col("addList")), "60"); // kept: the list was not touched
    EXPECT_EQ(get32(readAll(w.item("drug.pro")), 117), 60);
}

TEST(FolderTable, aFailedItemFileIsReportedAndTheOthersAreSaved) {
    TableWorld w;
    FolderTable t = load(w);
    setCell(t, rowOf(t, "weapon.pro"), col("priceField"), "1");
    setCell(t, rowOf(t, "armor.pro"), col("priceField"), "2");
    setCell(t, rowOf(t, "key.pro"), col("priceField"), "3");
    std::filesystem::remove(w.item("armor.pro"));
    // A folder at the item's path means the save cannot put a file there.
    std::filesystem::create_directory(w.item("armor.pro")); // cannot be replaced by a file
    // Another program's change since the table read the key is not written over.
    Bytes key = readAll(w.item("key.pro"));
    // The key's price on disk changes after the table read it. The save then refuses the key
    // instead of overwriting that change.
    put32(key, 48, 77);
    writeFileAtomic(w.item("key.pro"), key);
    // An import writes all or nothing.
    const Bytes weapon = readAll(w.item("weapon.pro"));
    // In AllOrNothing mode the two failures stop every write, so the weapon's bytes and its
    // changed state both stay as they were.
    EXPECT_EQ(t.saveAll(BatchWrite::AllOrNothing).failed.size(), 2u);
    EXPECT_EQ(readAll(w.item("weapon.pro")), weapon);
    EXPECT_TRUE(t.rowChanged(rowOf(t, "weapon.pro")));

    // The default mode writes what it can. The two failures come in file-name order, each with its
    // message, and their rows stay changed so a later save can try again.
    const auto report = t.saveAll();
    ASSERT_EQ(report.failed.size(), 2u);
    EXPECT_EQ(report.failed[0].first, "armor.pro");
    EXPECT_EQ(report.failed[1].first, "key.pro");
    EXPECT_EQ(report.failed[1].second,
              joinPath(w.items(), "key.pro") +
                  " was changed on disk since it was read; nothing was written");
    EXPECT_EQ(readAll(w.item("key.pro")), key);
    EXPECT_EQ(report.saved, std::vector<std::string>{"weapon.pro"});
    EXPECT_TRUE(t.rowChanged(rowOf(t, "armor.pro")));
    EXPECT_TRUE(t.rowChanged(rowOf(t, "key.pro")));
}

TEST(FolderTable, unreadableItemsAreNamedAndLeftOut) {
    TableWorld w;
    w.dir.write("items/short.pro", Bytes(58, 0)); // longer than the scan header, no section
    const FolderTable t = load(w);
    // The short file is left out of the rows, and the read problem names its path and the reader's
    // message.
    EXPECT_EQ(t.rowCount(), 4u);
    ASSERT_EQ(t.readProblems().size(), 1u);
    EXPECT_EQ(t.readProblems()[0], joinPath(w.items(), "short.pro") + ": Read beyond end of file");

    // A folder that is not there, or is a file, is an error rather than an empty table.
    for (const std::string& folder : {w.dir.file("nowhere"), w.item("key.pro")}) {
        TableSource s;
        s.folder = folder;
        s.paths = w.paths();
        // Constructing the table throws when the folder is missing or is a file, so no empty table
        // is built from a wrong path.
        EXPECT_EQ(errorOf([&] { FolderTable{s}; }), "'" + folder + "' is not a folder");
    }
}

TEST(FolderTable, numbersAddAndMultiplyWithinTheFormsRange) {
    // The arithmetic works on the cell text: 1100 × 1.1 = 1210, and -5 × 0.5 = -2.5, which gives
    // "-3", so halves round away from zero.
    EXPECT_EQ(addToNumber("1100", 150), "1250");
    EXPECT_EQ(multiplyNumber("1100", 1.1), "1210");
    EXPECT_EQ(multiplyNumber("-5", 0.5), "-3");
    // 2147483647 is the largest 32-bit signed value. One more is refused, and the error quotes the
    // sum rather than the input.
    EXPECT_EQ(errorOf([] { addToNumber("2147483647", 1); }),
              "'2147483648' is not a valid integer value");
    EXPECT_EQ(errorOf([] { addToNumber("x", 1); }), "'x' is not a valid integer value");
}

// A name a spreadsheet turned into a number or a date is taken with a warning; a name
// changed into another text, or a number into another number, is not warned about.
TEST(FolderTable, anImportWarnsAboutNamesASpreadsheetRewrote) {
    TableWorld w;
    FolderTable t = load(w);
    const std::size_t r = rowOf(t, "weapon.pro");
    const struct {
        const char* before;
        const char* after;
        bool warned;
    } cases[] = {
        {"00123", "123", true},        {"1e5", "100000", true},        {"10%", "0.1", true},
        {"Mar-5", "05/03/2026", true}, {"Mar-5", "5-Mar", true},       {"=SUM(1)", "1", true},
        {"Rifle", "12:30", true},      {"Rifle", "Long Rifle", false}, {"AK-47", "AK-48", false},
        {"12", "13", false},           {"Rifle", "Rifle 2", false},
    };
    for (const auto& c : cases) {
        // setState with withCell sets the name's starting value directly, so each case starts from
        // its own name without going through setCell's checks.
        t.setState(r, t.withCell(r, col("nameField"), c.before));
        // The CSV has a header row naming the file and nameField columns, and a quoted value so
        // that texts with commas or leading zeros reach the plan as written.
        const ImportPlan plan =
            planImport(t, std::string("file,nameField\r\nweapon.pro,\"") + c.after + "\"\r\n");
        ASSERT_TRUE(plan.ok()) << c.after << plan.problems.front().text();
        ASSERT_EQ(plan.changes.size(), 1u) << c.after;
        // A warning comes only when a name turns into a number, date, time or formula result.
        // "Rifle" to "Long Rifle" or "12" to "13" passes silently.
        EXPECT_EQ(plan.warnings.size(), c.warned ? 1u : 0u) << c.before << " -> " << c.after;
    }
}
