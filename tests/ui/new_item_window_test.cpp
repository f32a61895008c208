// SPDX-License-Identifier: GPL-3.0-or-later
// New items from the windows: Ctrl+N, the item list's and the table's context menus.
#include "record/field_value.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "support/item_bytes.h"
#include "table/columns.h"
#include "ui/table_window.h"
#include "ui_world.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

using namespace zantor;
using namespace zantor::test;

namespace {

// Right-clicks `widget` at `at` through its window, as the system delivers it, and picks
// the entries of the context menu by their texts, one per level of submenus, with the
// keyboard.
void pickFromContextMenu(QWidget* widget, QPoint at, const QStringList& path) {
    // The queued picks hold pick and path by reference, so they rely on running while the
    // right-click below is still being handled, that is, while this function is still on the
    // stack.
    std::function<void(int)> pick = [&](int level) {
        // A zero-delay timer runs only once the event loop turns, so by then the menu (or the
        // submenu that Key_Right opened) is the active popup.
        QTimer::singleShot(0, [&, level] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no menu for " << path[level].toStdString();
                return;
            }
            QAction* found = nullptr;
            // Texts are compared exactly, with any '&' mnemonic marker, as "&New item" in the
            // callers shows; if two entries share a text, the last one wins.
            for (QAction* a : menu->actions())
                if (a->text() == path[level])
                    found = a;
            if (!found) {
                ADD_FAILURE() << "no entry " << path[level].toStdString();
                // Closing the popup lets the test go on instead of waiting on a menu that nothing
                // will pick from.
                menu->close();
                return;
            }
            menu->setActiveAction(found);
            // Key_Right opens the submenu of the active entry, and the next level is queued again
            // so that it runs once that submenu is shown.
            if (level + 1 < path.size()) {
                QTest::keyClick(menu, Qt::Key_Right);
                pick(level + 1);
            } else {
                // On the last level, Return triggers the entry's action.
                QTest::keyClick(menu, Qt::Key_Return);
            }
        });
    };
    // The first pick is queued before the click, so it is already waiting when the menu appears.
    pick(0);
    QWidget* window = widget->window();
    // The click goes to the window's QWindow at the widget point mapped into window coordinates,
    // so it passes through Qt's full delivery and reaches the widget as a context-menu request.
    // For example, (5,5) in a viewport at offset (10,40) becomes (15,45).
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
}

class NewItemWindowTest : public WindowTest {
protected:
    // The shortcut is sent to the main window itself, not to any field in it.
    void pressCtrlN() { QTest::keyClick(w.main.get(), Qt::Key_N, Qt::ControlModifier); }
    // Returns the current text of the line edit with this object name.
    QString shown(const char* control) { return w.control<QLineEdit>(control)->text(); }
    // Reads the folder's pro_item.msg text file, where the items' names and descriptions are kept
    // by number.
    std::string msg() const { return readText(w.file("pro_item.msg")); }
};

} // namespace

TEST_F(NewItemWindowTest, ctrlNProposesTheNextNameWritesACopyWithFreeNumbersAndOpensIt) {
    showWith("weapon01.pro");
    const std::string target = w.item("weapon02.pro");
    // Queues the answer of the save dialog; with no answer queued, the dialog counts as cancelled
    // (see the next test).
    w.dialogs.saveFiles.push_back(QString::fromStdString(target));
    pressCtrlN();
    ASSERT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("\n").toStdString();
    ASSERT_GE(w.dialogs.saveDialog.size(), 2);
    // Entry 1 of what the save dialog was given is the proposed path: the next number after
    // weapon01.
    EXPECT_EQ(w.dialogs.saveDialog[1].toStdString(), target);
    EXPECT_EQ(w.main->openPath(), target);
    EXPECT_TRUE(w.main->saved());
    EXPECT_EQ(shown("textIDfield"), QStringLiteral("800")); // 100 to 700 are taken
    EXPECT_EQ(shown("nameField"), QStringLiteral("Knife"));
    // The copy must equal the source byte for byte except two 32-bit fields: offset 0 takes
    // whatever id the new file got, and offset 4 takes the new text id, 800.
    Bytes expected = readAll(w.item("weapon01.pro"));
    put32(expected, 0, get32(readAll(target), 0));
    put32(expected, 4, 800);
    EXPECT_EQ(readAll(target), expected);
    // The new item gets an id of its own rather than 1.
    EXPECT_NE(get32(readAll(target), 0), 1);
    // Between 701 and 3100: the file keeps its order.
    EXPECT_NE(msg().find("{701}{}{Opens a door.}\r\n{800}{}{Knife}\r\n{801}{}{A small knife.}\r\n"
                         "{3100}"),
              std::string::npos)
        << msg();
}

TEST_F(NewItemWindowTest, ctrlNCancelledOrRefusedWritesNothingAndKeepsTheOpenItem) {
    showWith("weapon01.pro");
    const std::string before = msg();
    // Lists the file names in the items folder, so the test can show that no file appeared.
    const auto names = [this] {
        std::set<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(w.dir.file("items")))
            found.insert(entry.path().filename().string());
        return found;
    };
    const std::set<std::string> namesBefore = names();
    pressCtrlN(); // the save dialog cancelled
    EXPECT_EQ(w.main->openPath(), w.item("weapon01.pro"));
    // A name that is there in other letters is refused in a message box (where letter
    // case counts, as the twin in the way; elsewhere as the file itself).
    w.dialogs.saveFiles.push_back(QString::fromStdString(w.item("AMMO0001.PRO")));
    pressCtrlN();
    // Exactly one error: the refused name, and nothing from the cancelled first try.
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_TRUE(w.dialogs.errors[0].contains("AMMO0001.PRO")) << w.dialogs.errors[0].toStdString();
    // Neither the text file nor the folder changed, so the refusal happens before anything is
    // written.
    EXPECT_EQ(msg(), before);
    EXPECT_EQ(names(), namesBefore);
    EXPECT_EQ(w.main->openPath(), w.item("weapon01.pro"));
}

TEST_F(NewItemWindowTest, ctrlNWithNoItemOpenSaysWhy) {
    w.show();
    pressCtrlN();
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0], "Open an item first: the new item is made from the open one");
}

TEST_F(NewItemWindowTest, theItemListsContextMenuMakesACopyAndANewItemOfEachType) {
    showWith("drug0001.pro");
    // Points the item list at the items folder and asks for a scan.
    clearAndType(w.control<QLineEdit>("dirField"), QString::fromStdString(w.dir.file("items")));
    click(w.control<QPushButton>("refreshButton"));
    auto* list = w.control<QListWidget>("itemList");
    // Entries are matched by substring, since an entry's text may hold more than the file name.
    const auto listed = [list](const QString& file) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().contains(file))
                return true;
        return false;
    };
    // The scan runs from a timer: its entries come in a moment.
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("drug0001.pro")); }, 2000));
    // drug0002 must not exist yet, so its later appearance shows the copy was listed.
    ASSERT_FALSE(listed(QStringLiteral("drug0002.pro")));
    w.dialogs.saveFiles.push_back(QString::fromStdString(w.item("drug0002.pro")));
    // Right-clicks near the top-left of the list, on its first entry.
    pickFromContextMenu(list->viewport(), QPoint(5, 5), {"New item from this one"});
    ASSERT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(w.main->openPath(), w.item("drug0002.pro"));
    // The list shows the new file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return listed(QStringLiteral("drug0002.pro")); }, 2000));

    // A blank ammo item: the folder's one ammo item gives it its values.
    w.dialogs.saveFiles.push_back(QString::fromStdString(w.item("ammo0002.pro")));
    // A two-level path: the "&New item" submenu, then its "Ammo" entry.
    pickFromContextMenu(list->viewport(), QPoint(5, 5), {"&New item", "Ammo"});
    ASSERT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(w.dialogs.saveDialog[1].toStdString(), w.item("ammo0002.pro"));
    EXPECT_EQ(w.main->openPath(), w.item("ammo0002.pro"));
    EXPECT_EQ(shown("nameField"), QStringLiteral("New ammo"));
    // Each common field and each ammo field of the new item must hold the same stored number as
    // the folder's ammo0001. Only the item id and text id are skipped, since a new item gets fresh
    // ones.
    ItemRecord ammo, made;
    readItem(w.item("ammo0001.pro"), ammo);
    readItem(w.item("ammo0002.pro"), made);
    std::vector<const Field*> fields;
    for (const Field& f : commonFields())
        fields.push_back(&f);
    for (const Field& f : sectionFields(Section::Ammo))
        fields.push_back(&f);
    for (const Field* f : fields) {
        if (f->control == "itemIDfield" || f->control == "textIDfield")
            continue;
        EXPECT_EQ(storedNumber(made, *f), storedNumber(ammo, *f)) << f->control;
    }

    // Every new entry has a name that a screen reader reads.
    auto* menu = w.main->findChild<QMenu*>(QStringLiteral("newItemMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->accessibleName(), QStringLiteral("New item"));
    EXPECT_EQ(menu->actions().size(), 7);
}

TEST(NewItemFromTable, theTablesContextMenuMakesANewItemFromTheRowAndOpensIt) {
    // No fixture here: the world is built directly, and no item is opened.
    UiWorld u;
    u.show();
    clearAndType(u.control<QLineEdit>("dirField"), QString::fromStdString(u.dir.file("items")));
    // Ctrl+T opens the folder table as a child of the main window.
    QTest::keyClick(u.main.get(), Qt::Key_T, Qt::ControlModifier);
    auto* table = u.main->findChild<TableWindow*>();
    ASSERT_NE(table, nullptr);
    const auto row = table->table().rowOfFile("key00001.pro");
    ASSERT_TRUE(row.has_value());
    auto* view = table->findChild<QTableView*>(QStringLiteral("tableView"));
    ASSERT_NE(view, nullptr);
    // The view's own order: find the row's cell as shown.
    QModelIndex cell;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString().contains(QStringLiteral("key00001")))
            cell = view->model()->index(r, 0);
    ASSERT_TRUE(cell.isValid());
    const QPoint at = view->visualRect(cell).center();
    // Compared with the folder as it was: the new item's row is the one new row.
    u.dialogs.folders.push_back(QString::fromStdString(u.dir.file("items")));
    pickFromContextMenu(view->viewport(), at, {"Compare with &folder..."});
    ASSERT_NE(table->base(), nullptr) << u.dialogs.errors.join("\n").toStdString();
    const int rowsBefore = view->model()->rowCount();
    // An unsaved edit of the row's price: the copy takes it, the row keeps it unsaved.
    table->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(table));
    const QModelIndex price = cell.siblingAtColumn(columnIndex("priceField"));
    view->scrollTo(price);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(price).center());
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F2);
    // F2 opens an editor on the price cell, and that editor takes the focus.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, view);
    // Ctrl+A selects the old price so that typing replaces it; Return commits the edit to the
    // table.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("777"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // A snapshot of the source file, to show later that its unsaved edit was never written.
    const Bytes sourceFile = readAll(u.item("key00001.pro"));
    ASSERT_TRUE(table->table().rowChanged(*row));
    view->scrollTo(cell);
    const QPoint rowAt = view->visualRect(cell).center();
    // Makes the row's first cell current before the right-click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowAt);
    u.dialogs.saveFiles.push_back(QString::fromStdString(u.item("key00002.pro")));
    pickFromContextMenu(view->viewport(), rowAt, {"&New item from this row..."});
    ASSERT_TRUE(u.dialogs.errors.isEmpty()) << u.dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(u.dialogs.saveDialog[1].toStdString(), u.item("key00002.pro"));
    EXPECT_EQ(u.main->openPath(), u.item("key00002.pro"));
    EXPECT_TRUE(std::filesystem::exists(u.item("key00002.pro")));

    // The table gained the item's row, current, with its new numbers and the copied name.
    ASSERT_EQ(view->model()->rowCount(), rowsBefore + 1);
    const auto added = table->table().rowOfFile("key00002.pro");
    ASSERT_TRUE(added.has_value());
    const std::size_t source = *row;
    // The id column shows the id read from the first 32 bits of the new file.
    EXPECT_EQ(table->table().cell(*added, columnIndex("itemIDfield")),
              std::to_string(get32(readAll(u.item("key00002.pro")), 0)));
    EXPECT_NE(table->table().cell(*added, columnIndex("textIDfield")),
              table->table().cell(source, columnIndex("textIDfield")));
    EXPECT_EQ(table->table().cell(*added, columnIndex("nameField")),
              table->table().cell(source, columnIndex("nameField")));
    // The copy takes the row's unsaved price, 777, not the price on disk.
    EXPECT_EQ(table->table().cell(*added, columnIndex("priceField")), "777");
    // The new row matches its file, while the source row still holds its unsaved edit.
    EXPECT_FALSE(table->table().rowChanged(*added));
    EXPECT_TRUE(table->table().rowChanged(source));
    EXPECT_EQ(readAll(u.item("key00001.pro")), sourceFile);
    EXPECT_TRUE(view->currentIndex().data().toString().contains(QStringLiteral("key00002")));
    // The row header ends in "(new)" because the compared folder had no such file.
    EXPECT_TRUE(view->model()
                    ->headerData(view->currentIndex().row(), Qt::Vertical)
                    .toString()
                    .endsWith(QStringLiteral("(new)")));
    table->close();
}
