// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/fields.h"
#include "support/item_bytes.h"
#include "ui/look.h"
#include "ui_world.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace zantor;
using namespace zantor::test;

// The eight fixtures add nothing to WindowTest; they only sort the TEST_F cases below into groups,
// and each case starts from the world WindowTest sets up, reached as w.
class MainWindowLayout : public WindowTest {};
class MainWindowStart : public WindowTest {};
class Editing : public WindowTest {};
class Closing : public WindowTest {};
class Pages : public WindowTest {};
class Caption : public WindowTest {};
class Save : public WindowTest {};
class Keys : public WindowTest {};

namespace {

// Clicks the middle of the tab's rectangle on the bar instead of calling setCurrentIndex, so the
// window gets a real mouse click; the Pages test relies on such a click to change pageMode.
void clickTab(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Opens the settings key, asks about one value and closes the key again, so every check leaves the
// key closed; the tests use it to see which settings the window has written so far.
bool storeHas(SettingsStore& store, const char* name) {
    store.OpenKey(kSettingsKey, false);
    const bool has = store.ValueExists(name);
    store.CloseKey();
    return has;
}

// Runs the program's look over each base style the toolkit offers, then puts the
// style of the other tests back.
void forEachStyle(const std::function<void(const QString&)>& test) {
    // When the current style is a proxy, the name of the style it wraps is kept, so that restoring
    // with lookStyle wraps the same base style again instead of wrapping a proxy.
    const auto* current = qobject_cast<QProxyStyle*>(QApplication::style());
    const QString restore = current ? current->baseStyle()->name() : QApplication::style()->name();
    // Each key is wrapped by lookStyle before it is set, so every run sees the program's look on
    // top of that base style, not the bare base style.
    for (const QString& key : QStyleFactory::keys()) {
        QApplication::setStyle(lookStyle(key));
        test(key);
    }
    // Runs after every style even when an ASSERT fails inside test, because a failed ASSERT only
    // returns from the lambda.
    QApplication::setStyle(lookStyle(restore));
}

// The entries an opened list shows whole.
int visibleRows(QComboBox* list) {
    // A row counts only when its whole rectangle lies inside the viewport; for example, with rows
    // 20 pixels high in a viewport 210 high, ten rows count and the cut-off eleventh does not.
    QAbstractItemView* view = list->view();
    int rows = 0;
    for (int i = 0; i < list->count(); ++i) {
        const QRect r = view->visualRect(list->model()->index(i, 0));
        if (r.isValid() && r.top() >= 0 && r.bottom() < view->viewport()->height())
            ++rows;
    }
    return rows;
}

} // namespace

// Equal minimum and maximum sizes mean the user cannot resize the window; each field in the table
// must have a control of that object name whose accessible name is the field's label.
TEST_F(MainWindowLayout, everyFieldIsNamedLabelledAndLimitedAsItsTableSays) {
    EXPECT_EQ(w.main->windowTitle(), "Zantor | v3.5");
    // The size laid out for Tahoma, or just what a stand-in font needs.
    EXPECT_EQ(w.main->size(), QSize(647, 545).expandedTo(w.main->minimumSizeHint()));
    // A fixed size is checked by comparing the two limits rather than their values, so it holds
    // whatever size the fonts led to.
    EXPECT_EQ(w.main->minimumSize(), w.main->maximumSize());
    for (const Field* f : allFields()) {
        const QString name = QString::fromUtf8(f->control.data(), qsizetype(f->control.size()));
        QWidget* control = w.main->findChild<QWidget*>(name);
        ASSERT_NE(control, nullptr) << f->control;
        EXPECT_EQ(control->accessibleName(),
                  QString::fromUtf8(f->label.data(), qsizetype(f->label.size())))
            << f->control;
        // A maxLength of zero in the table means no limit is checked, so only line edits with a
        // positive length are compared.
        if (auto* edit = qobject_cast<QLineEdit*>(control); edit && f->maxLength > 0) {
            EXPECT_EQ(edit->maxLength(), f->maxLength) << f->control;
        }
    }
    // Every label names its control, so keyboard users and screen readers reach it.
    for (QLabel* label : w.main->findChildren<QLabel*>()) {
        // Labels without a buddy are skipped, since they label nothing the keyboard can reach.
        if (label->buddy()) {
            EXPECT_FALSE(label->buddy()->accessibleName().isEmpty());
        }
    }
    // These three edits are checked by name as well, each held to three characters.
    EXPECT_EQ(w.control<QLineEdit>("range1Field")->maxLength(), 3);
    EXPECT_EQ(w.control<QLineEdit>("ACfield")->maxLength(), 3);
    EXPECT_EQ(w.control<QLineEdit>("fireSoundIDfield")->maxLength(), 3);
}

TEST_F(MainWindowLayout, everyListAndButtonHasANameOfItsOwn) {
    // A list is named by its label, not by its current entry: its accessible name (what
    // Windows reads) and the label it is labelled by (what the desktops of Linux read,
    // where Qt names a list by its entry).
    for (QComboBox* list : w.main->findChildren<QComboBox*>()) {
        // The object name is kept only to tell which list failed in the test output.
        const std::string name = list->objectName().toStdString();
        EXPECT_FALSE(list->accessibleName().isEmpty()) << name;
        // Labelled by its label (and by the group it stands in).
        QStringList labels;
        // The ampersands are removed because a label's text keeps the mnemonic marker, while the
        // accessible name does not have it.
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(list)->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name).remove(QLatin1Char('&'));
        EXPECT_TRUE(labels.contains(list->accessibleName())) << name;
    }
    // Buttons are checked through the accessibility interface, so a button passes if it shows text
    // or has been given an accessible name.
    for (QAbstractButton* button : w.main->findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).isEmpty())
            << button->objectName().toStdString();
    }
}

// Before any item is opened only the first page shows, the common page and the open and save
// buttons are disabled, and the count reads zero.
TEST_F(MainWindowLayout, fixedListsAndStartState) {
    ASSERT_EQ(w.control<QComboBox>("atkMode1List")->count(), 9);
    // A blank entry still takes up its own row, so the later entries keep their indexes, as index
    // 8 in the second attack list shows.
    EXPECT_EQ(w.control<QComboBox>("atkMode1List")->itemText(2), "");
    EXPECT_EQ(w.control<QComboBox>("atkMode2List")->itemText(8), "Burst(Flame)");
    EXPECT_EQ(w.control<QComboBox>("looksList")->count(), 11);
    // The fire file list has 256 rows, with named files at low indexes, blank rows between them
    // and "None" in the last row, index 255.
    ASSERT_EQ(w.control<QComboBox>("fireFileList")->count(), 256);
    EXPECT_EQ(w.control<QComboBox>("fireFileList")->itemText(1), "pro_crit.msg");
    EXPECT_EQ(w.control<QComboBox>("fireFileList")->itemText(5), "pro_misc.msg");
    EXPECT_EQ(w.control<QComboBox>("fireFileList")->itemText(255), "None");
    EXPECT_EQ(w.control<QComboBox>("fireFileList")->itemText(6), "");
    EXPECT_EQ(w.control<QComboBox>("iTypeList")->count(), 7);
    EXPECT_EQ(w.control<QComboBox>("addList")->count(), 7);
    EXPECT_EQ(w.control<QComboBox>("addList")->currentText(), "None");
    // Six pages exist, but pages 1 to 5 stay hidden until an opened item picks one.
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->count(), 6);
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(w.control<QTabWidget>("mainPages")->isTabVisible(i));
    EXPECT_FALSE(w.control<QWidget>("commonTab")->isEnabled());
    EXPECT_FALSE(w.control<QPushButton>("openButton")->isEnabled());
    EXPECT_FALSE(w.control<QPushButton>("saveButton")->isEnabled());
    EXPECT_FALSE(w.control<QPushButton>("saveasButton")->isEnabled());
    EXPECT_EQ(w.control<QLabel>("itemCount")->text(), "0 items in total");
    EXPECT_TRUE(w.control<QCheckBox>("weaponFilter")->isChecked());
    EXPECT_FALSE(w.control<QCheckBox>("filterAll")->isChecked());
}

TEST_F(MainWindowLayout, everyPageShowsEveryCaptionAndGroupWhole) {
    w.show();
    // Each page is reached by opening an item that shows it; the weapon item is used twice, for
    // the common page 0 and for its own page 1.
    const std::pair<const char*, int> pages[] = {{"weapon01.pro", 0}, {"weapon01.pro", 1},
                                                 {"armor001.pro", 2}, {"contnr01.pro", 3},
                                                 {"drug0001.pro", 4}, {"ammo0001.pro", 5}};
    for (const auto& [item, page] : pages) {
        ASSERT_TRUE(w.main->openItemFile(w.item(item)));
        clickTab(w.control<QTabWidget>("mainPages"), page);
        ASSERT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), page);
        // Every label, button and group box with a caption is checked against its minimum size
        // hint, so no caption is cut off on any page.
        for (QWidget* control : w.main->findChildren<QWidget*>()) {
            QString caption;
            if (auto* label = qobject_cast<QLabel*>(control))
                caption = label->text();
            else if (auto* button = qobject_cast<QAbstractButton*>(control))
                caption = button->text();
            else if (auto* group = qobject_cast<QGroupBox*>(control))
                caption = group->title();
            // Controls on the pages not shown are invisible and are skipped, as their size says
            // nothing about what is on screen.
            if (caption.isEmpty() || !control->isVisible())
                continue;
            const QSize least = control->minimumSizeHint();
            EXPECT_TRUE(control->width() >= least.width() && control->height() >= least.height())
                << "page " << page << ": " << caption.toStdString() << " is " << control->width()
                << "x" << control->height() << ", needs " << least.width() << "x" << least.height();
        }
    }
}

TEST_F(MainWindowLayout, theDrugTimesStandInTheFourthRowUnderTheirColumns) {
    w.show();
    ASSERT_TRUE(w.main->openItemFile(w.item("drug0001.pro")));
    clickTab(w.control<QTabWidget>("mainPages"), 4);
    // Pairs each drug time edit with the third-row edit of the column it must line up under.
    struct Case {
        QLineEdit* time;
        QLineEdit* column; // the column's third row
    };
    for (const Case c :
         {Case{w.control<QLineEdit>("midTermField"), w.control<QLineEdit>("effectField23")},
          Case{w.control<QLineEdit>("longTermField"), w.control<QLineEdit>("effectField33")}}) {
        const QRect column = c.column->geometry();
        const QRect time = c.time->geometry();
        QWidget* label = nullptr;
        // The time's label is found as the drug page label whose buddy is that time edit.
        for (QLabel* l : w.control<QWidget>("drugPage")->findChildren<QLabel*>())
            if (l->buddy() == c.time)
                label = l;
        ASSERT_NE(label, nullptr);
        const std::string name = c.time->objectName().toStdString();
        // The time starts below the third row, its right edge is flush with the column's, and its
        // label starts inside the column and ends before the edit starts.
        EXPECT_GT(time.top(), column.bottom()) << name;
        EXPECT_GE(label->geometry().left(), column.left()) << name;
        EXPECT_EQ(time.right(), column.right()) << name;
        EXPECT_LT(label->geometry().right(), time.left()) << name;
    }
}

// With no stored settings, the item folder and both text folders default to items and files under
// the working directory, and the lists are filled from the tables found there.
TEST_F(MainWindowStart, firstStartUsesTheDefaultsAndFillsTheLists) {
    w.show();
    const QString cwd = QString::fromStdString(w.dir.path().string());
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
    EXPECT_EQ(w.control<QLineEdit>("dirField")->text(), cwd + "/items");
    EXPECT_EQ(w.configControl<QLineEdit>("msgDir")->text(), cwd + "/files");
    EXPECT_EQ(w.configControl<QLineEdit>("critLstDirField")->text(), cwd + "/files");
    EXPECT_TRUE(w.configControl<QCheckBox>("fileNamesOnly")->isChecked());
    EXPECT_FALSE(w.configControl<QCheckBox>("quickOpen")->isChecked());
    EXPECT_TRUE(w.configControl<QCheckBox>("askIfSaveCheck")->isChecked());
    EXPECT_TRUE(w.configControl<QCheckBox>("saveOnOpen")->isChecked());
    EXPECT_EQ(w.main->derivedPaths().proItemMsg, w.file("pro_item.msg"));
    // These counts come from the tables in the files folder, and statList2 has one row fewer than
    // statList1.
    EXPECT_EQ(w.control<QComboBox>("ammoTypeList")->count(), 19);
    EXPECT_EQ(w.control<QComboBox>("statList1")->count(), 40);
    EXPECT_EQ(w.control<QComboBox>("statList1")->itemText(0), "None");
    EXPECT_EQ(w.control<QComboBox>("statList1")->itemText(39), "Min value of stat 2");
    EXPECT_EQ(w.control<QComboBox>("statList2")->count(), 39);
    EXPECT_EQ(w.control<QComboBox>("groundArtList")->count(), 3);
    EXPECT_EQ(w.control<QComboBox>("maleLooksList")->count(), 3);
    // Only the item folder has been stored.
    EXPECT_TRUE(storeHas(*w.store, "Default open directory"));
    EXPECT_FALSE(storeHas(*w.store, "Filter - All"));
    EXPECT_FALSE(storeHas(*w.store, "Show item names"));
}

// Both id fields show 0, yet no error appears and the name stays empty, so setting the start text
// does not run the handlers that look up an item or a text.
TEST_F(MainWindowStart, theIdFieldsStartAtZeroWithoutRunningTheirHandlers) {
    w.show();
    EXPECT_EQ(w.control<QLineEdit>("itemIDfield")->text(), "0");
    EXPECT_EQ(w.control<QLineEdit>("textIDfield")->text(), "0");
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "");
    EXPECT_EQ(w.main->windowTitle(), "Zantor | v3.5");
    EXPECT_TRUE(w.main->saved());
}

TEST_F(MainWindowStart, aMissingTableIsReportedAndTheWindowStillShows) {
    // Removing items.lst makes exactly one table fail, and the error message starts with the file
    // being opened.
    std::filesystem::remove(w.file("items.lst"));
    w.show();
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_TRUE(w.dialogs.errors[0].startsWith("Cannot open file "));
    EXPECT_TRUE(w.main->isVisible());
    // The ammo types load before the failing table and keep their 19 rows, while the stat list
    // loads after it and stays empty, so loading stops at the first table that fails.
    EXPECT_EQ(w.control<QComboBox>("ammoTypeList")->count(), 19); // filled before the failure
    EXPECT_EQ(w.control<QComboBox>("statList1")->count(), 0);     // skipped after it
}

// Opening a file fills the name, the description and the derived name fields, picks the attack
// modes and enables editing, and the loaded state counts as saved.
TEST_F(Editing, anOpenedItemShowsItsNamesAndCountsAsSaved) {
    showWith("weapon01.pro");
    auto* m = w.main.get();
    EXPECT_TRUE(m->saved());
    EXPECT_FALSE(m->loading());
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Knife");
    EXPECT_EQ(w.control<QPlainTextEdit>("descField")->toPlainText(), "A small knife.");
    // rememberedName keeps the name read from the file; the Keys test shows it stays the same
    // while the text id shows other names.
    EXPECT_EQ(m->rememberedName(), "Knife");
    EXPECT_EQ(w.control<QLineEdit>("materialNameField")->text(), "Metal");
    EXPECT_EQ(w.control<QLineEdit>("damageTypeNameField")->text(), "Plasma");
    EXPECT_EQ(w.control<QLineEdit>("ammoTypeNameFIeld")->text(), "Calibre 5");
    EXPECT_EQ(w.control<QLineEdit>("ammoNameField")->text(), "Slug box");
    EXPECT_EQ(w.control<QLineEdit>("fireArtNameField")->text(), "Spark");
    EXPECT_EQ(w.control<QComboBox>("atkMode1List")->currentIndex(), 6);
    EXPECT_EQ(w.control<QComboBox>("atkMode2List")->currentIndex(), 7);
    EXPECT_TRUE(w.control<QWidget>("commonTab")->isEnabled());
    EXPECT_TRUE(w.control<QPushButton>("saveButton")->isEnabled());
    EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(1));

    // No question on Close right after opening.
    click(w.control<QPushButton>("closeButton"));
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
    EXPECT_FALSE(m->isVisible());
}

// The flag is not worked out again from the content: deleting the one typed character gives back
// the original text, but the item stays unsaved.
TEST_F(Editing, oneTypedCharacterClearsTheSavedFlagAndDeletingItKeepsItClear) {
    showWith("weapon01.pro");
    typeInto(w.control<QLineEdit>("weightField"), "5");
    EXPECT_FALSE(w.main->saved());
    QTest::keyClick(w.control<QLineEdit>("weightField"), Qt::Key_Backspace);
    EXPECT_FALSE(w.main->saved());
}

// Picking another item type marks the item unsaved, but the visible page still follows the opened
// file: the armor page stays and the container page stays hidden.
TEST_F(Editing, choosingAnotherItemTypeMarksUnsavedAndChangesNoPage) {
    showWith("armor001.pro");
    auto* list = w.control<QComboBox>("iTypeList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(w.main->saved());
    EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(2));
    EXPECT_FALSE(w.control<QTabWidget>("mainPages")->isTabVisible(3));
}

TEST(ClosingCases, theUnsavedQuestionAnswersYesNoAndCancel) {
    struct Case {
        QMessageBox::StandardButton answer;
        bool quits;
        bool saves;
    };
    // Each answer gets its own world, because Yes and No close the window and the next case needs
    // it open again.
    for (const Case c : {Case{QMessageBox::Yes, true, true}, Case{QMessageBox::No, true, false},
                         Case{QMessageBox::Cancel, false, false}}) {
        UiWorld w;
        w.show();
        w.main->openItemFile(w.item("contnr01.pro"));
        clearAndType(w.control<QLineEdit>("priceField"), "77");
        // The answer is queued before the click, and the close question takes it from the queue.
        w.dialogs.answers.push_back(c.answer);
        click(w.control<QPushButton>("closeButton"));
        ASSERT_EQ(w.dialogs.questions.size(), 1);
        EXPECT_EQ(w.dialogs.questionTitles[0], "Warning");
        EXPECT_EQ(w.dialogs.questions[0], "File has not saved! Do you want to save before quit?");
        EXPECT_EQ(w.main->isVisible(), !c.quits);
        // The price typed as 77 is read back as the 32-bit value at offset 48 of the item file, so
        // it is there only when the answer saved.
        EXPECT_EQ(get32(readAll(w.item("contnr01.pro")), 48) == 77, c.saves);
        // The filters are written whatever the answer.
        EXPECT_TRUE(storeHas(*w.store, "Filter - All"));
    }
}

TEST_F(Closing, quittingWithoutTheQuestionWhenItIsNotTicked) {
    showWith("contnr01.pro");
    clearAndType(w.control<QLineEdit>("priceField"), "77");
    // With the ask-if-save box cleared, closing skips the question and leaves the unsaved change
    // unwritten.
    w.configControl<QCheckBox>("askIfSaveCheck")->setChecked(false);
    click(w.control<QPushButton>("closeButton"));
    EXPECT_TRUE(w.dialogs.questions.isEmpty());
    EXPECT_FALSE(w.main->isVisible());
}

TEST_F(Closing, theCloseBoxActsAsTheCloseButton) {
    showWith("contnr01.pro");
    clearAndType(w.control<QLineEdit>("priceField"), "77");
    // close() goes through the same close handling as the close button; with no answer queued the
    // question counts as Cancel, so the window stays.
    w.main->close(); // the title-bar close box
    EXPECT_EQ(w.dialogs.questions.size(), 1);
    EXPECT_TRUE(w.main->isVisible()); // Cancel by default
    EXPECT_TRUE(storeHas(*w.store, "Filter - Weapon"));
}

TEST_F(Closing, aFailedSaveOnYesKeepsTheProgramRunning) {
    showWith("contnr01.pro");
    // '7x' cannot be parsed as an integer, so Yes tries to save, shows the parse error and keeps
    // the window open, with the item still unsaved.
    clearAndType(w.control<QLineEdit>("priceField"), "7x");
    w.dialogs.answers.push_back(QMessageBox::Yes);
    click(w.control<QPushButton>("closeButton"));
    EXPECT_TRUE(w.main->isVisible());
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0], "'7x' is not a valid integer value");
    EXPECT_FALSE(w.main->saved());
}

TEST_F(Pages, theTypePageComesToTheFrontOnlyAfterTheUserChoseOne) {
    w.show();
    auto* m = w.main.get();
    m->openItemFile(w.item("armor001.pro"));
    EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(2));
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 0);
    // Until the user clicks a tab, an opened item leaves the common page in front even when its
    // type page becomes visible.
    EXPECT_EQ(m->pageMode(), TmainWindow::PageMode::NoChoice);

    // The settings key is deleted first so that the value found afterwards can only have been
    // written by the tab click below.
    w.store->OpenKey(kSettingsKey, true);
    w.store->DeleteKey(kSettingsKey);
    clickTab(w.control<QTabWidget>("mainPages"), 2);
    // Clicking the type page switches the mode to TypePage and stores the item folder again.
    EXPECT_EQ(m->pageMode(), TmainWindow::PageMode::TypePage);
    EXPECT_TRUE(storeHas(*w.store, "Default open directory"));

    // The misc item has no type page, so all type pages hide and page 0 stays in front; the weapon
    // item then brings its own page 1 forward because the mode is TypePage.
    m->openItemFile(w.item("misc0001.pro"));
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(w.control<QTabWidget>("mainPages")->isTabVisible(i));
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 0);
    m->openItemFile(w.item("weapon01.pro"));
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 1);

    // Clicking the common page switches the mode to CommonPage, after which an opened armor item
    // shows its page but leaves page 0 in front.
    clickTab(w.control<QTabWidget>("mainPages"), 0);
    EXPECT_EQ(m->pageMode(), TmainWindow::PageMode::CommonPage);
    m->openItemFile(w.item("armor001.pro"));
    EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 0);
    EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(2));
}

// The caption reads "Zantor | file - name" and changes with each edit of the name field, so typing
// "!" updates it right away.
TEST_F(Caption, followsTheNameField) {
    showWith("weapon01.pro");
    EXPECT_EQ(w.main->windowTitle(), "Zantor | weapon01.pro - Knife");
    typeInto(w.control<QLineEdit>("nameField"), "!");
    EXPECT_EQ(w.main->windowTitle(), "Zantor | weapon01.pro - Knife!");
    EXPECT_FALSE(w.main->saved());
    clearAndType(w.control<QLineEdit>("nameField"), "Caf");
    // The é is sent as committed text instead of a key press, and the caption still follows the
    // field.
    commitText(w.control<QLineEdit>("nameField"), QString::fromUtf8("\u00e9"));
    ASSERT_EQ(w.control<QLineEdit>("nameField")->text(), QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(w.main->windowTitle(), QString::fromUtf8("Zantor | weapon01.pro - Caf\u00e9"));
}

TEST(SaveCases, saveAndSaveAsOrderTheAttackModeRowsDifferently) {
    {
        UiWorld w;
        w.show();
        w.main->openItemFile(w.item("weapon01.pro"));
        click(w.control<QPushButton>("saveButton"));
        const Bytes saved = readAll(w.item("weapon01.pro"));
        EXPECT_EQ(saved[27], 0x67);
        EXPECT_EQ(get32(saved, 73), 22);
        EXPECT_EQ(get32(saved, 89), 4);
        EXPECT_TRUE(isReadOnly(w.item("weapon01.pro")));
        EXPECT_TRUE(w.main->saved());
    }
    {
        UiWorld w;
        w.show();
        w.main->openItemFile(w.item("weapon01.pro"));
        typeInto(w.control<QLineEdit>("nameField"), "s");
        const std::string copy = w.item("copy.pro");
        // The queued path is what the save dialog hands back, so Save As writes to copy.pro
        // without a real dialog.
        w.dialogs.saveFiles.push_back(QString::fromStdString(copy));
        click(w.control<QPushButton>("saveasButton"));
        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join(";").toStdString();
        const Bytes saved = readAll(copy);
        EXPECT_EQ(saved[27], 0x76);
        EXPECT_EQ(get32(saved, 73), 11);
        EXPECT_FALSE(isReadOnly(copy));
        EXPECT_TRUE(w.main->saved());
        // The dialog is given the item folder, the open file's path, a filter ending in (*.pro),
        // and an all-files filter.
        EXPECT_EQ(w.dialogs.saveDialog.value(0), w.control<QLineEdit>("dirField")->text());
        EXPECT_EQ(w.dialogs.saveDialog.value(1), QString::fromStdString(w.item("weapon01.pro")));
        EXPECT_TRUE(w.dialogs.saveDialog.value(2).endsWith("(*.pro)"));
        EXPECT_EQ(w.dialogs.saveDialog.value(3), "All files (*.*)");
        // The name went into the text table first; the open file is still the old one.
        const Bytes msg = readAll(w.file("pro_item.msg"));
        EXPECT_NE(
            std::string(msg.begin(), msg.end()).find("{100}{}{Knifes}\r\n{101}{}{A small knife.}"),
            std::string::npos);
        // After Save As the window still counts weapon01.pro as the open file, not the copy.
        EXPECT_EQ(w.main->openPath(), w.item("weapon01.pro"));
    }
}

// No save path is queued, so the dialog returns nothing; the text table stays byte for byte the
// same and the item stays unsaved.
TEST_F(Save, cancellingSaveAsWritesNothing) {
    showWith("weapon01.pro");
    typeInto(w.control<QLineEdit>("nameField"), "s");
    const Bytes msg = readAll(w.file("pro_item.msg"));
    click(w.control<QPushButton>("saveasButton"));
    EXPECT_EQ(readAll(w.file("pro_item.msg")), msg);
    EXPECT_FALSE(w.main->saved());
}

TEST_F(Save, aFailedSaveKeepsTheSavedFlagFalseAndTheFileWhole) {
    showWith("ammo0001.pro");
    const Bytes before = readAll(w.item("ammo0001.pro"));
    const Bytes msg = readAll(w.file("pro_item.msg"));
    // A lone '-' fails the integer parse; the check comes before any write, so both the item file
    // and the text table stay as they were.
    clearAndType(w.control<QLineEdit>("ACmodField"), "-");
    click(w.control<QPushButton>("saveButton"));
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0], "'-' is not a valid integer value");
    EXPECT_FALSE(w.main->saved());
    EXPECT_EQ(readAll(w.item("ammo0001.pro")), before);
    // Both files or neither: the name was not written either.
    EXPECT_EQ(readAll(w.file("pro_item.msg")), msg);
}

// Escape in the description does not close the window, and Return there adds a line break at the
// end, so both keys belong to the text edit.
TEST(KeysCases, escapeClicksCloseExceptInTheDescription) {
    {
        UiWorld w;
        w.show();
        w.main->openItemFile(w.item("weapon01.pro"));
        w.control<QPlainTextEdit>("descField")->setFocus();
        QTest::keyClick(w.control<QPlainTextEdit>("descField"), Qt::Key_Escape);
        EXPECT_TRUE(w.main->isVisible());
        QTest::keyClick(w.control<QPlainTextEdit>("descField"), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(w.control<QPlainTextEdit>("descField"), Qt::Key_Return);
        EXPECT_EQ(w.control<QPlainTextEdit>("descField")->toPlainText(), "A small knife.\n");
    }
    {
        UiWorld w;
        w.show();
        // With focus in a line edit and no item open, Escape closes the window with no question.
        w.control<QLineEdit>("itemIDfield")->setFocus();
        QTest::keyClick(w.control<QLineEdit>("itemIDfield"), Qt::Key_Escape);
        EXPECT_FALSE(w.main->isVisible());
    }
}

// Each Up adds 100 and shows the name and description stored under the new id, going from 100 to
// 200 here; each Down takes off 100, and a Down at 0 leaves it at 0.
TEST_F(Keys, theTextIdStepsByHundredsAndStopsAtZero) {
    showWith("weapon01.pro");
    auto* id = w.control<QLineEdit>("textIDfield");
    id->setFocus();
    QTest::keyClick(id, Qt::Key_Up);
    EXPECT_EQ(id->text(), "200");
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Coat");
    EXPECT_EQ(w.control<QPlainTextEdit>("descField")->toPlainText(), "Warm.");
    // Browsing ids does not change the remembered name, which stays the one read from the opened
    // file.
    EXPECT_EQ(w.main->rememberedName(), "Knife");
    QTest::keyClick(id, Qt::Key_Down);
    QTest::keyClick(id, Qt::Key_Down);
    EXPECT_EQ(id->text(), "0");
    QTest::keyClick(id, Qt::Key_Down);
    EXPECT_EQ(id->text(), "0");
}

TEST_F(Save, aNameTheTablesCannotHoldIsRefusedBeforeAnythingIsWritten) {
    showWith("weapon01.pro");
    const Bytes msg = readAll(w.file("pro_item.msg"));
    const Bytes item = readAll(w.item("weapon01.pro"));
    // ő is a character the text tables cannot hold, so the save is refused with one error and
    // neither file is touched.
    commitText(w.control<QLineEdit>("nameField"), QString::fromUtf8("\u0151"));
    ASSERT_EQ(w.control<QLineEdit>("nameField")->text(), QString::fromUtf8("Knife\u0151"));
    click(w.control<QPushButton>("saveButton"));
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_TRUE(w.dialogs.errors[0].startsWith("The name holds characters"));
    EXPECT_EQ(readAll(w.file("pro_item.msg")), msg);
    EXPECT_EQ(readAll(w.item("weapon01.pro")), item);
    EXPECT_FALSE(w.main->saved());
    // A character the tables do hold is written as its byte.
    clearAndType(w.control<QLineEdit>("nameField"), QStringLiteral("Caf"));
    commitText(w.control<QLineEdit>("nameField"), QString::fromUtf8("\u00e9"));
    click(w.control<QPushButton>("saveButton"));
    EXPECT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_NE(readText(w.file("pro_item.msg")).find("{100}{}{Caf\xe9}"), std::string::npos);
}

TEST_F(Save, aBraceIsRefusedAndAFileInAnotherLetterCaseIsNamedBeforeItIsReplaced) {
    showWith("weapon01.pro");
    const Bytes msg = readAll(w.file("pro_item.msg"));
    const Bytes item = readAll(w.item("weapon01.pro"));
    // A closing brace is refused with its own message, and both files stay unchanged.
    typeInto(w.control<QLineEdit>("nameField"), "}");
    click(w.control<QPushButton>("saveButton"));
    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0],
              "The name holds '}', which the game's text tables cannot store.");
    EXPECT_EQ(readAll(w.file("pro_item.msg")), msg);
    EXPECT_EQ(readAll(w.item("weapon01.pro")), item);

    clearAndType(w.control<QLineEdit>("nameField"), "Dagger");
    // KNIFE.PRO differs from the chosen knife.pro only in letter case; the question names the file
    // that already exists and has No as its default button.
    const std::string twin = w.dir.write("items/KNIFE.PRO", std::string("twin"));
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        w.dialogs.answers.push_back(answer);
        w.dialogs.saveFiles.push_back(QString::fromStdString(w.item("knife.pro")));
        click(w.control<QPushButton>("saveasButton"));
        ASSERT_FALSE(w.dialogs.questions.isEmpty());
        EXPECT_TRUE(w.dialogs.questions.last().startsWith("KNIFE.PRO already exists"));
        EXPECT_EQ(w.dialogs.defaultButtons.last(), QMessageBox::No);
        // No file of the chosen lower-case name is ever made: No leaves the twin and the text
        // table untouched, while Yes writes the item over the twin and puts Dagger into the table.
        EXPECT_FALSE(std::filesystem::exists(w.item("knife.pro")));
        if (answer == QMessageBox::No) {
            EXPECT_EQ(readText(twin), "twin");
            EXPECT_EQ(readAll(w.file("pro_item.msg")), msg);
        } else {
            EXPECT_EQ(readAll(twin).size(), item.size());
            EXPECT_NE(readText(w.file("pro_item.msg")).find("{100}{}{Dagger}"), std::string::npos);
        }
    }
    // Neither question adds an error, so only the one from the brace remains.
    EXPECT_EQ(w.dialogs.errors.size(), 1);
}

TEST(Lists, anOpenedListShowsAtMostTenRowsBelowItselfWithAScrollBar) {
    // The ground table is rewritten with 25 entries before the window shows, so the ground list is
    // long enough to need scrolling.
    forEachStyle([](const QString& style) {
        UiWorld w;
        std::string ground;
        for (int i = 0; i < 25; ++i)
            ground += "ground" + std::to_string(i) + ".frm\r\n";
        w.dir.write("files/items.lst", ground);
        w.show();
        w.main->openItemFile(w.item("weapon01.pro"));
        clickTab(w.control<QTabWidget>("mainPages"), 1);
        struct Case {
            QComboBox* list;
            int tab;
            int rows;
        };
        // Lists longer than ten rows show ten rows and a scroll bar; the attack list with 9 rows
        // and the type list with 7 show all their rows without one.
        for (const Case c : {Case{w.control<QComboBox>("fireFileList"), 1, 10},
                             Case{w.control<QComboBox>("looksList"), 1, 10},
                             Case{w.control<QComboBox>("atkMode1List"), 1, 9},
                             Case{w.control<QComboBox>("groundArtList"), 0, 10},
                             Case{w.control<QComboBox>("iTypeList"), 0, 7}}) {
            clickTab(w.control<QTabWidget>("mainPages"), c.tab);
            const QString name = style + " " + c.list->objectName();
            c.list->setFocus();
            // F4 opens the list's popup from the keyboard.
            QTest::keyClick(c.list, Qt::Key_F4);
            QAbstractItemView* view = c.list->view();
            ASSERT_TRUE(view->isVisible()) << name.toStdString();
            EXPECT_EQ(visibleRows(c.list), c.rows) << name.toStdString();
            EXPECT_EQ(view->verticalScrollBar()->isVisible(), c.list->count() > 10)
                << name.toStdString();
            // Below the closed list, not over it.
            EXPECT_GE(view->mapToGlobal(QPoint(0, 0)).y(),
                      c.list->mapToGlobal(QPoint(0, c.list->height())).y() - 2)
                << name.toStdString();
            // Escape closes only the popup; the window, which Escape otherwise closes, must stay
            // visible.
            QTest::keyClick(view, Qt::Key_Escape);
            EXPECT_FALSE(view->isVisible()) << name.toStdString();
            EXPECT_TRUE(w.main->isVisible()) << name.toStdString();
        }
    });
}

// The form's lists keep the room of six letters and an icon whatever they hold, in
// every base style, as a list of the toolkit's own sizing policy for that does.
TEST(Lists, everyFormListIsSizedForSixLettersAndAnIcon) {
    forEachStyle([](const QString& style) {
        UiWorld w;
        w.show();
        for (QComboBox* list : w.main->findChildren<QComboBox*>()) {
            // The reference list has the same parent, so it gets the same style and font, and only
            // the sizing policy and the six-letter length set here tell the two apart.
            QComboBox reference(list->parentWidget());
            reference.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            reference.setMinimumContentsLength(6);
            const std::string name = style.toStdString() + " " + list->objectName().toStdString();
            EXPECT_EQ(list->sizeHint(), reference.sizeHint()) << name;
            EXPECT_EQ(list->minimumSizeHint(), reference.minimumSizeHint()) << name;
        }
    });
}

TEST(Lists, aClosedListIsSilverLikeTheEdits) {
    forEachStyle([](const QString& style) {
        UiWorld w;
        w.show();
        w.main->openItemFile(w.item("weapon01.pro"));
        for (QComboBox* list :
             {w.control<QComboBox>("iTypeList"), w.control<QComboBox>("groundArtList")}) {
            // Each list is checked with the focus elsewhere, on the weight field, and with the
            // focus on the list itself.
            for (bool focused : {false, true}) {
                (focused ? static_cast<QWidget*>(list) : w.control<QLineEdit>("weightField"))
                    ->setFocus();
                QStyleOptionComboBox option;
                option.initFrom(list);
                // editable is set to false so the style works out the text area of a non-editable
                // list, as these lists are.
                option.editable = false;
                const QRect field = list->style()->subControlRect(
                    QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
                // Right of the entry's text, which stands at the left.
                const QColor pixel =
                    list->grab().toImage().pixelColor(field.right() - 3, field.center().y());
                // The pixel three to the right edge of the text area, at its middle height, must
                // be silver (192, 192, 192) in both focus states and in every base style.
                EXPECT_EQ(pixel, QColor(192, 192, 192))
                    << style.toStdString() << " " << list->objectName().toStdString()
                    << (focused ? " focused " : " ") << pixel.name().toStdString();
            }
        }
    });
}

// The windows' buttons show the toolkit's own pictures, as they do where the desktop has
// no icon theme, also where the theme has pictures of the names the base style asks for.
TEST(Look, theButtonsShowTheToolkitsOwnPicturesWhateverTheIconTheme) {
    const QStyle::StandardPixmap shown[] = {
        QStyle::SP_DialogCloseButton, QStyle::SP_DialogSaveButton,
        QStyle::SP_DialogOpenButton,  QStyle::SP_DialogCancelButton,
        QStyle::SP_DialogOkButton,    QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DriveFDIcon,       QStyle::SP_DirOpenIcon,
        QStyle::SP_BrowserReload};
    // Before a theme is set, each picture of both sizes is taken from the wrapped base style and
    // kept as the toolkit's own.
    const QStyle* base = qobject_cast<QProxyStyle*>(QApplication::style())->baseStyle();
    ASSERT_TRUE(QIcon::themeName().isEmpty());
    std::map<std::pair<int, int>, QImage> toolkits;
    for (QStyle::StandardPixmap icon : shown)
        for (int size : {16, 32})
            toolkits[{icon, size}] = base->standardIcon(icon).pixmap(size).toImage();

    // A theme is built in a temporary folder with one red 16-pixel picture for each name the
    // pictures might be looked up by.
    QTemporaryDir themes;
    const QString theme = themes.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(QDir().mkpath(theme + "/16x16"));
    QFile index(theme + "/index.theme");
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=probe\nDirectories=16x16\n[16x16]\nSize=16\nType=Fixed\n");
    index.close();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (const char* name :
         {"window-close", "document-save", "folder-open", "process-stop", "dialog-cancel",
          "dialog-ok", "view-list-details", "floppy_unmount", "media-floppy", "view-refresh"})
        ASSERT_TRUE(red.save(theme + "/16x16/" + name + ".png"));
    const QStringList searched = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("probe"));
    // The base style takes the theme's picture.
    EXPECT_EQ(
        base->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16).toImage().pixelColor(8, 8),
        QColor(Qt::red));
    for (QStyle::StandardPixmap icon : shown)
        for (int size : {16, 32}) {
            // Where the base style has no picture of a size, the windows may show a
            // sharper one of the toolkit's own.
            const QImage& toolkit = toolkits[{icon, size}];
            // The program's style must keep giving the toolkit's pictures; when the base style has
            // no picture of a size, only the size is checked, so a sharper picture of the same
            // size may stand.
            const QImage shown = QApplication::style()->standardIcon(icon).pixmap(size).toImage();
            EXPECT_EQ(shown.size(), QSize(size, size)) << int(icon);
            if (toolkit.size() == shown.size()) {
                EXPECT_EQ(shown, toolkit) << int(icon) << " at " << size;
            }
        }
    // The theme name and search paths are put back so later tests see no icon theme.
    QIcon::setThemeName(QString());
    QIcon::setThemeSearchPaths(searched);
}
