// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/item_bytes.h"
#include "support/table_edits.h"
#include "ui/disk_watch.h"
#include "ui/form_undo.h"
#include "ui/table_window.h"
#include "ui_world.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QUndoStack>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// Byte offsets of the weight and price fields, each read and written as a 32-bit value by get32
// and put32.
constexpr std::size_t kWeight = 44;
constexpr std::size_t kPrice = 48;

// Another program writes the file as editors and version control do: a new file
// renamed over the old one.
void replaceOnDisk(const std::string& path, const Bytes& bytes) {
    // The temporary file sits next to the target, so the rename stays within one folder.
    const std::string temp = path + ".new";
    {
        // The inner scope closes the stream, so the bytes are flushed before the rename.
        std::ofstream out(temp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(temp, path);
}

Bytes withPrice(const std::string& path, int price) {
    // Takes the file as it is on disk now and changes only its price.
    Bytes b = readAll(path);
    put32(b, kPrice, price);
    return b;
}

bool waitFor(const std::function<bool()>& condition) {
    // Five seconds, so the watcher and any question it raises have time to arrive.
    return QTest::qWaitFor(condition, 5000);
}

void undoKey(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
}

} // namespace

TEST(DiskChanges, aChangeWithoutUnsavedEditsIsReadAgainSilentlyOnTheSamePage) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    ASSERT_TRUE(m->openItemFile(w.item("weapon01.pro")));
    QTabBar* bar = w.control<QTabWidget>("mainPages")->tabBar();
    // Moves to the second page, so the test can check that the reload keeps it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    ASSERT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 1);

    Bytes changed = withPrice(w.item("weapon01.pro"), 99);
    put32(changed, 4, 200); // another text id: the name follows
    replaceOnDisk(w.item("weapon01.pro"), changed);
    // The reload comes from the watcher, not at once, so the test waits for the new price to
    // appear.
    ASSERT_TRUE(waitFor([&] { return w.control<QLineEdit>("priceField")->text() == "99"; }));
    // Text id 200 holds the name "Coat", so the name field follows the new id.
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Coat");
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 1);
    EXPECT_TRUE(m->saved());
    // No unsaved edits, so nothing is asked.
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
}

TEST(DiskChanges, aChangeThatTheFolderTableWroteIsPutDownToIt) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    ASSERT_TRUE(m->openItemFile(w.item("weapon01.pro")));
    // An unsaved form edit, so the change written by the table must be asked about.
    clearAndType(w.control<QLineEdit>("weightField"), "7");
    QTest::keyClick(m, Qt::Key_T, Qt::ControlModifier);
    auto* table = m->findChild<TableWindow*>();
    ASSERT_NE(table, nullptr);
    const auto row = table->table().rowOfFile("weapon01.pro");
    ASSERT_TRUE(row.has_value());
    // Sets the row's price in the table, and Save all then writes weapon01 while the form still
    // holds its edit.
    setCell(table->table(), *row, columnIndex("priceField"), "4321");
    QTest::mouseClick(named<QPushButton>(*table, "saveAllButton"), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !w.dialogs.questions.isEmpty(); }));
    // The question names the folder table as the writer of the change.
    EXPECT_TRUE(w.dialogs.questions.last().contains("by Save all in the folder table"))
        << w.dialogs.questions.last().toStdString();
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7"); // Cancel, the default's twin
    table->close();
}

TEST(DiskChanges, aChangeWithUnsavedEditsAsksAndEachAnswerDoesWhatItSays) {
    // Each answer runs in a fresh world, so the recorded dialogs start empty; SCOPED_TRACE labels
    // failures with the answer.
    for (const QString answer : {"Reload", "Keep mine", "Cancel"}) {
        SCOPED_TRACE(answer.toStdString());
        UiWorld w;
        w.show();
        auto* m = w.main.get();
        const std::string item = w.item("contnr01.pro");
        ASSERT_TRUE(m->openItemFile(item));
        // The weight on disk before the edit, to show that Reload drops the edit.
        const int weight = get32(readAll(item), kWeight);
        clearAndType(w.control<QLineEdit>("weightField"), "7");
        // The answer is queued before the change, since the watcher asks on its own, with no
        // action by the test.
        w.dialogs.choices.push_back(answer);
        replaceOnDisk(item, withPrice(item, 99));
        ASSERT_TRUE(waitFor([&] { return !w.dialogs.questions.isEmpty(); }));
        EXPECT_EQ(w.dialogs.questionTitles.last(), "File changed on disk");
        // The buttons must be offered in this order.
        EXPECT_EQ(w.dialogs.offered, QStringList({"Reload", "Keep mine", "Cancel"}));
        // It comes up by itself, maybe while the user types: Enter keeps the edits, and
        // it does not guess who changed the file.
        EXPECT_EQ(w.dialogs.defaultChoices.last(), "Keep mine");
        EXPECT_FALSE(w.dialogs.questions.last().contains("another program"));

        if (answer == "Reload") {
            EXPECT_EQ(w.control<QLineEdit>("priceField")->text(), "99");
            // Reload shows the disk's price and drops the weight edit, so the item counts as
            // saved.
            EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), QString::number(weight));
            EXPECT_TRUE(m->saved());
            // Ctrl+Z brings the dropped edit back, over the file as it is now; Save
            // writes it without asking again.
            QTest::keyClick(w.control<QLineEdit>("priceField"), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7");
            EXPECT_EQ(w.control<QLineEdit>("priceField")->text(), "99");
            EXPECT_FALSE(m->saved());
            click(w.control<QPushButton>("saveButton"));
            // Still one question: this save does not ask again.
            EXPECT_EQ(w.dialogs.questions.size(), 1);
            EXPECT_EQ(get32(readAll(item), kWeight), 7);
            EXPECT_EQ(get32(readAll(item), kPrice), 99);
            // The checks below are for the two answers that keep the edit.
            continue;
        }
        EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7");
        EXPECT_FALSE(m->saved());
        // Keep mine: Save writes over the other program's change without asking again.
        // Cancel: Save asks again, and a second Cancel writes nothing.
        click(w.control<QPushButton>("saveButton"));
        const Bytes onDisk = readAll(item);
        if (answer == "Keep mine") {
            // Keep mine writes the form as it is, so the price on disk is no longer the other
            // writer's 99.
            EXPECT_EQ(w.dialogs.questions.size(), 1);
            EXPECT_EQ(get32(onDisk, kWeight), 7);
            EXPECT_NE(get32(onDisk, kPrice), 99);
            EXPECT_TRUE(m->saved());
        } else {
            // Cancel leaves the change unsettled: Save asks a second time, no second answer is
            // queued, and the file stays as the other writer left it.
            EXPECT_EQ(w.dialogs.questions.size(), 2);
            EXPECT_EQ(get32(onDisk, kPrice), 99);
            EXPECT_EQ(get32(onDisk, kWeight), weight);
            EXPECT_FALSE(m->saved());
        }
    }
}

TEST(DiskChanges, aChangeTheWatchMissedIsAskedAboutRightBeforeSave) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    const std::string item = w.item("contnr01.pro");
    ASSERT_TRUE(m->openItemFile(item));
    // An empty watch list stops the watcher, so the change can only be found by the check before
    // saving.
    m->diskWatch().watch({}); // as on a folder whose changes are not told
    clearAndType(w.control<QLineEdit>("weightField"), "7");
    replaceOnDisk(item, withPrice(item, 99));

    click(w.control<QPushButton>("saveButton")); // Cancel
    ASSERT_EQ(w.dialogs.questions.size(), 1);
    EXPECT_EQ(w.dialogs.questionTitles[0], "File changed on disk");
    // The cancelled save left the other writer's price in place.
    EXPECT_EQ(get32(readAll(item), kPrice), 99);

    w.dialogs.choices.push_back("Reload");
    click(w.control<QPushButton>("saveButton"));
    // Reload at save time reads the disk instead of writing, so the price stays 99 and the weight
    // edit is dropped.
    EXPECT_EQ(get32(readAll(item), kPrice), 99);
    EXPECT_EQ(w.control<QLineEdit>("priceField")->text(), "99");
    EXPECT_TRUE(m->saved());

    // The quit question's Yes does not end the program when the save was cancelled.
    clearAndType(w.control<QLineEdit>("weightField"), "8");
    replaceOnDisk(item, withPrice(item, 98));
    // Yes is queued for the quit question; the disk question then gets no queued choice, and that
    // cancels the save.
    w.dialogs.answers.push_back(QMessageBox::Yes);
    click(w.control<QPushButton>("closeButton"));
    EXPECT_TRUE(m->isVisible());
    // The file still holds the other writer's price 98.
    EXPECT_EQ(get32(readAll(item), kPrice), 98);
}

TEST(DiskChanges, aFileDeletedWhileOpenIsWrittenAgainOnlyWhenTheUserSaysSo) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    const std::string item = w.item("contnr01.pro");
    ASSERT_TRUE(m->openItemFile(item));
    clearAndType(w.control<QLineEdit>("weightField"), "7");
    std::filesystem::remove(item);
    QTest::qWait(300); // the watch has seen it go: nothing is asked yet
    EXPECT_TRUE(w.dialogs.questions.isEmpty());

    click(w.control<QPushButton>("saveButton")); // Cancel
    ASSERT_EQ(w.dialogs.questions.size(), 1);
    // The question says that the file was deleted.
    EXPECT_NE(w.dialogs.questions[0].indexOf("deleted"), -1);
    EXPECT_EQ(w.dialogs.offered, QStringList({"Save", "Cancel"}));
    EXPECT_FALSE(std::filesystem::exists(item));

    // Only this explicit Save writes the file again, now with the form's weight.
    w.dialogs.choices.push_back("Save");
    click(w.control<QPushButton>("saveButton"));
    ASSERT_TRUE(std::filesystem::exists(item));
    EXPECT_EQ(get32(readAll(item), kWeight), 7);
    EXPECT_TRUE(m->saved());
}

TEST(DiskChanges, aFileReplacedByRenameTwiceInARowIsWatchedEachTime) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    const std::string item = w.item("contnr01.pro");
    ASSERT_TRUE(m->openItemFile(item));
    // Each rename puts a new file at the watched path. The second round shows that the watch moved
    // to the new file, and watchesFile confirms it each time.
    for (const int price : {11, 22}) {
        replaceOnDisk(item, withPrice(item, price));
        ASSERT_TRUE(waitFor([&] {
            return w.control<QLineEdit>("priceField")->text() == QString::number(price);
        })) << price;
        EXPECT_TRUE(m->diskWatch().watchesFile());
    }
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
    // Our own Save is no change made elsewhere.
    clearAndType(w.control<QLineEdit>("weightField"), "7");
    // A save written by the program itself must raise no question and no reload: the weight stays
    // 7.
    click(w.control<QPushButton>("saveButton"));
    QTest::qWait(300);
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7");
}

TEST(DiskChanges, anEntryAddedToTheTextsMeanwhileSurvivesTheSave) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    ASSERT_TRUE(m->openItemFile(w.item("weapon01.pro")));
    clearAndType(w.control<QLineEdit>("nameField"), "Dagger");
    const std::string msg = w.file("pro_item.msg");
    std::string texts = readText(msg);
    // Entry 900 is added to the texts on disk after the item was opened. The save must keep it,
    // not write back the texts as they were read at opening.
    replaceOnDisk(msg, toBytes(texts + "{900}{}{Added elsewhere}\r\n"));
    click(w.control<QPushButton>("saveButton"));
    ASSERT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
    texts = readText(msg);
    // The changed name is at 100, and the entry added elsewhere is still there.
    EXPECT_NE(texts.find("{100}{}{Dagger}"), std::string::npos);
    EXPECT_NE(texts.find("{900}{}{Added elsewhere}"), std::string::npos);
}

TEST(Undo, typingAListChoiceAndSteppersAreStepsThatTheNamesFollow) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    ASSERT_TRUE(m->openItemFile(w.item("weapon01.pro")));
    const QString weight = w.control<QLineEdit>("weightField")->text();
    const int ground = w.control<QComboBox>("groundArtList")->currentIndex();

    clearAndType(w.control<QLineEdit>("weightField"), "55"); // one step until the focus leaves
    pressKey(w.control<QComboBox>("groundArtList"), Qt::Key_Down);
    ASSERT_NE(w.control<QComboBox>("groundArtList")->currentIndex(), ground);
    pressKey(w.control<QLineEdit>("materialIDfield"), Qt::Key_Down); // 1 to 0
    ASSERT_EQ(w.control<QLineEdit>("materialNameField")->text(), "Glass");
    pressKey(w.control<QLineEdit>("textIDfield"), Qt::Key_Up); // 100 to 200
    ASSERT_EQ(w.control<QLineEdit>("nameField")->text(), "Coat");

    // A snapshot of every control the undo steps touch, including the names that follow the ids.
    struct Expect {
        QString weight;
        int ground;
        QString material;
        QString materialName;
        QString textId;
        QString name;
        QString description;
    };
    // The state after all four edits.
    const Expect done{QString("55"), ground + 1, "0", "Glass", "200", "Coat", "Warm."};
    // The state after each undo, newest step first: the text id (with name and description), the
    // material id (with its name), the ground list, then the weight, which brings back the state
    // as opened.
    const Expect steps[] = {
        {QString("55"), ground + 1, "0", "Glass", "100", "Knife", "A small knife."},
        {QString("55"), ground + 1, "1", "Metal", "100", "Knife", "A small knife."},
        {QString("55"), ground, "1", "Metal", "100", "Knife", "A small knife."},
        {weight, ground, "1", "Metal", "100", "Knife", "A small knife."},
    };
    const auto check = [&](const Expect& e, const char* when) {
        EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), e.weight) << when;
        EXPECT_EQ(w.control<QComboBox>("groundArtList")->currentIndex(), e.ground) << when;
        EXPECT_EQ(w.control<QLineEdit>("materialIDfield")->text(), e.material) << when;
        EXPECT_EQ(w.control<QLineEdit>("materialNameField")->text(), e.materialName) << when;
        EXPECT_EQ(w.control<QLineEdit>("textIDfield")->text(), e.textId) << when;
        EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), e.name) << when;
        EXPECT_EQ(w.control<QPlainTextEdit>("descField")->toPlainText(), e.description) << when;
    };
    for (const Expect& e : steps) {
        // Undo is pressed in the text id field each time, yet each press undoes the newest step,
        // whatever field made it.
        undoKey(w.control<QLineEdit>("textIDfield"));
        check(e, "undo");
    }
    undoKey(w.control<QLineEdit>("weightField")); // nothing more to undo
    check(steps[3], "nothing left");
    // Undoing every step still leaves the item marked unsaved.
    EXPECT_FALSE(m->saved());

    // Ctrl+Shift+Z redoes the oldest undone step, the weight.
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Z,
                    Qt::ControlModifier | Qt::ShiftModifier);
    check(steps[2], "redo");
    // Ctrl+Y redoes the next steps in turn: the ground list, then the material.
    for (int i = 1; i >= 0; --i) {
        QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Y, Qt::ControlModifier);
        check(steps[i], "redo by Ctrl+Y");
    }
    // The last Ctrl+Y redoes the text id, and its name and description follow.
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Y, Qt::ControlModifier);
    check(done, "all redone");
}

TEST(Undo, afterSaveMarksUnsavedAndOpeningAnotherItemForgetsTheSteps) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    const std::string item = w.item("contnr01.pro");
    ASSERT_TRUE(m->openItemFile(item));
    undoKey(w.control<QLineEdit>("weightField")); // the program's fill is no step
    EXPECT_TRUE(m->saved());
    const QString weight = w.control<QLineEdit>("weightField")->text();

    clearAndType(w.control<QLineEdit>("weightField"), "7");
    click(w.control<QPushButton>("saveButton"));
    ASSERT_TRUE(m->saved());
    // An undo after saving brings back the old weight, so the form no longer matches the file.
    undoKey(w.control<QLineEdit>("weightField"));
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), weight);
    EXPECT_FALSE(m->saved());

    ASSERT_TRUE(m->openItemFile(w.item("armor001.pro")));
    // Opening another item empties the undo stack, so Ctrl+Z there changes nothing.
    EXPECT_EQ(m->undo().stack()->count(), 0);
    const QString armorWeight = w.control<QLineEdit>("weightField")->text();
    undoKey(w.control<QLineEdit>("weightField"));
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), armorWeight);
    EXPECT_TRUE(m->saved());
}

TEST(Revert, readsTheItemAgainAfterAskingWhenThereAreUnsavedChanges) {
    UiWorld w;
    w.show();
    auto* m = w.main.get();
    ASSERT_TRUE(m->openItemFile(w.item("contnr01.pro")));
    const QString weight = w.control<QLineEdit>("weightField")->text();
    clearAndType(w.control<QLineEdit>("weightField"), "7");

    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_R, Qt::ControlModifier); // No
    // No answer was queued, so the Revert question is refused and the edit stays.
    ASSERT_EQ(w.dialogs.questions.size(), 1);
    EXPECT_EQ(w.dialogs.questionTitles[0], "Revert");
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7");

    // With Yes queued, Revert reads the item again and drops the edit.
    w.dialogs.answers.push_back(QMessageBox::Yes);
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), weight);
    EXPECT_TRUE(m->saved());

    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_R,
                    Qt::ControlModifier); // nothing to lose
    // The count stays 2: with nothing unsaved, Revert does not ask.
    EXPECT_EQ(w.dialogs.questions.size(), 2);
    // The revert is a step of its own: Ctrl+Z brings the dropped edit back.
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.control<QLineEdit>("weightField")->text(), "7");
    EXPECT_FALSE(m->saved());
    // The window's accessible description names the undo and revert shortcuts.
    EXPECT_TRUE(m->accessibleDescription().contains("Ctrl+Z"));
    EXPECT_TRUE(m->accessibleDescription().contains("Ctrl+R"));
}
