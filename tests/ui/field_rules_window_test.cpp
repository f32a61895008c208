// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the field rules: every list, shown and saved unchanged, keeps the
// number stored, a number of no entry included; each entry picked stores its own.
#include "record/field_value.h"
#include "record/item_file.h"
#include "support/item_bytes.h"
#include "ui_world.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace zantor;
using namespace zantor::test;

namespace {

// Stored numbers around both ends of what a list holds.
std::vector<std::int64_t> probeNumbers(int entries) {
    std::vector<std::int64_t> v{-3, -2, -1, 0, 1};
    for (std::int64_t i = entries - 1; i <= entries + 2; ++i)
        v.push_back(i);
    return v;
}

ItemRecord probe(const Field& f, std::int64_t stored) {
    Bytes bytes = makeItemShowing(f.section, 7);
    put32(bytes, 4, 100);
    ItemRecord r;
    readItemBytes(bytes, r);
    storeField(r, f, stored);
    return r;
}

} // namespace

TEST(FieldRulesWindow, everyListSavesBackItsNumberAndEachEntryItsOwn) {
    UiWorld w;
    w.show();
    const std::string path = w.item("probe.pro");
    for (const Field* f : allFields()) {
        if (!isListField(*f) || f->kind == FieldKind::ItemType)
            continue;
        const std::string control(f->control);
        auto* list = w.control<QComboBox>(control.c_str());
        const int entries = list->count();
        for (const std::int64_t v : probeNumbers(entries)) {
            const ItemRecord before = probe(*f, v);
            const std::int64_t stored = storedNumber(before, *f);
            SCOPED_TRACE(control + " = " + std::to_string(stored));
            w.dir.write("items/probe.pro", itemFileBytes(before));
            ASSERT_TRUE(w.main->openItemFile(path));
            // The addiction list shows "None" for a code it has no entry for.
            if (f->kind != FieldKind::Addiction) {
                const int p = positionOfStored(*f, stored);
                EXPECT_EQ(list->currentIndex(), p < entries ? p : -1);
            }
            QTest::mouseClick(w.control<QPushButton>("saveButton"), Qt::LeftButton);
            ItemRecord after;
            readItem(path, after);
            EXPECT_EQ(storedNumber(after, *f), stored);
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
        // Each entry chosen by keyboard stores the number that shows it again.
        w.dir.write("items/probe.pro", itemFileBytes(probe(*f, storedOfPosition(*f, 0))));
        ASSERT_TRUE(w.main->openItemFile(path));
        for (int pick = 1; pick < std::min(entries, 12); ++pick) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            ASSERT_EQ(list->currentIndex(), pick) << control;
            QTest::mouseClick(w.control<QPushButton>("saveButton"), Qt::LeftButton);
            ItemRecord after;
            readItem(path, after);
            EXPECT_EQ(positionOfStored(*f, storedNumber(after, *f)), pick) << control;
            std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add);
        }
    }
}
