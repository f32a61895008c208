// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/item_bytes.h"
#include "ui/checkwindow.h"
#include "ui_world.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// The weapon's looks byte beyond the list: an error the check reports at looksList.
void plantLooksFault(UiWorld& w, unsigned char looks) {
    // Reads the whole item file as bytes, so that one byte can be overwritten and everything else
    // is written back unchanged.
    Bytes weapon = readAll(w.item("weapon01.pro"));
    // With 12 the check reports "Looks 12 is not in the list (0 to 10)". With 1 the value lies
    // inside that range again, which is how the last test mends the fault.
    weapon[60] = looks;
    // Writes through the test folder to the same file that the item path names, so the next check
    // and the next open both read the changed byte.
    w.dir.write("items/weapon01.pro", weapon);
}

// Scans every row, hidden ones included, comparing column 4, which holds the rule name. It returns
// the first match, or -1 when no row carries that rule.
int rowOf(QTableWidget* table, const QString& rule) {
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 4)->text() == rule)
            return row;
    return -1;
}

// Collects one column's texts in the table's current row order. With shownOnly, rows hidden by the
// severity filter are skipped, so the result can be shorter than rowCount.
QStringList column(QTableWidget* table, int col, bool shownOnly = false) {
    QStringList out;
    for (int row = 0; row < table->rowCount(); ++row)
        if (!shownOnly || !table->isRowHidden(row))
            out << table->item(row, col)->text();
    return out;
}

// Shows the main window with the weapon's looks fault planted and presses Ctrl+K in it.
CheckWindow* checkWithLooksFault(UiWorld& w) {
    // 12 lies outside the list's 0 to 10, so the check has at least one error to report.
    plantLooksFault(w, 12);
    w.show();
    // Ctrl+K is sent to the main window itself, and the check window it opened is then fetched
    // through the main window.
    QTest::keyClick(w.main.get(), Qt::Key_K, Qt::ControlModifier);
    CheckWindow* check = w.main->checkWindow();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void. Callers ASSERT on the returned pointer themselves.
    EXPECT_TRUE(check && check->isVisible());
    return check;
}

} // namespace

TEST(CheckWindow, ctrlKOpensTheResultsAndADoubleClickOpensTheItemAtItsField) {
    UiWorld w;
    CheckWindow* check = checkWithLooksFault(w);
    ASSERT_NE(check, nullptr);
    QTableWidget* table = named<QTableWidget>(*check, "findingsTable");
    const int row = rowOf(table, "unknown-looks");
    // On failure, prints every rule name in the table, so a renamed or missing rule shows in the
    // message.
    ASSERT_GE(row, 0) << column(table, 4).join(", ").toStdString();
    EXPECT_EQ(table->item(row, 0)->text(), "error");
    EXPECT_EQ(table->item(row, 1)->text(), "weapon01.pro");
    EXPECT_EQ(table->item(row, 2)->text(), "Looks");
    // Columns run severity, file, field, message, rule; this message is the one plantLooksFault(w,
    // 12) produces.
    EXPECT_EQ(table->item(row, 3)->text(), "Looks 12 is not in the list (0 to 10)");

    // A double click: the first click, then the second one that the system reports as double.
    const QRect cell = table->visualItemRect(table->item(row, 3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    // The double click must open weapon01.pro in the main window, switch to the weapon page and
    // put the focus on the list named in the row's field column.
    EXPECT_TRUE(w.main->openPath().ends_with("weapon01.pro"));
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentWidget(),
              w.control<QWidget>("weaponPage"));
    EXPECT_EQ(w.main->focusWidget(), w.control<QComboBox>("looksList"));
    // No error dialog may appear along the way; on failure the collected messages are printed.
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("\n").toStdString();
}

TEST(CheckWindow, theItemListsContextMenuChecksTheFolder) {
    UiWorld w;
    w.show();
    // The timer fires inside the menu's own event loop while the right click below is still being
    // handled, so the menu entry is chosen before the checks that follow run.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // The menu holds the folder table's entry too; down to "Check folder".
        const QList<QAction*> actions = menu->actions();
        const auto check = std::find_if(actions.begin(), actions.end(),
                                        [](QAction* a) { return a->text() == "Check folder"; });
        if (check == actions.end()) {
            ADD_FAILURE() << "no Check folder entry";
            menu->close();
            return;
        }
        // The loop runs index+1 times, for example twice for the entry at index 1, because the
        // first Down only highlights the top entry.
        for (auto i = check - actions.begin(); i >= 0; --i)
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // Through the window, as the system delivers it, so that the press asks for the menu.
    const QPoint at =
        w.control<QListWidget>("itemList")->viewport()->mapTo(w.main.get(), QPoint(5, 5));
    QTest::mouseClick(w.main->windowHandle(), Qt::RightButton, {}, at);
    // The menu choice has opened the check window by the time mouseClick returns.
    ASSERT_NE(w.main->checkWindow(), nullptr);
    EXPECT_TRUE(w.main->checkWindow()->isVisible());
}

TEST(CheckWindow, sortsFiltersBySeverityAndChecksAgain) {
    UiWorld w;
    CheckWindow* check = checkWithLooksFault(w);
    ASSERT_NE(check, nullptr);
    QTableWidget* table = named<QTableWidget>(*check, "findingsTable");
    // At least two findings are needed for the sort and filter checks to mean anything.
    ASSERT_GT(table->rowCount(), 1);

    // Errors come first, then warnings, then notes; a click on the severity header
    // sorts the other way round by weight, a second click back.
    const QStringList order{"error", "warning", "note"};
    // A stable sort by position in order keeps equal severities in table order, so the result
    // equals the column only when the column is already grouped as error, warning, note.
    const auto byWeight = [&](QStringList s) {
        std::stable_sort(s.begin(), s.end(), [&](const QString& a, const QString& b) {
            return order.indexOf(a) < order.indexOf(b);
        });
        return s;
    };
    const QStringList shown = column(table, 0);
    EXPECT_EQ(shown, byWeight(shown));
    EXPECT_EQ(shown.front(), "error");
    QHeaderView* header = table->horizontalHeader();
    // Clicks 5 pixels into the first header section at half the header's height, which toggles
    // sorting of the severity column.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // Only severity texts are compared, so reversing the whole list is the expected result; for
    // example error, error, note becomes note, error, error.
    QStringList reversed = byWeight(shown);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(column(table, 0), reversed);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(column(table, 0), shown);

    // The counts agree with their numbers.
    const auto count = [&](const QString& s) { return static_cast<int>(shown.count(s)); };
    // Adds "s" except for exactly 1: 1 gives "1 error", 0 gives "0 warnings", 3 gives "3 notes".
    const auto words = [](int n, const QString& word) {
        return QString::number(n) + " " + word + (n == 1 ? "" : "s");
    };
    EXPECT_EQ(named<QLabel>(*check, "summaryLabel")->text(),
              words(count("error"), "error") + ", " + words(count("warning"), "warning") + ", " +
                  words(count("note"), "note"));

    // Filtering by severity hides the other rows.
    pressKey(named<QComboBox>(*check, "severityFilter"), Qt::Key_Down); // "Errors"
    EXPECT_EQ(named<QComboBox>(*check, "severityFilter")->currentText(), "Errors");
    EXPECT_FALSE(column(table, 0, true).isEmpty());
    // Fewer shown rows than rows in all proves the filter hid something, rather than everything
    // passing.
    EXPECT_LT(column(table, 0, true).size(), table->rowCount());
    for (const QString& s : column(table, 0, true))
        EXPECT_EQ(s, "error");

    // Check again sees the fault mended.
    plantLooksFault(w, 1);
    click(named<QPushButton>(*check, "checkAgainButton"));
    // The same table object is refilled, so the pointer taken earlier sees the new results.
    EXPECT_EQ(rowOf(table, "unknown-looks"), -1);
    EXPECT_FALSE(named<QLabel>(*check, "summaryLabel")->text().isEmpty());
}

TEST(CheckWindow, aFolderThatIsNotThereIsAnErrorAndTheWindowNamesTheFolderItChecked) {
    UiWorld w;
    w.show();
    QTest::keyClick(w.main.get(), Qt::Key_K, Qt::ControlModifier);
    CheckWindow* check = w.main->checkWindow();
    ASSERT_NE(check, nullptr);
    // With the folder left unchanged, the title ends with the test world's items folder.
    EXPECT_TRUE(check->windowTitle().endsWith(QString::fromStdString(w.dir.file("items"))))
        << check->windowTitle().toStdString();
    check->close();

    auto* folder = w.control<QLineEdit>("dirField");
    // A misspelt folder that does not exist; typing it into dirField changes what Ctrl+K checks.
    clearAndType(folder, QString::fromStdString(w.dir.file("itmes")));
    QTest::keyClick(w.main.get(), Qt::Key_K, Qt::ControlModifier);
    // Exactly one error dialog, naming the folder and saying it is not a folder.
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_TRUE(w.dialogs.errors.front().contains(QStringLiteral("itmes")));
    EXPECT_TRUE(w.dialogs.errors.front().contains(QStringLiteral("not a folder")));
    // The check window closed earlier stays hidden when the folder cannot be checked.
    EXPECT_FALSE(check->isVisible());
}
