// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "settings/file_settings_store.h"
#include "support/item_bytes.h"
#include "table/csv.h"
#include "table_world.h"
#include "ui/table_dialogs.h"
#include "ui/table_window.h"
#include "ui_world.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

// Google Test picks up this overload to print a QString in a failed expectation as quoted UTF-8
// text, instead of as raw bytes.
void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Answers the table window's own dialogs from fields that each test sets beforehand, and records
// what the window passed in, so tests can check both sides.
class ScriptedTableDialogs final : public TableDialogs {
public:
    // Returned as is by chooseOpenFile. It stays empty until a test writes a CSV path into it.
    QString openFile;
    // Returned by askNumberChange. The tests read the bool as the choice between multiplying
    // (true) and adding (false): {true, 1.5} turns a price of 1100 into 1650.
    std::optional<NumberChange> change;
    // The answer confirmImport gives after it records the preview. True lets the import go ahead.
    bool applyImport = true;
    // The lines the window last offered for confirmation, one entry per line, compared whole by
    // the import test.
    QStringList preview;

    QString chooseOpenFile(QWidget*, const QString&, const QStringList&) override {
        return openFile;
    }
    // The column text last passed to askNumberChange. The multiply test expects the header here
    // ("Price"), not the key.
    QString changedColumn;
    std::optional<NumberChange> askNumberChange(QWidget*, const QString& column, int) override {
        changedColumn = column;
        return change;
    }
    bool confirmImport(QWidget*, const QStringList& changes) override {
        preview = changes;
        return applyImport;
    }
};

// The table window over a small folder, with prices that sort differently as
// numbers and as text.
class TableWindowTest : public ::testing::Test {
protected:
    // Keeps the settings file inside the world's folder, so a window opened later by open() reads
    // what an earlier window saved.
    TableWindowTest() : store(w.dir.path() / "config") {
        // As numbers the prices sort key(3), drug(90), armor(250), weapon(1100). As text they sort
        // "1100", "250", "3", "90", which is weapon, armor, key, drug.
        for (const auto& [file, price] : {std::pair{"weapon.pro", 1100},
                                          {"drug.pro", 90},
                                          {"armor.pro", 250},
                                          {"key.pro", 3}}) {
            // Copies the world's item and writes it under items/ with the price as 32 bits at byte
            // 48. The save tests read the price back from the same offset.
            Bytes b = readAll(w.item(file));
            put32(b, 48, price);
            w.dir.write(std::string("items/") + file, b);
        }
        // Runs last, so the window loads the rewritten prices rather than the originals.
        open();
    }

    // Builds a window over the world's items and routes its open requests into `opened`. Calling
    // it again after close() shows what a new window takes from the shared settings store.
    void open() {
        TableSource source;
        source.folder = w.items();
        source.paths = w.paths();
        // Assigning to win destroys any earlier window, so only the newest one exists.
        win = std::make_unique<TableWindow>(source, store, dialogs, tableDialogs);
        QObject::connect(win.get(), &TableWindow::openRequested,
                         [this](const std::string& path) { opened.push_back(path); });
        win->show();
        QApplication::setActiveWindow(win.get());
        // ASSERT_TRUE in a void helper returns from this helper only, and the test then carries on
        // against a window that is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }

    // The view's model, so rows come in the order shown, after any sorting and filtering. They are
    // not in the table's own order.
    QAbstractItemModel* model() const { return named<QTableView>(*win, "tableView")->model(); }

    // Scans the shown rows for the file. It returns -1 when a filter hides the row.
    int rowOf(const char* file) const {
        for (int r = 0; r < model()->rowCount(); ++r)
            if (model()->index(r, columnIndex("file")).data().toString() == QLatin1String(file))
                return r;
        // With -1, model()->index gives an invalid index, so cell() then returns an empty string
        // rather than failing.
        return -1;
    }

    QString cell(const char* file, const char* key) const {
        return model()->index(rowOf(file), columnIndex(key)).data().toString();
    }

    // The file column of every shown row, top to bottom. Tests compare this to check sorting and
    // filtering.
    std::vector<std::string> fileOrder() const {
        std::vector<std::string> files;
        for (int r = 0; r < model()->rowCount(); ++r)
            files.push_back(model()->index(r, columnIndex("file")).data().toString().toStdString());
        return files;
    }

    // Clicks a cell as the user does (with Ctrl to add it to the selection).
    void clickCell(const char* file, const char* key, Qt::KeyboardModifiers mods = {}) {
        // Scrolling first keeps visualRect inside the viewport. A cell scrolled out of view would
        // give a rectangle the click misses.
        const QModelIndex i = model()->index(rowOf(file), columnIndex(key));
        named<QTableView>(*win, "tableView")->scrollTo(i);
        QTest::mouseClick(named<QTableView>(*win, "tableView")->viewport(), Qt::LeftButton, mods,
                          named<QTableView>(*win, "tableView")->visualRect(i).center());
    }

    // Keys go to whatever has focus, such as an open cell editor or the filter field. They go to
    // the view only when nothing in the application has focus.
    void key(int k, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : named<QTableView>(*win, "tableView");
        QTest::keyClick(target, static_cast<Qt::Key>(k), mods);
    }

    // Selects a cell and types a value into it, ending with Enter or Ctrl+Enter.
    void typeCell(const char* file, const char* keyName, const QString& text,
                  bool toSelection = false) {
        // With toSelection the earlier clicks have already built the selection, and another plain
        // click here would replace it with one cell.
        if (!toSelection)
            clickCell(file, keyName);
        named<QTableView>(*win, "tableView")->setFocus();
        // F2 opens the current cell's editor, which then takes focus. The assertion below checks
        // that an editor really opened.
        QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, named<QTableView>(*win, "tableView"));
        // Ctrl+A selects the cell's old text, so the typed text replaces it instead of being added
        // to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        // Ctrl+Return asks for the value to go into every selected cell of the column, as the
        // Ctrl+Enter test checks. Plain Return edits only this cell.
        QTest::keyClick(editor, Qt::Key_Return, toSelection ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::processEvents(); // the view commits an editor's Enter a moment later
    }

    // The temporary folder of items that every test starts from. It is declared before store,
    // because store's path is built from it in the constructor.
    TableWorld w;
    FileSettingsStore store;
    // Records the general dialogs: errors, questions, titles and default buttons. It also answers
    // from the queues that tests fill.
    ScriptedDialogs dialogs;
    ScriptedTableDialogs tableDialogs;
    std::unique_ptr<TableWindow> win;
    // Every path the window asked the editor to open, in order.
    std::vector<std::string> opened;
};

} // namespace

TEST_F(TableWindowTest, headerClickSortsNumbersAsNumbersAndTheFilterMatchesAsYouType) {
    const int price = columnIndex("priceField");
    named<QTableView>(*win, "tableView")->scrollTo(model()->index(0, price));
    auto* header = named<QTableView>(*win, "tableView")->horizontalHeader();
    // The middle of the price column's header section, 5 pixels down, in header viewport
    // coordinates. The column was scrolled into view just above, so this point is on screen.
    const QPoint at(header->sectionViewportPosition(price) + header->sectionSize(price) / 2, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // Ascending numeric order. Sorting as text would give weapon, armor, key, drug instead.
    EXPECT_EQ(fileOrder(),
              (std::vector<std::string>{"key.pro", "drug.pro", "armor.pro", "weapon.pro"}));
    // A second click on the same header reverses the order, so the largest price, 1100, comes
    // first.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(fileOrder().front(), "weapon.pro");

    typeInto(named<QLineEdit>(*win, "filterField"),
             QStringLiteral("RIF")); // the name, any letter case
    EXPECT_EQ(fileOrder(), std::vector<std::string>{"weapon.pro"});
    clearAndType(named<QLineEdit>(*win, "filterField"), QStringLiteral("key.p")); // the file name
    EXPECT_EQ(fileOrder(), std::vector<std::string>{"key.pro"});
    EXPECT_EQ(named<QLabel>(*win, "countLabel")->text(),
              QStringLiteral("1 of 4 items shown; 0 changed."));
}

// Finds the "&Show column" submenu among the column button's menu entries, by its text and by its
// having a submenu.
TEST_F(TableWindowTest, theShowColumnMenuListsTheColumnsByTheirHeaders) {
    QMenu* menu = named<QToolButton>(*win, "columnsButton")->menu();
    QMenu* each = nullptr;
    for (QAction* a : menu->actions())
        if (a->menu() && a->text() == QStringLiteral("&Show column"))
            each = a->menu();
    ASSERT_NE(each, nullptr);
    QStringList texts;
    for (QAction* a : each->actions())
        texts << a->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Range (attack 1)")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("Price")));
    // Keys such as range1Field must not appear as entry text.
    EXPECT_FALSE(texts.contains(QStringLiteral("range1Field")));
    // A set drops duplicates, so equal sizes mean no two entries share a text.
    EXPECT_EQ(texts.size(), QSet<QString>(texts.begin(), texts.end()).size()); // each its own
}

TEST_F(TableWindowTest, aTypePresetShowsThatTypesColumnsAndIsRemembered) {
    // The button opens its menu; "&Weapon columns" is chosen by its key.
    QMenu* menu = named<QToolButton>(*win, "columnsButton")->menu();
    // The click below returns only once the menu has closed, so the key is sent from this timer
    // while the menu is open. The timer polls every 10 ms, giving up after 500 tries, until the
    // menu is the active popup.
    int tries = 0;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() != menu && ++tries < 500) {
            timer.start(10);
            return;
        }
        QTest::keyClick(menu, Qt::Key_W);
        // If W picked nothing, the menu would stay open and hold up the click. Closing it lets the
        // test fail instead of hanging.
        if (menu->isVisible()) {
            ADD_FAILURE() << "the menu stayed open";
            menu->close();
        }
    });
    timer.start(0);
    QTest::mouseClick(named<QToolButton>(*win, "columnsButton"), Qt::LeftButton);
    EXPECT_TRUE(win->columnShown("minDmgField"));
    EXPECT_TRUE(win->columnShown("priceField"));
    EXPECT_TRUE(win->columnShown("nameField"));
    EXPECT_FALSE(win->columnShown("ACfield"));
    // ... and that type's rows only.
    EXPECT_EQ(fileOrder(), std::vector<std::string>{"weapon.pro"});
    // Set before closing, so the reopened window shows whether column widths are saved along with
    // the preset.
    named<QTableView>(*win, "tableView")->setColumnWidth(columnIndex("priceField"), 123);
    win->close();
    open();
    EXPECT_FALSE(win->columnShown("ACfield"));
    EXPECT_TRUE(win->columnShown("minDmgField"));
    EXPECT_EQ(named<QTableView>(*win, "tableView")->columnWidth(columnIndex("priceField")), 123);
}

TEST_F(TableWindowTest, eachRowsFileAndNameStayInViewWhileScrollingRight) {
    QTableView* view = named<QTableView>(*win, "tableView");
    // Scrolled as far right as it goes, so the file and name columns are out of view and only the
    // row header can show them.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    const auto rowHeader = [&](const char* file) {
        return view->verticalHeader()->model()->headerData(rowOf(file), Qt::Vertical).toString();
    };
    EXPECT_TRUE(view->verticalHeader()->isVisible());
    // The row header joins the file name and the item name with two spaces.
    EXPECT_TRUE(rowHeader("weapon.pro")
                    .contains(QStringLiteral("weapon.pro  ") + cell("weapon.pro", "nameField")));
    typeCell("weapon.pro", "nameField", QStringLiteral("Long Rifle"));
    // After the name is edited, the header follows it at once without any reload.
    EXPECT_TRUE(rowHeader("weapon.pro").endsWith(QStringLiteral("weapon.pro  Long Rifle")));
}

TEST_F(TableWindowTest, theFilterMatchesTheType) {
    named<QLineEdit>(*win, "filterField")->setFocus();
    QTest::keyClicks(named<QLineEdit>(*win, "filterField"), QStringLiteral("armo"));
    EXPECT_EQ(fileOrder(), std::vector<std::string>{"armor.pro"});
}

TEST_F(TableWindowTest, aCellEditsAsTheFormAndRefusesWithTheFormsMessage) {
    // Price is entered as an integer. The accessibility and font checks below then see the cell as
    // changed from 1100.
    typeCell("weapon.pro", "priceField", QStringLiteral("1250"));
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1250"));
    // Screen readers hear what the colours show: a changed cell, a cell of no meaning.
    QAccessibleTableInterface* cells =
        QAccessible::queryAccessibleInterface(named<QTableView>(*win, "tableView"))
            ->tableInterface();
    ASSERT_NE(cells, nullptr);
    EXPECT_EQ(cells->cellAt(rowOf("weapon.pro"), columnIndex("priceField"))
                  ->text(QAccessible::Description),
              QStringLiteral("Changed; was: 1100"));
    EXPECT_EQ(
        cells->cellAt(rowOf("weapon.pro"), columnIndex("ACfield"))->text(QAccessible::Description),
        QStringLiteral("Not applicable to this item's type"));
    // A cell that applies to its item's type and is unchanged has no description at all.
    EXPECT_EQ(
        cells->cellAt(rowOf("armor.pro"), columnIndex("ACfield"))->text(QAccessible::Description),
        QString());
    EXPECT_EQ(model()
                  ->index(rowOf("weapon.pro"), columnIndex("priceField"))
                  .data(Qt::FontRole)
                  .value<QFont>()
                  .bold(),
              true);
    // Refused: the error comes through the dialogs, and the cell keeps its last good value, 1250.
    typeCell("weapon.pro", "priceField", QStringLiteral("12x0"));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("'12x0' is not a valid integer value")});
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1250"));

    // A list cell opens the list: choose the entry by keyboard.
    clickCell("weapon.pro", "looksList");
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_F2);
    QWidget* list = QApplication::focusWidget();
    // Down moves from "Rifle" to the next entry in the list, which is "Energy Weapon".
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell("weapon.pro", "looksList"), QStringLiteral("Energy Weapon"));

    // Undo and redo with the keyboard.
    named<QTableView>(*win, "tableView")->setFocus();
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell("weapon.pro", "looksList"), QStringLiteral("Rifle"));
    // The second undo already gives 1100, so the refused "12x0" left no undo step behind.
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1100"));
    // Ctrl+Shift+Z redoes the price edit.
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1250"));
}

TEST_F(TableWindowTest, ctrlEnterSetsEverySelectedCellOfTheColumnOrNone) {
    clickCell("weapon.pro", "weightField");
    // Ctrl adds the key's cell to the weapon's cell already selected, giving two cells in one
    // column.
    clickCell("key.pro", "weightField", Qt::ControlModifier);
    typeCell("key.pro", "weightField", QStringLiteral("7"), true);
    EXPECT_EQ(cell("weapon.pro", "weightField"), QStringLiteral("7"));
    EXPECT_EQ(cell("key.pro", "weightField"), QStringLiteral("7"));
    // drug.pro was not selected, so its weight must not become 7.
    EXPECT_EQ(cell("drug.pro", "weightField") == QStringLiteral("7"), false);

    // An armor item has no range: nothing is set, not even the weapon's; the cell
    // refused is named by its row and header.
    clickCell("armor.pro", "range1Field");
    clickCell("weapon.pro", "range1Field", Qt::ControlModifier);
    // One selected cell cannot take the value, so the whole change is refused, including the
    // weapon's cell, which could.
    typeCell("weapon.pro", "range1Field", QStringLiteral("9"), true);
    EXPECT_EQ(dialogs.errors,
              QStringList{QStringLiteral("Nothing was changed:\ntable row 1 (armor.pro), Range "
                                         "(attack 1): armor items have no range1Field: the cell "
                                         "must be empty")});
    EXPECT_NE(cell("weapon.pro", "range1Field"), QStringLiteral("9"));
}

TEST_F(TableWindowTest, addAndMultiplyCheckEveryCellFirst) {
    clickCell("weapon.pro", "priceField");
    clickCell("drug.pro", "priceField", Qt::ControlModifier);
    // Multiplies the selection by 1.5. The weapon's 1100 becomes 1650, and the drug's 90 becomes
    // 135.
    tableDialogs.change = NumberChange{true, 1.5};
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(tableDialogs.changedColumn, QStringLiteral("Price")); // its header, not its key
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1650"));
    EXPECT_EQ(cell("drug.pro", "priceField"), QStringLiteral("135"));
    // Adding 2147483000 gives 2147484650 for the weapon, which is above the 32-bit maximum of
    // 2147483647. The drug's 2147483135 would fit, but the whole change is refused with one error.
    tableDialogs.change = NumberChange{false, 2147483000};
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(cell("drug.pro", "priceField"), QStringLiteral("135")); // 135 would fit, 1650 not
}

TEST_F(TableWindowTest, copyGivesTabSeparatedTextAndPasteTakesABlockFromASpreadsheet) {
    clickCell("weapon.pro", "weightField");
    // Shift extends the selection along the weapon's row from weight to price, giving one row of
    // cells.
    clickCell("weapon.pro", "priceField", Qt::ShiftModifier);
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_C, Qt::ControlModifier);
    // The clipboard is read back as tab-separated records.
    const auto copied = readCsv(QApplication::clipboard()->text().toStdString(), '\t').strings();
    ASSERT_EQ(copied.size(), 1u);
    // One record, ending in the price, because the price column comes after the weight column.
    EXPECT_EQ(copied[0].back(), "1100");

    // A 2×2 block pasted at weight starts at the weight cell and spreads right and down. Its
    // quoted "1,5" lands in the first row's price column.
    QApplication::clipboard()->setText(QStringLiteral("11\t\"1,5\"\n12\t13\n"));
    clickCell(fileOrder()[0].c_str(), "weightField");
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(dialogs.errors.size(), 1); // "1,5" is no price: nothing is pasted
    EXPECT_EQ(dialogs.errors[0],
              QStringLiteral("Nothing was changed:\ntable row %1 (%2), Price: '1,5' is not a "
                             "valid integer value")
                  .arg(*win->table().rowOfFile(fileOrder()[0]) + 1) // the row header's number
                  .arg(QString::fromStdString(fileOrder()[0])));
    EXPECT_NE(model()->index(0, columnIndex("weightField")).data().toString(),
              QStringLiteral("11"));
    // The same block with integers and CRLF line ends pastes whole: 11 goes into the first row's
    // weight, and 13 into the second row's price.
    QApplication::clipboard()->setText(QStringLiteral("11\t15\r\n12\t13\r\n"));
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model()->index(0, columnIndex("weightField")).data().toString(),
              QStringLiteral("11"));
    EXPECT_EQ(model()->index(1, columnIndex("priceField")).data().toString(), QStringLiteral("13"));
}

TEST_F(TableWindowTest, rowsChangedOnDiskAreMarkedAndReloadKeepsOrDropsEditsUndoably) {
    // Two unsaved edits in different rows. Only the weapon's file is then replaced on disk.
    typeCell("weapon.pro", "weightField", QStringLiteral("9"));
    typeCell("armor.pro", "priceField", QStringLiteral("777"));
    // Another program replaces the weapon's file with another price, as editors do.
    Bytes other = readAll(w.item("weapon.pro"));
    put32(other, 48, 4444);
    w.dir.write("items/weapon.new", other);
    // Renaming a fresh file over the old one replaces the file instead of writing into it.
    std::filesystem::rename(w.item("weapon.new"), w.item("weapon.pro"));
    QAbstractItemModel* rows = named<QTableView>(*win, "tableView")->verticalHeader()->model();
    const auto header = [&](const char* file) {
        return rows->headerData(rowOf(file), Qt::Vertical).toString();
    };
    // QTRY_VERIFY keeps processing events until the mark appears or its timeout runs out, because
    // the change is noticed only after the file is replaced.
    QTRY_VERIFY(header("weapon.pro").endsWith(QStringLiteral("(changed on disk)")));
    EXPECT_FALSE(header("armor.pro").contains(QStringLiteral("disk")));
    EXPECT_TRUE(
        named<QLabel>(*win, "countLabel")->text().contains(QStringLiteral("1 changed on disk")));

    // F5 reloads the marked row; Enter keeps the edits over the file's new values.
    dialogs.choices = {QStringLiteral("Keep my edits")};
    clickCell("key.pro", "priceField"); // no marked row selected: every marked row
    key(Qt::Key_F5);
    // Keep is also the default button, so a plain Enter would choose it.
    EXPECT_EQ(dialogs.defaultChoices.back(), QStringLiteral("Keep my edits"));
    // The file's new price comes in, while the weight edit on the same row stays, and so does the
    // other row's edit.
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("4444"));
    EXPECT_EQ(cell("weapon.pro", "weightField"), QStringLiteral("9"));
    EXPECT_EQ(cell("armor.pro", "priceField"), QStringLiteral("777"));
    EXPECT_FALSE(header("weapon.pro").contains(QStringLiteral("disk")));

    // Undo brings the row back as it was; reloading again and dropping the edits leaves
    // the file's values.
    key(Qt::Key_Z, Qt::ControlModifier);
    // Undo puts the whole row back, both the pre-reload price and the kept weight edit.
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1100"));
    EXPECT_EQ(cell("weapon.pro", "weightField"), QStringLiteral("9"));
    dialogs.choices = {QStringLiteral("Drop my edits")};
    clickCell("weapon.pro", "priceField");
    key(Qt::Key_F5);
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("4444"));
    // Dropping the edits discards the weight of 9 as well, leaving the file's values.
    EXPECT_NE(cell("weapon.pro", "weightField"), QStringLiteral("9"));
    EXPECT_EQ(cell("armor.pro", "priceField"), QStringLiteral("777"));

    // Save all now writes the armor and leaves the reloaded weapon as the other program
    // wrote it.
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    // The weapon was reloaded with its edits dropped, so it has nothing to save, and its bytes
    // stay exactly as the other program wrote them.
    EXPECT_EQ(readAll(w.item("weapon.pro")), other);
    EXPECT_EQ(get32(readAll(w.item("armor.pro")), 48), 777);
    // Waits long enough for any file watch to fire, then checks that the window's own save did not
    // mark the armor row as changed on disk.
    QTest::qWait(400); // our own write is no change on disk
    EXPECT_FALSE(header("armor.pro").contains(QStringLiteral("disk")));
}

TEST_F(TableWindowTest, saveAllWritesTheChangedItemsAndClosingAsksAboutTheRest) {
    typeCell("weapon.pro", "priceField", QStringLiteral("1250"));
    typeCell("key.pro", "nameField", QStringLiteral("Old Key"));
    const Bytes drug = readAll(w.item("drug.pro"));
    // Save all writes only items that have edits.
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(get32(readAll(w.item("weapon.pro")), 48), 1250);
    // drug.pro had no edit, so it keeps every byte.
    EXPECT_EQ(readAll(w.item("drug.pro")), drug);
    // The new name goes into the item message file as entry 400, not into the item file.
    EXPECT_NE(readText(w.proItemMsg()).find("{400}{}{Old Key}"), std::string::npos);
    EXPECT_EQ(named<QLabel>(*win, "countLabel")->text(),
              QStringLiteral("4 of 4 items shown; 0 changed."));

    typeCell("weapon.pro", "priceField", QStringLiteral("1"));
    // Answered Cancel, the question about unsaved changes keeps the window open.
    dialogs.answers = {QMessageBox::Cancel};
    win->close();
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(dialogs.questionTitles.back(), QStringLiteral("Warning"));
    // Answered No, the window closes without saving, so the file keeps the 1250 saved before the
    // edit to 1.
    dialogs.answers = {QMessageBox::No};
    win->close();
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(get32(readAll(w.item("weapon.pro")), 48), 1250);
}

TEST_F(TableWindowTest, enterOrDoubleClickOpensTheRowInTheEditor) {
    clickCell("drug.pro", "nameField");
    // Return on a cell that is not being edited opens that row's item.
    QTest::keyClick(named<QTableView>(*win, "tableView"), Qt::Key_Return);
    clickCell("key.pro", "file");
    const QModelIndex i = model()->index(rowOf("key.pro"), columnIndex("file"));
    QTest::mouseDClick(named<QTableView>(*win, "tableView")->viewport(), Qt::LeftButton, {},
                       named<QTableView>(*win, "tableView")->visualRect(i).center());
    // Compared as paths: on Windows the editor is given the system's separator.
    const auto generic = [](const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const std::string& p : paths)
            out.push_back(std::filesystem::path(p).generic_string());
        return out;
    };
    EXPECT_EQ(generic(opened), generic({w.item("drug.pro"), w.item("key.pro")}));
}

TEST_F(TableWindowTest, enterThatEndsACellsEditMovesDownAndOpensNothing) {
    typeCell("drug.pro", "priceField", QStringLiteral("77"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(cell("drug.pro", "priceField"), QStringLiteral("77"));
    const QModelIndex current = named<QTableView>(*win, "tableView")->currentIndex();
    // Ending an edit with Enter moves the current cell one row down in the same column.
    EXPECT_EQ(current.row(), rowOf("drug.pro") + 1);
    EXPECT_EQ(current.column(), columnIndex("priceField"));
    // Enter on a cell that is not being edited still opens its item.
    key(Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(TableWindowTest, exportAndImportWithAPreview) {
    // Only rows matching "e" are shown, so the export has three item records after its header.
    typeInto(named<QLineEdit>(*win, "filterField"),
             QStringLiteral("e")); // weapon.pro, key.pro, armor.pro: "Jerkin"
    const std::string out = w.dir.file("out.csv");
    dialogs.saveFiles = {QString::fromStdString(out)};
    click(named<QPushButton>(*win, "exportButton"));
    const std::string written = readText(out);
    // The first three bytes are the UTF-8 byte order mark.
    EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF")); // for spreadsheets, as zantor-cli
    const auto records = readCsv(written).strings();
    ASSERT_EQ(records.size(), 4u);
    // The first record is the header, which starts with the file column.
    EXPECT_EQ(records[0][0], "file");

    // As a spreadsheet saves it in a European locale.
    tableDialogs.openFile = QString::fromStdString(
        w.dir.write("in.csv", "\xEF\xBB\xBF"
                              "file;Price;nameField\r\n\"weapon.pro\";1300.0;Rifle\r\n"));
    click(named<QPushButton>(*win, "importButton"));
    EXPECT_EQ(tableDialogs.preview,
              (QStringList{QStringLiteral("Cells separated by semicolons (;)."),
                           QStringLiteral("warning: record 2 (weapon.pro, table row 4), Price: "
                                          "'1300.0' taken as 1300"),
                           QStringLiteral("weapon.pro: priceField 1100 -> 1300")}));
    EXPECT_EQ(cell("weapon.pro", "priceField"), QStringLiteral("1300"));
    // Importing changes the table only, and the file keeps 1100 until it is saved.
    EXPECT_EQ(get32(readAll(w.item("weapon.pro")), 48), 1100); // not saved yet

    // A file saved in Windows-1252 is read so when the user says so, else not at all.
    tableDialogs.openFile = QString::fromStdString(
        w.dir.write("ansi.csv", "file;nameField\r\nweapon.pro;Cr\xE8me\r\n"));
    click(named<QPushButton>(*win, "importButton"));
    // With no queued answer, ask() returns Cancel when that button is offered, so this import
    // stops at the question.
    ASSERT_EQ(dialogs.questions.size(), 1);
    EXPECT_TRUE(dialogs.questions[0].startsWith(QStringLiteral("the file is not UTF-8")));
    EXPECT_TRUE(dialogs.errors.isEmpty()); // Cancel: nothing more is said or done
    EXPECT_EQ(cell("weapon.pro", "nameField"), QStringLiteral("Rifle"));
    // Yes reads the file as Windows-1252, where the byte is è.
    dialogs.answers = {QMessageBox::Yes};
    click(named<QPushButton>(*win, "importButton"));
    EXPECT_EQ(tableDialogs.preview,
              (QStringList{QStringLiteral("Cells separated by semicolons (;)."),
                           QStringLiteral("weapon.pro: nameField Rifle -> Cr\u00e8me")}));
    EXPECT_EQ(cell("weapon.pro", "nameField"), QStringLiteral("Cr\u00e8me"));

    tableDialogs.openFile = QString::fromStdString(
        w.dir.write("bad.csv", "file,priceField\r\nweapon.pro,x\r\nghost.pro,1\r\n"));
    click(named<QPushButton>(*win, "importButton"));
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_EQ(dialogs.errors[0],
              QStringLiteral("Nothing was imported; 2 problems:\n"
                             "record 2 (weapon.pro, table row 4), Price: 'x' is not a valid "
                             "integer value\n"
                             "record 3, File: unknown item file 'ghost.pro'"));
}

TEST(FolderTableFromEditor, ctrlTOpensTheFolderWithTheBrowsersFiltersAndARowOpensInTheEditor) {
    UiWorld u;
    u.show();
    // With the weapon check off, the weapon is left out, so the table has the world's other six
    // items.
    u.control<QCheckBox>("weaponFilter")->setChecked(false); // what the browser would list
    QTest::keyClick(u.main.get(), Qt::Key_T, Qt::ControlModifier);
    auto* table = u.main->findChild<TableWindow*>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->table().rowCount(), 6u);
    EXPECT_FALSE(table->table().rowOfFile("weapon01.pro").has_value());
    named<QTableView>(*table, "tableView")->setFocus();
    QTest::keyClick(named<QTableView>(*table, "tableView"), Qt::Key_Down);
    // Down moves to the second row, and Return asks the main window to open it.
    QTest::keyClick(named<QTableView>(*table, "tableView"), Qt::Key_Return);
    EXPECT_FALSE(u.main->openPath().empty());
    // The check's entry, the table's and the new items' share the item list's context menu.
    const auto actions = u.control<QListWidget>("itemList")->actions();
    // The item list's context menu holds four actions, one of them the folder table's entry.
    EXPECT_EQ(actions.size(), 4);
    EXPECT_TRUE(std::any_of(actions.begin(), actions.end(), [](const QAction* a) {
        return a->text() == QStringLiteral("Show folder as &table");
    }));
    table->close();
}

TEST(FolderTableFromEditor, aFolderThatIsNotThereIsAnErrorAndNoTable) {
    UiWorld u;
    u.show();
    const QString nowhere = QString::fromStdString(u.dir.file("nowhere"));
    // The folder path is typed into the folder field and names nothing on disk.
    clearAndType(u.control<QLineEdit>("dirField"), nowhere);
    QTest::keyClick(u.main.get(), Qt::Key_T, Qt::ControlModifier);
    // No table window is created for a missing folder.
    EXPECT_EQ(u.main->findChild<TableWindow*>(), nullptr);
    ASSERT_EQ(u.dialogs.errors.size(), 1);
    EXPECT_EQ(u.dialogs.errors[0], "'" + nowhere + "' is not a folder");
}

TEST_F(TableWindowTest, comparedWithABaseFolderMarksDifferingCellsAndNewRowsAndFiltersChangedRows) {
    const std::string base = w.dir.file("base");
    std::filesystem::create_directories(base);
    Bytes weapon = readAll(w.item("weapon.pro"));
    put32(weapon, 48, 1000);
    // The base holds the weapon under a capitalised file name with price 1000, so matching it to
    // weapon.pro needs a case-insensitive name comparison.
    w.dir.write("base/WEAPON.PRO", weapon); // the same file name in capitals
    w.dir.write("base/drug.pro", readAll(w.item("drug.pro")));
    w.dir.write("base/armor.pro", readAll(w.item("armor.pro")));
    // key.pro has no base item.

    dialogs.folders.push_back(QString::fromStdString(base));
    named<QTableView>(*win, "tableView")->setFocus();
    key(Qt::Key_B, Qt::ControlModifier); // Compare with folder...
    // A base exists only if the chosen folder was loaded. Otherwise the errors explain why.
    ASSERT_NE(win->base(), nullptr) << dialogs.errors.join('\n').toStdString();

    const QModelIndex price = model()->index(rowOf("weapon.pro"), columnIndex("priceField"));
    // The current price is 1100 and the base has 1000. The tooltip and the accessible description
    // both give the base value.
    EXPECT_EQ(price.data(Qt::ToolTipRole).toString(), QStringLiteral("Base: 1000"));
    EXPECT_EQ(price.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("Base: 1000"));
    EXPECT_TRUE(price.data(Qt::BackgroundRole).isValid());
    const QModelIndex same = model()->index(rowOf("drug.pro"), columnIndex("priceField"));
    // drug.pro was copied unchanged, so its price cell has no tooltip.
    EXPECT_FALSE(same.data(Qt::ToolTipRole).isValid());
    EXPECT_TRUE(model()
                    ->headerData(rowOf("key.pro"), Qt::Vertical)
                    .toString()
                    .endsWith(QStringLiteral("(new)")));
    EXPECT_FALSE(model()
                     ->headerData(rowOf("drug.pro"), Qt::Vertical)
                     .toString()
                     .contains(QStringLiteral("(new)")));

    // With only changed rows shown, drug.pro and armor.pro are hidden. The new key.pro and the
    // changed weapon stay.
    key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // Changed rows only
    std::vector<std::string> files = fileOrder();
    // Sorted, so the check does not depend on the display order.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"key.pro", "weapon.pro"}));

    // An edit that makes the item the base's again takes its row out of the change.
    typeCell("weapon.pro", "priceField", QStringLiteral("1000"));
    EXPECT_FALSE(model()
                     ->index(rowOf("weapon.pro"), columnIndex("priceField"))
                     .data(Qt::ToolTipRole)
                     .toString()
                     .contains(QStringLiteral("Base")));

    // The export writes the base value beside each changed cell.
    key(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier); // every row again
    dialogs.saveFiles.push_back(QString::fromStdString(w.dir.file("changes.csv")));
    QTest::mouseClick(named<QPushButton>(*win, "exportButton"), Qt::LeftButton);
    const auto records = readCsv(readText(w.dir.file("changes.csv"))).strings();
    ASSERT_FALSE(records.empty());
    // The column after the file column holds the base, and each compared field gets its own
    // ".base" column.
    EXPECT_EQ(records[0][1], "base");
    EXPECT_NE(std::find(records[0].begin(), records[0].end(), "priceField.base"), records[0].end());
}
