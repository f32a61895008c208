// SPDX-License-Identifier: GPL-3.0-or-later
// Every list field, every stored number around its list: what the table and CSV show,
// take back and write is the number that was stored, or a refusal in the field's words.
#include "record/field_value.h"
#include "record/item_file.h"
#include "support/item_bytes.h"
#include "support/table_edits.h"
#include "table/folder_table.h"
#include "table/table_csv.h"
#include "table_world.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// An item of the type whose page shows `f` (a weapon for the common header), text id 100.
ItemRecord probeRecord(const Field& f) {
    Bytes bytes = makeItemShowing(f.section, 9);
    put32(bytes, 4, 100);
    ItemRecord r;
    readItemBytes(bytes, r);
    return r;
}

FolderTable load(const TableWorld& w) {
    TableSource s;
    s.folder = w.items();
    s.paths = w.paths();
    return FolderTable(s);
}

std::vector<const Field*> editedLists() {
    std::vector<const Field*> lists;
    for (const Field* f : allFields())
        if (isListField(*f) && f->kind != FieldKind::ItemType)
            lists.push_back(f);
    return lists;
}

} // namespace

TEST(FieldRules, everyStoredNumberComesBackFromTheTableAndCsvOrIsRefusedByName) {
    TableWorld w;
    for (const Field* f : editedLists()) {
        const int column = columnIndex(f->control);
        const std::size_t entries = load(w).texts().entries(*f).size();
        for (std::int64_t v = -3; v <= static_cast<std::int64_t>(entries) + 2; ++v) {
            ItemRecord record = probeRecord(*f);
            storeField(record, *f, v);
            const std::int64_t stored = storedNumber(record, *f);
            const Bytes bytes = itemFileBytes(record);
            w.dir.write("items/probe.pro", bytes);
            FolderTable t = load(w);
            const std::size_t r = *t.rowOfFile("probe.pro");
            SCOPED_TRACE(std::string(f->control) + " = " + std::to_string(stored));

            // Shown and taken back unchanged: no field to write.
            setCell(t, r, column, t.shownCell(r, column));
            EXPECT_TRUE(t.patchOf(r).empty());
            const std::string csv = exportCsv(t, {column}, {r});
            const ImportPlan same = planImport(t, csv);
            EXPECT_TRUE(same.ok() && same.changes.empty()) << csv;

            // The number typed into a cell that shows an entry: that number, or the field's
            // refusal ("38" is no entry of the first statistic: it must not become -2).
            ItemRecord base = probeRecord(*f);
            storeField(base, *f, storedOfPosition(*f, 0));
            w.dir.write("items/probe.pro", itemFileBytes(base));
            t = load(w);
            const std::string typed = std::to_string(stored);
            const ImportPlan plan = planImport(t, "file," + std::string(f->control) +
                                                      "\r\nprobe.pro," + typed + "\r\n");
            const int p = positionOfStored(*f, stored);
            if (p >= 0 && static_cast<std::size_t>(p) < entries) {
                ASSERT_TRUE(plan.ok()) << plan.problems.front().text();
                applyImport(t, plan);
                ItemRecord patched = t.row(r).record;
                applyChanges(patched, t.patchOf(r).fields);
                EXPECT_EQ(storedNumber(patched, *f), stored);
            } else {
                ASSERT_FALSE(plan.ok());
                EXPECT_NE(plan.problems.front().message.find("'" + typed + "' is not an entry of " +
                                                             std::string(f->control)),
                          std::string::npos)
                    << plan.problems.front().text();
            }
        }
    }
}

TEST(FieldRules, everyEntryPickedInTheTableStoresItsNumberAndNothingElse) {
    TableWorld w;
    for (const Field* f : editedLists()) {
        ItemRecord record = probeRecord(*f);
        const Bytes bytes = itemFileBytes(record);
        w.dir.write("items/probe.pro", bytes);
        FolderTable t = load(w);
        const std::size_t r = *t.rowOfFile("probe.pro");
        const int column = columnIndex(f->control);
        const auto& entries = t.texts().shownEntries(*f);
        for (std::size_t p = 0; p < entries.size(); ++p) {
            SCOPED_TRACE(std::string(f->control) + " entry " + std::to_string(p));
            // An entry whose text is empty or shared is picked by its number.
            const bool unique =
                !entries[p].empty() && std::count(entries.begin(), entries.end(), entries[p]) == 1;
            const RowState s = t.withCell(
                r, column, unique ? entries[p] : std::to_string(storedOfPosition(*f, int(p))));
            t.setState(r, s);
            ItemRecord patched = t.row(r).record;
            applyChanges(patched, t.patchOf(r).fields);
            EXPECT_EQ(positionOfStored(*f, storedNumber(patched, *f)), int(p));
            // No byte outside the field (and the type code it implies) changes.
            ItemRecord back = patched;
            storeField(back, *f, storedNumber(record, *f));
            EXPECT_EQ(itemFileBytes(back), bytes);
        }
        // One save on disk per field: the patch is what is written.
        ItemRecord expected = t.row(r).record;
        applyChanges(expected, t.patchOf(r).fields);
        const auto report = t.saveAll();
        ASSERT_TRUE(report.failed.empty()) << report.failed.front().second;
        EXPECT_EQ(readAll(w.item("probe.pro")), itemFileBytes(expected)) << f->control;
    }
}
