// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/item_bytes.h"
#include "ui_world.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

// The fixture adds nothing to WindowTest. The BrowserCases tests below make their own UiWorld for
// each loop pass, so every pass starts with a fresh window.
class Browser : public WindowTest {};

namespace {

// Waits until the scan that the timer runs has ended.
void waitForScan(UiWorld& w) {
    // The count label shows only once the scan has ended. The wait gives up after 1000 ms, and
    // because it is an ASSERT inside a helper, a failure returns only from this function.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.control<QLabel>("itemCount")->isVisible(); }, 1000));
}

void listFiles(UiWorld& w) {
    click(w.control<QPushButton>("refreshButton"));
    // These checks run right after the click and still see the scan in progress, with progress
    // shown and Open hidden, so the scan continues from the timer after the click returns.
    EXPECT_TRUE(w.control<QProgressBar>("progBar")->isVisible());
    EXPECT_TRUE(w.control<QLabel>("loadingLabel")->isVisible());
    EXPECT_FALSE(w.control<QPushButton>("openButton")->isVisible());
    waitForScan(w);
    EXPECT_FALSE(w.control<QProgressBar>("progBar")->isVisible());
    EXPECT_TRUE(w.control<QPushButton>("refreshButton")->isVisible());
}

QStringList entries(const UiWorld& w) {
    QStringList out;
    for (int i = 0; i < w.control<QListWidget>("itemList")->count(); ++i)
        out << w.control<QListWidget>("itemList")->item(i)->text();
    return out;
}

void select(UiWorld& w, const QString& text) {
    // The text must match exactly one entry. The click lands at the centre of the entry's
    // rectangle on the viewport, so selection passes through the same mouse handling as a user's
    // click.
    const auto found = w.control<QListWidget>("itemList")->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    const QRect r = w.control<QListWidget>("itemList")->visualItemRect(found[0]);
    QTest::mouseClick(w.control<QListWidget>("itemList")->viewport(), Qt::LeftButton, {},
                      r.center());
}

} // namespace

TEST_F(Browser, listFilesScansEveryTimeAndCountsTheEntries) {
    w.show();
    listFiles(w);
    EXPECT_EQ(w.control<QLabel>("itemCount")->text(), "7 items in total.");
    EXPECT_EQ(entries(w).first(), "Coat - armor001.pro");
    std::filesystem::remove(w.item("key00001.pro"));
    w.dir.write("items/STRANGE.PRO", makeItem(9, 80));
    w.dir.write("items/UPPER001.PRO", makeItem(6, 61));
    listFiles(w);
    // Removing one file and adding two still gives seven entries, and UPPER001.PRO is listed, so
    // STRANGE.PRO is the added file that is left out. The empty name keeps the " - " separator.
    EXPECT_EQ(w.control<QLabel>("itemCount")->text(), "7 items in total.");
    EXPECT_TRUE(entries(w).contains(" - UPPER001.PRO"));
    // A finished scan clears the rescan flag.
    EXPECT_FALSE(w.main->rescanNeeded());
}

TEST_F(Browser, theProgressBarStartsEmptyNeverBusy) {
    // This folder holds no item file, so the bar must get a real range even when there is nothing
    // to count.
    w.dir.write("empty/readme.txt", std::string("no items here"));
    w.show();
    QProgressBar* bar = w.control<QProgressBar>("progBar");
    for (const char* folder : {"items", "empty"}) {
        SCOPED_TRACE(folder);
        clearAndType(w.control<QLineEdit>("dirField"), QString::fromStdString(w.dir.file(folder)));
        click(w.control<QPushButton>("refreshButton"));
        ASSERT_TRUE(bar->isVisible());
        // A range of 0 to 0 is drawn as a busy animation.
        EXPECT_LT(bar->minimum(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->minimum());
        waitForScan(w);
        EXPECT_LT(bar->minimum(), bar->maximum());
    }
    EXPECT_EQ(w.control<QLabel>("itemCount")->text(), "0 items in total.");
}

TEST_F(Browser, entriesSortAsAReaderExpects) {
    // The name bytes are Latin-1, as the expected strings show. The order files accented letters
    // with their base letter and puts upper case ahead of lower on a tie: Eagle, eagle, then
    // Éclair before éclat.
    w.dir.write("files/pro_item.msg", std::string("{100}{}{\xC9\x63lair}\r\n{200}{}{Eagle}\r\n"
                                                  "{300}{}{\xE9\x63lat}\r\n{400}{}{Fang}\r\n"
                                                  "{500}{}{Zebra}\r\n{600}{}{eagle}\r\n"
                                                  "{700}{}{Ant}\r\n"));
    w.show();
    listFiles(w);
    EXPECT_EQ(entries(w),
              QStringList({"Ant - key00001.pro", "Eagle - armor001.pro", "eagle - misc0001.pro",
                           "\u00C9clair - weapon01.pro", "\u00E9clat - contnr01.pro",
                           "Fang - drug0001.pro", "Zebra - ammo0001.pro"}));
}

TEST_F(Browser, leavingTheFolderFieldScansOnlyAfterItChanged) {
    w.show();
    listFiles(w);
    w.control<QLineEdit>("dirField")->setFocus();
    // The field gets focus and loses it again with no typing in between.
    w.control<QListWidget>("itemList")->setFocus(); // leave it unchanged
    // A scan would have emptied the list at once and armed its timer.
    EXPECT_FALSE(w.control<QTimer>("Timer")->isActive());
    EXPECT_EQ(w.control<QListWidget>("itemList")->count(), 7);
    EXPECT_TRUE(w.control<QLabel>("itemCount")->isVisible());

    w.dir.write("other/a.pro", makeItem(3, 122));
    w.control<QLineEdit>("dirField")->setFocus();
    w.control<QLineEdit>("dirField")->selectAll();
    // Typing a new path only marks a rescan as needed. The scan starts once the field loses focus.
    QTest::keyClicks(w.control<QLineEdit>("dirField"), QString::fromStdString(w.dir.file("other")));
    EXPECT_TRUE(w.main->rescanNeeded());
    w.control<QListWidget>("itemList")->setFocus();
    waitForScan(w);
    EXPECT_EQ(entries(w), QStringList{" - a.pro"});
}

TEST_F(Browser, filtersAndAll) {
    w.show();
    click(w.control<QCheckBox>("weaponFilter"));
    click(w.control<QCheckBox>("keyFilter"));
    listFiles(w);
    // With the two boxes clicked, five of the seven entries remain.
    EXPECT_EQ(w.control<QListWidget>("itemList")->count(), 5);
    click(w.control<QCheckBox>("filterAll"));
    EXPECT_FALSE(w.control<QCheckBox>("weaponFilter")->isEnabled());
    EXPECT_FALSE(w.control<QCheckBox>("weaponFilter")->isChecked()); // the ticks stay as they were
    // With All ticked, the next scan lists every entry whatever the single boxes hold.
    listFiles(w);
    EXPECT_EQ(w.control<QListWidget>("itemList")->count(), 7);
    click(w.control<QCheckBox>("filterAll"));
    EXPECT_TRUE(w.control<QCheckBox>("weaponFilter")->isEnabled());
}

TEST_F(Browser, withoutNamesTheEntriesAreFileNames) {
    w.show();
    // With this box cleared, entries are bare file names, and the first entry shows they are then
    // ordered by file name.
    w.configControl<QCheckBox>("fileNamesOnly")->setChecked(false);
    listFiles(w);
    EXPECT_EQ(entries(w).first(), "ammo0001.pro");
}

TEST_F(Browser, aFileThatCannotBeReadStopsTheScanAndTheBrowserComesBack) {
    w.show();
    // Without the message file the scan cannot name the items.
    std::filesystem::remove(w.file("pro_item.msg"));
    listFiles(w);
    // The failure shows as exactly one error dialog. The browser returns with a zero count and a
    // stopped timer, so no scan keeps running.
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0], "File not found");
    EXPECT_TRUE(w.control<QPushButton>("refreshButton")->isVisible());
    EXPECT_EQ(w.control<QLabel>("itemCount")->text(), "0 items in total.");
    EXPECT_FALSE(w.control<QTimer>("Timer")->isActive());
}

TEST_F(Browser, selectingEnablesOpenAndOpenShowsTheItem) {
    w.show();
    listFiles(w);
    // Open stays disabled until an entry is selected.
    EXPECT_FALSE(w.control<QPushButton>("openButton")->isEnabled());
    select(w, "Knife - weapon01.pro");
    EXPECT_TRUE(w.control<QPushButton>("openButton")->isEnabled());
    click(w.control<QPushButton>("openButton"));
    EXPECT_EQ(w.main->openPath(), w.item("weapon01.pro"));
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Knife");
    // A freshly opened item counts as saved.
    EXPECT_TRUE(w.main->saved());
}

TEST_F(Browser, doubleClickAndEnterOpen) {
    w.show();
    listFiles(w);
    const auto found =
        w.control<QListWidget>("itemList")->findItems("Crate - contnr01.pro", Qt::MatchExactly);
    const QRect r = w.control<QListWidget>("itemList")->visualItemRect(found[0]);
    // A double click: the first click, then the second one that the system reports as double.
    QTest::mouseClick(w.control<QListWidget>("itemList")->viewport(), Qt::LeftButton, {},
                      r.center());
    QTest::mouseDClick(w.control<QListWidget>("itemList")->viewport(), Qt::LeftButton, {},
                       r.center());
    EXPECT_EQ(w.main->openPath(), w.item("contnr01.pro"));

    // Return in the focused list opens the selected entry.
    select(w, "Tonic - drug0001.pro");
    w.control<QListWidget>("itemList")->setFocus();
    QTest::keyClick(w.control<QListWidget>("itemList"), Qt::Key_Return);
    EXPECT_EQ(w.main->openPath(), w.item("drug0001.pro"));
    // Enter in a single-line field clicks Open too.
    select(w, "Cog - misc0001.pro");
    w.control<QLineEdit>("weightField")->setFocus();
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Return);
    EXPECT_EQ(w.main->openPath(), w.item("misc0001.pro"));
}

TEST_F(Browser, quickOpenOpensEachEntryTheArrowKeysReach) {
    w.show();
    // Quick open loads an entry as soon as it is selected, and Open stays disabled because there
    // is nothing left for it to do.
    w.configControl<QCheckBox>("quickOpen")->setChecked(true);
    listFiles(w);
    select(w, "Coat - armor001.pro");
    EXPECT_EQ(w.main->openPath(), w.item("armor001.pro"));
    EXPECT_FALSE(w.control<QPushButton>("openButton")->isEnabled());
    // Down moves to the next entry in sorted order, and that entry opens as well.
    QTest::keyClick(w.control<QListWidget>("itemList"), Qt::Key_Down); // "Cog - misc0001.pro"
    EXPECT_EQ(w.main->openPath(), w.item("misc0001.pro"));
}

TEST(BrowserCases, theFocusAloneChoosesNoEntry) {
    for (const bool quickOpen : {false, true}) {
        SCOPED_TRACE(quickOpen);
        UiWorld w;
        w.show();
        listFiles(w);
        select(w, "Knife - weapon01.pro"); // enables Open, which stays so through a scan
        listFiles(w);
        // Quick open is set only after the rescan, while Open is still enabled from the earlier
        // selection.
        w.configControl<QCheckBox>("quickOpen")->setChecked(quickOpen);
        ASSERT_EQ(w.control<QPushButton>("openButton")->isEnabled(), true);
        // Tab from the browse button into the list marks its first entry, selects none.
        pressKey(w.control<QToolButton>("browseButton"), Qt::Key_Tab);
        ASSERT_TRUE(w.control<QListWidget>("itemList")->hasFocus());
        EXPECT_TRUE(w.control<QListWidget>("itemList")->selectedItems().isEmpty());
        QTest::keyClick(w.control<QListWidget>("itemList"), Qt::Key_Return);
        // An empty path means nothing opened. Neither Return nor Open acts on an entry that is
        // marked but not selected, and neither raises an error.
        EXPECT_EQ(w.main->openPath(), "");
        click(w.control<QPushButton>("openButton"));
        EXPECT_EQ(w.main->openPath(), "");
        EXPECT_TRUE(w.dialogs.errors.isEmpty());
        // Space chooses the marked entry.
        QTest::keyClick(w.control<QListWidget>("itemList"), Qt::Key_Space);
        // Without quick open, Space only selects, so Return is needed to open.
        if (!quickOpen)
            QTest::keyClick(w.control<QListWidget>("itemList"), Qt::Key_Return);
        EXPECT_EQ(w.main->openPath(), w.item("armor001.pro"));
    }
}

TEST_F(Browser, everyClickOnAnEntryCountsAlsoOnTheSelectedOne) {
    w.show();
    w.configControl<QCheckBox>("quickOpen")->setChecked(true);
    listFiles(w);
    select(w, "Crate - contnr01.pro");
    ASSERT_EQ(w.main->openPath(), w.item("contnr01.pro"));
    // The price edit leaves the open item unsaved.
    clearAndType(w.control<QLineEdit>("priceField"), "55");
    // Quick open opens the entry again, after the question about the unsaved change.
    select(w, "Crate - contnr01.pro");
    // Reselecting the open entry still counts as a click: the unsaved question comes up once, and
    // the item reloads, so the price field again shows the value stored at byte offset 48 of the
    // file.
    EXPECT_EQ(w.dialogs.questions.size(), 1);
    EXPECT_EQ(w.control<QLineEdit>("priceField")->text(),
              QString::number(get32(readAll(w.item("contnr01.pro")), 48)));
    EXPECT_TRUE(w.main->saved());
    // Without Quick open, the click enables Open.
    w.configControl<QCheckBox>("quickOpen")->setChecked(false);
    // Turning quick open off leaves Open disabled until the next click.
    EXPECT_FALSE(w.control<QPushButton>("openButton")->isEnabled());
    select(w, "Crate - contnr01.pro");
    EXPECT_TRUE(w.control<QPushButton>("openButton")->isEnabled());
}

TEST(BrowserCases, theUnsavedQuestionBeforeOpeningAnother) {
    for (const auto answer : {QMessageBox::Yes, QMessageBox::No}) {
        UiWorld w;
        w.show();
        listFiles(w);
        select(w, "Crate - contnr01.pro");
        click(w.control<QPushButton>("openButton"));
        clearAndType(w.control<QLineEdit>("priceField"), "55");
        // The queued answer is used by the question that opening the next item raises.
        w.dialogs.answers.push_back(answer);
        select(w, "Knife - weapon01.pro");
        click(w.control<QPushButton>("openButton"));
        ASSERT_EQ(w.dialogs.questions.size(), 1);
        EXPECT_EQ(w.dialogs.questions[0],
                  "File has not saved! Do you want to save before opening the next one?");
        EXPECT_EQ(w.main->openPath(), w.item("weapon01.pro"));
        // Yes writes 55 into offset 48 of the first file before the next item opens. No leaves
        // that file as it was. The next item opens either way.
        EXPECT_EQ(get32(readAll(w.item("contnr01.pro")), 48) == 55, answer == QMessageBox::Yes);
    }
}

TEST_F(Browser, aFailedOpenKeepsThePreviousItem) {
    w.show();
    listFiles(w);
    select(w, "Crate - contnr01.pro");
    click(w.control<QPushButton>("openButton"));
    // Appending a digit leaves the item unsaved.
    typeInto(w.control<QLineEdit>("priceField"), "1");
    w.configControl<QCheckBox>("saveOnOpen")->setChecked(false);
    // Removing the file makes opening the next entry fail.
    std::filesystem::remove(w.item("weapon01.pro"));
    select(w, "Knife - weapon01.pro");
    click(w.control<QPushButton>("openButton"));
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0], "File not found");
    // After the failure the previous item stays loaded with its path, name, container type and
    // unsaved change.
    EXPECT_EQ(w.main->openPath(), w.item("contnr01.pro"));
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Crate");
    EXPECT_FALSE(w.main->saved());
    EXPECT_EQ(w.main->record().typeName(), "container");
}

TEST_F(Browser, theFolderChooserFillsTheFieldWithoutScanning) {
    w.show();
    // The queued folder is what the chooser returns.
    w.dialogs.folders.push_back(QString::fromStdString(w.dir.file("files")));
    click(w.control<QToolButton>("browseButton"));
    EXPECT_EQ(w.dialogs.folderPrompts.value(0),
              "Select the folder that holds the game's item files");
    EXPECT_EQ(w.control<QLineEdit>("dirField")->text(),
              QString::fromStdString(w.dir.file("files")));
    // Filling the field marks a rescan as needed but does not start the timer.
    EXPECT_TRUE(w.main->rescanNeeded());
    EXPECT_FALSE(w.control<QTimer>("Timer")->isActive());
    // With no folder queued, the chooser returns none and the field keeps its text.
    click(w.control<QToolButton>("browseButton")); // cancelled
    EXPECT_EQ(w.control<QLineEdit>("dirField")->text(),
              QString::fromStdString(w.dir.file("files")));
}

TEST_F(Browser, aFileNameThatIsNotUtf8StillOpens) {
    w.show();
    const std::string name = "caf\xe9.pro"; // a Latin-1 name, as older tools write them
    // The name's byte is not valid UTF-8, so the list can only show it with a replacement
    // character.
    w.dir.write("items/" + name, makeItem(6, 61));
    listFiles(w);
    QListWidgetItem* entry = nullptr;
    // The entry is found by its replacement character, because its exact text cannot be matched
    // directly.
    for (int i = 0; i < w.control<QListWidget>("itemList")->count(); ++i)
        if (w.control<QListWidget>("itemList")->item(i)->text().endsWith(QStringLiteral(".pro")) &&
            w.control<QListWidget>("itemList")
                ->item(i)
                ->text()
                .contains(QChar::ReplacementCharacter))
            entry = w.control<QListWidget>("itemList")->item(i);
    ASSERT_NE(entry, nullptr);
    const QRect r = w.control<QListWidget>("itemList")->visualItemRect(entry);
    QTest::mouseClick(w.control<QListWidget>("itemList")->viewport(), Qt::LeftButton, {},
                      r.center());
    click(w.control<QPushButton>("openButton"));
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join(";").toStdString();
    // Opening must use the file's own bytes, not the displayed text, to reach the file.
    EXPECT_EQ(w.main->openPath(), w.item(name));
}
