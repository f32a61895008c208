// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "ui_world.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace zantor;
using namespace zantor::test;

// Both fixtures derive from WindowTest, which supplies the world w used by their tests; the two
// names only group the tests.
class ConfigWindow : public WindowTest {};
class Uninstall : public WindowTest {};

namespace {

// Clicks the centre of the tab's rectangle on the bar, so the tab is changed through the bar's own
// mouse handling.
void clickTab(QTabWidget* pages, int index) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// A key pressed where the keyboard focus is, as the user presses it.
void press(QWidget* window, Qt::Key key) {
    // Falls back to the window itself when no child has the focus.
    QWidget* target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Opens the configuration window with "Options..." and runs `inside` while it is open.
void inOptions(UiWorld& w, const std::function<void()>& inside) {
    // The click on "Options..." is what opens the modal window, and inside runs while it is open.
    // Every caller here closes it from inside, by a button, a key or close().
    whileModal(w.config, inside, [&] { click(w.control<QPushButton>("configButton")); });
}

// Returns nullopt when the value is absent, so a test can tell a value never stored from an empty
// one. The key is closed before returning, which the test after a failed Done relies on, since it
// checks that no key stays current.
std::optional<std::string> storedString(SettingsStore& store, std::string_view name) {
    store.OpenKey(kSettingsKey, false);
    std::optional<std::string> value;
    if (store.ValueExists(name))
        value = store.ReadString(name);
    store.CloseKey();
    return value;
}

// Same as storedString, for boolean values.
std::optional<bool> storedBool(SettingsStore& store, std::string_view name) {
    store.OpenKey(kSettingsKey, false);
    std::optional<bool> value;
    if (store.ValueExists(name))
        value = store.ReadBool(name);
    store.CloseKey();
    return value;
}

// A second folder of tables: the same files with other statistic and calibre names and
// another name for the drug.
std::string otherTables(UiWorld& w) {
    // Copies the whole tables folder first, so that files not overwritten below are still found in
    // the second folder.
    const auto other = w.dir.path() / "files2";
    std::filesystem::copy(w.dir.path() / "files", other);
    std::string stat;
    // Ids 100 to 137 give 38 entries, named Trait 0 to Trait 37.
    for (int id = 100; id <= 137; ++id)
        stat += "{" + std::to_string(id) + "}{}{Trait " + std::to_string(id - 100) + "}\r\n";
    w.dir.write("files2/stat.msg", stat);
    std::string proto;
    // Ids 300 to 318 give 19 entries, named Bore 0 to Bore 18.
    for (int id = 300; id <= 318; ++id)
        proto += "{" + std::to_string(id) + "}{}{Bore " + std::to_string(id - 300) + "}\r\n";
    w.dir.write("files2/proto.msg", proto);
    // Only two entries: 400 is the drug's name and 401 its description, which the tests expect as
    // "Elixir" and "Sweet.".
    w.dir.write("files2/pro_item.msg", std::string("{400}{}{Elixir}\r\n{401}{}{Sweet.}\r\n"));
    return other.string();
}

// The current indices of the five lists filled from the tables; -1 means nothing chosen, and the
// defaulted == compares a whole set at once.
struct ListChoices {
    int stat1, stat2, stat3, ground, inventory;
    bool operator==(const ListChoices&) const = default;
};

ListChoices choices(const UiWorld& w) {
    return {w.control<QComboBox>("statList1")->currentIndex(),
            w.control<QComboBox>("statList2")->currentIndex(),
            w.control<QComboBox>("statList3")->currentIndex(),
            w.control<QComboBox>("groundArtList")->currentIndex(),
            w.control<QComboBox>("invenArtList")->currentIndex()};
}

} // namespace

TEST_F(ConfigWindow, looksAsLaidOutWithTheUninstallCaptionOnTwoLines) {
    TconfigWindow& c = *w.config;
    EXPECT_EQ(c.windowTitle(), "Configuration");
    // 525 by 221 unless the font needs more room. Minimum equal to maximum means the window cannot
    // be resized.
    EXPECT_EQ(c.size(), QSize(525, 221).expandedTo(c.minimumSizeHint()));
    EXPECT_EQ(c.minimumSize(), c.maximumSize());
    EXPECT_TRUE(c.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(w.configControl<QPushButton>("uninstallButton")->text(),
              "Uninstall\n(remove Windows Registry entries)");
    EXPECT_EQ(w.configControl<QTabWidget>("configPages")->tabText(0), "Preferences");
    EXPECT_EQ(w.configControl<QTabWidget>("configPages")->tabText(1), "Directories");
    EXPECT_EQ(w.configControl<QTabWidget>("configPages")->focusPolicy(), Qt::NoFocus);
    // The tab order goes from Done straight to Cancel.
    EXPECT_EQ(w.configControl<QPushButton>("doneButton")->nextInFocusChain(),
              w.configControl<QPushButton>("cancelButton"));
    // Every caption is shown whole, whatever font stands in for Tahoma.
    w.show();
    inOptions(w, [&] {
        // Every button that has a caption must be at least as wide as its size hint, so no caption
        // is cut.
        for (QAbstractButton* b : c.findChildren<QAbstractButton*>()) {
            if (!b->text().isEmpty()) {
                EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
            }
        }
        click(w.configControl<QPushButton>("cancelButton"));
    });
}

TEST(ConfigWindowCases, doneStoresEveryValueShowsTheItemAgainAndKeepsTheSavedFlag) {
    enum class Item { None, Saved, Edited };
    // Three cases: no item open, an item opened and unchanged, and an item with an unsaved price
    // edit.
    for (const Item item : {Item::None, Item::Saved, Item::Edited}) {
        SCOPED_TRACE(static_cast<int>(item));
        UiWorld w;
        w.show();
        TmainWindow& m = *w.main;
        if (item != Item::None) {
            ASSERT_TRUE(m.openItemFile(w.item("drug0001.pro")));
        }
        if (item == Item::Edited)
            clearAndType(w.control<QLineEdit>("priceField"), "77");
        const ListChoices before = choices(w);
        // Nothing is stored before Done, so any value found afterwards was written by Done.
        EXPECT_FALSE(storedBool(*w.store, "Show item names").has_value());

        inOptions(w, [&] {
            // Done has the focus when the window opens.
            EXPECT_EQ(w.config->focusWidget(), w.configControl<QPushButton>("doneButton"));
            click(w.configControl<QPushButton>("doneButton"));
        });

        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
        EXPECT_EQ(w.config->result(), QDialog::Accepted);
        // Every preference and every folder value is stored exactly as the window holds it.
        for (const auto& v : kPreferenceValues)
            EXPECT_EQ(storedBool(*w.store, v.name), w.config->preference(v.preference)) << v.name;
        for (const auto& v : kFolderValues)
            EXPECT_EQ(storedString(*w.store, v.name), w.config->folder(v.folder).toStdString())
                << v.name;
        // Done keeps the saved flag as it was: true for None and Saved, false for Edited.
        EXPECT_EQ(m.saved(), item != Item::Edited);
        EXPECT_FALSE(m.loading());
        if (item == Item::None) {
            // The lists are new and nothing is shown.
            EXPECT_EQ(choices(w), (ListChoices{-1, -1, -1, -1, -1}));
            EXPECT_FALSE(w.control<QWidget>("commonTab")->isEnabled());
        } else {
            // The record display chose the item's entries again in the new lists.
            EXPECT_EQ(choices(w), before);
            // "Tonic" is the drug's name in the normal tables.
            EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Tonic");
            EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(4));
        }
    }
}

TEST_F(ConfigWindow, aNewMessageFolderRefillsTheStatisticListsButNotTheCalibres) {
    w.show();
    const QString other = QString::fromStdString(otherTables(w));
    TmainWindow& m = *w.main;
    ASSERT_TRUE(m.openItemFile(w.item("drug0001.pro")));
    const ListChoices before = choices(w);

    inOptions(w, [&] {
        clickTab(w.configControl<QTabWidget>("configPages"), 1);
        // A cancelled chooser leaves the field; a chosen folder is only shown.
        click(w.configControl<QToolButton>("itemLstBrowse"));
        EXPECT_EQ(w.configControl<QLineEdit>("itemsLstDirField")->text(),
                  QString::fromStdString(w.dir.file("files")));
        // Queues the answer for the next chooser, which the msg folder field then shows.
        w.dialogs.folders.push_back(other);
        click(w.configControl<QToolButton>("proItemBrowse"));
        EXPECT_EQ(w.configControl<QLineEdit>("msgDir")->text(), other);
        // The prompt is the item browser's, as for every folder chooser of the program.
        EXPECT_EQ(w.dialogs.folderPrompts,
                  QStringList(2, "Select the folder that holds the game's item files"));
        // A chosen folder is only shown until Done: nothing is stored yet, and the derived paths
        // still point at the old stat.msg.
        EXPECT_FALSE(storedString(*w.store, "*.msg Directory").has_value());
        EXPECT_EQ(m.derivedPaths().statMsg, w.file("stat.msg"));
        // Return, pressed with the focus in the window, accepts the window as Done does.
        press(w.config, Qt::Key_Return);
    });

    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
    EXPECT_EQ(storedString(*w.store, "*.msg directory"), other.toStdString());
    EXPECT_EQ(m.derivedPaths().statMsg, joinPath(other.toStdString(), "stat.msg"));
    for (QComboBox* list : {w.control<QComboBox>("statList1"), w.control<QComboBox>("statList2"),
                            w.control<QComboBox>("statList3")}) {
        // Each statistic list is refilled from the second folder: None first, then its traits.
        EXPECT_EQ(list->itemText(0), "None");
        EXPECT_EQ(list->itemText(1), "Trait 0");
    }
    EXPECT_EQ(
        w.control<QComboBox>("statList1")->itemText(w.control<QComboBox>("statList1")->count() - 1),
        "Min value of stat 2");
    EXPECT_EQ(w.control<QComboBox>("statList2")->count(), 39);
    // The indices are unchanged, so the item keeps its choices after the refill.
    EXPECT_EQ(choices(w), before);
    EXPECT_EQ(w.control<QLineEdit>("nameField")->text(), "Elixir");
    EXPECT_EQ(w.control<QPlainTextEdit>("descField")->toPlainText(), "Sweet.");
    EXPECT_EQ(w.control<QComboBox>("ammoTypeList")->itemText(0),
              "Calibre 0"); // until the settings are read again
    // Refilling the lists and showing the item again does not mark the item as edited.
    EXPECT_TRUE(m.saved());
}

TEST(ConfigWindowCases, cancelEscAndTheCloseBoxReadTheStoredValuesBack) {
    enum class Way { CancelButton, Esc, CloseBox };
    for (const Way way : {Way::CancelButton, Way::Esc, Way::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(way));
        UiWorld w;
        w.show();
        const std::string other = otherTables(w);
        // A value stored behind the window's back comes into the field and the paths.
        w.store->OpenKey(kSettingsKey, true);
        w.store->WriteString("*.msg Directory", other);
        w.store->CloseKey();

        inOptions(w, [&] {
            // Both the check box and the crit folder are changed, and neither change may survive
            // leaving without Done.
            click(w.configControl<QCheckBox>("quickOpen"));
            EXPECT_TRUE(w.configControl<QCheckBox>("quickOpen")->isChecked());
            clickTab(w.configControl<QTabWidget>("configPages"), 1);
            clearAndType(w.configControl<QLineEdit>("critLstDirField"), "/nowhere");
            switch (way) {
            case Way::CancelButton:
                click(w.configControl<QPushButton>("cancelButton"));
                break;
            case Way::Esc:
                press(w.config, Qt::Key_Escape);
                break;
            case Way::CloseBox:
                w.config->close();
                break;
            }
        });

        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
        EXPECT_NE(w.config->result(), QDialog::Accepted);
        EXPECT_FALSE(w.configControl<QCheckBox>("quickOpen")->isChecked());
        EXPECT_FALSE(storedBool(*w.store, "Quick open").has_value());
        EXPECT_EQ(w.configControl<QLineEdit>("critLstDirField")->text(),
                  QString::fromStdString(w.dir.file("files")));
        // The msg folder comes from the store and the derived paths follow it, while the critters
        // path stays in the default folder because only the typed value was thrown away.
        EXPECT_EQ(w.configControl<QLineEdit>("msgDir")->text().toStdString(), other);
        EXPECT_EQ(w.main->derivedPaths().proItemMsg, joinPath(other, "pro_item.msg"));
        EXPECT_EQ(w.main->derivedPaths().crittersLst, w.file("critters.lst"));
        // Reading back also refills the lists, calibres included: here the ammo list shows "Bore
        // 0", unlike after Done, where it keeps "Calibre 0".
        EXPECT_EQ(w.control<QComboBox>("statList1")->itemText(1), "Trait 0");
        EXPECT_EQ(w.control<QComboBox>("ammoTypeList")->itemText(0), "Bore 0");
    }
}

TEST(ConfigWindowCases, enterIsDoneUnlessAnotherButtonHasTheFocus) {
    // Return or Enter accepts from a field, a check box or Done itself; only focus on Cancel, or
    // Escape, does not. Whether "Show item names" was stored tells if Done ran.
    const struct {
        const char* focus;
        Qt::Key key;
        bool done;
    } cases[] = {
        {"doneButton", Qt::Key_Return, true}, {"msgDir", Qt::Key_Enter, true},
        {"quickOpen", Qt::Key_Return, true},  {"cancelButton", Qt::Key_Return, false},
        {"msgDir", Qt::Key_Escape, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        UiWorld w;
        w.show();
        inOptions(w, [&] {
            clickTab(w.configControl<QTabWidget>("configPages"),
                     std::string_view(c.focus) == "msgDir" ? 1 : 0);
            w.config->findChild<QWidget*>(c.focus)->setFocus();
            press(w.config, c.key);
        });
        EXPECT_EQ(storedBool(*w.store, "Show item names").has_value(), c.done);
    }
}

TEST_F(ConfigWindow, enterOnAFolderButtonOpensTheChooser) {
    w.show();
    inOptions(w, [&] {
        clickTab(w.configControl<QTabWidget>("configPages"), 1);
        w.dialogs.folders.push_back("/games/tables");
        // On a folder button, Return opens the chooser instead of accepting: the window stays open
        // and the field shows the queued folder.
        w.configControl<QToolButton>("SpeedButton1")->setFocus();
        press(w.config, Qt::Key_Return);
        EXPECT_TRUE(w.config->isVisible());
        EXPECT_EQ(w.configControl<QLineEdit>("invenLstDirField")->text(), "/games/tables");
        click(w.configControl<QPushButton>("cancelButton"));
    });
}

TEST_F(ConfigWindow, theMainWindowReturnsToItsPageAfterDoneAndCancel) {
    w.show();
    TmainWindow& m = *w.main;
    ASSERT_TRUE(m.openItemFile(w.item("armor001.pro")));
    clickTab(w.control<QTabWidget>("mainPages"), 2);
    // Done and Cancel in turn, and each must leave the main window on page 2 with that tab still
    // visible.
    for (QPushButton* close : {w.configControl<QPushButton>("doneButton"),
                               w.configControl<QPushButton>("cancelButton")}) {
        SCOPED_TRACE(close->text().toStdString());
        inOptions(w, [&] {
            // While the window is open, pageTag holds the main window's page index.
            EXPECT_EQ(w.config->pageTag(), 2);
            click(close);
        });
        EXPECT_EQ(w.control<QTabWidget>("mainPages")->currentIndex(), 2);
        EXPECT_TRUE(w.control<QTabWidget>("mainPages")->isTabVisible(2));
    }
    EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
}

TEST_F(ConfigWindow, aListThatCannotBeOpenedStopsDoneAndTheWindowStillCloses) {
    w.show();
    TmainWindow& m = *w.main;
    ASSERT_TRUE(m.openItemFile(w.item("drug0001.pro")));
    const ListChoices before = choices(w);
    // Without items.lst, Done fails partway through storing and refilling.
    std::filesystem::remove(w.file("items.lst"));

    inOptions(w, [&] { click(w.configControl<QPushButton>("doneButton")); });
    // The settings key must be closed even though Done stopped early.
    EXPECT_TRUE(w.store->currentValuesFile().empty()) << "no key may stay current";

    ASSERT_EQ(w.dialogs.errors.size(), 1);
    EXPECT_EQ(w.dialogs.errors[0].toStdString(), "Cannot open file " + w.file("items.lst"));
    EXPECT_FALSE(w.config->isVisible());
    // Done still closes the window, and its result is Accepted despite the error.
    EXPECT_EQ(w.config->result(), QDialog::Accepted);
    // What came before the failure is stored; what comes after it is not.
    EXPECT_TRUE(storedBool(*w.store, "Quick open").has_value());
    EXPECT_TRUE(storedString(*w.store, "items.lst Directory").has_value());
    EXPECT_FALSE(storedString(*w.store, "inven.lst Directory").has_value());
    // The ground list keeps its three entries and all choices stay as they were, because the lists
    // were not refilled.
    EXPECT_EQ(w.control<QComboBox>("groundArtList")->count(), 3);
    EXPECT_EQ(choices(w), before);
}

TEST_F(Uninstall, answeringNoChangesNothingAndKeepsTheWindowOpen) {
    w.show();
    inOptions(w, [&] {
        // Queues No as the answer to the confirmation question.
        w.dialogs.answers.push_back(QMessageBox::No);
        click(w.configControl<QPushButton>("uninstallButton"));
        EXPECT_TRUE(w.config->isVisible());
        click(w.configControl<QPushButton>("cancelButton"));
    });
    ASSERT_EQ(w.dialogs.questions.size(), 1);
    EXPECT_EQ(w.dialogs.questionTitles[0], "Confirm");
    EXPECT_EQ(w.dialogs.questions[0].toStdString(), kUninstallQuestion);
    EXPECT_EQ(w.dialogs.defaultButtons[0], QMessageBox::No); // Enter keeps the settings
    EXPECT_TRUE(w.dialogs.notices.isEmpty());
    // The settings key is still there after the No.
    EXPECT_TRUE(w.store->KeyExists(kSettingsKey));
    EXPECT_TRUE(w.main->isVisible());
}

TEST(UninstallCases, confirmedRemovesTheSettingsAndEndsTheProgramWithoutWritingThemAgain) {
    // Runs once without and once with another key under the maker key.
    for (const bool sibling : {false, true}) {
        SCOPED_TRACE(sibling);
        UiWorld w;
        w.show();
        if (sibling) {
            // Creates a sibling key, so the maker key holds a subkey other than the program's own.
            ASSERT_TRUE(w.store->OpenKey("\\Software\\Morvale\\Other", true));
            w.store->CloseKey();
        }
        inOptions(w, [&] {
            w.dialogs.answers.push_back(QMessageBox::Yes);
            click(w.configControl<QPushButton>("uninstallButton"));
        });
        // Lets queued events run before the windows' visibility is checked.
        QApplication::processEvents();

        const std::string cwd = currentDirectory();
        const std::string makerMessage =
            sibling ? "Registry key \"\\Software\\Morvale\" has subkeys other that \"Zantor\" - "
                      "not removed.  Delete folder \"" +
                          cwd + "\" from your computer to complete uninstall."
                    : "Registry key \"\\Software\\Morvale\" removed. Delete folder \"" + cwd +
                          "\" from your computer to complete uninstall.";
        // The first notice reports the program's key as removed. The second depends on whether the
        // sibling kept the maker key alive.
        ASSERT_EQ(w.dialogs.notices.size(), 2);
        EXPECT_EQ(w.dialogs.notices[0].toStdString(),
                  "Registry key \"\\Software\\Morvale\\Zantor\" removed. Proceeding to remove "
                  "\"\\Software\\Morvale\".");
        EXPECT_EQ(w.dialogs.notices[1].toStdString(), makerMessage);
        EXPECT_TRUE(w.dialogs.errors.isEmpty()) << w.dialogs.errors.join("; ").toStdString();
        EXPECT_FALSE(w.config->isVisible());
        EXPECT_FALSE(w.main->isVisible());
        // The program's key is always removed; the maker key and the sibling stay only when the
        // sibling exists.
        EXPECT_FALSE(w.store->KeyExists(kSettingsKey));
        EXPECT_EQ(w.store->KeyExists(kMakerKey), sibling);
        EXPECT_EQ(w.store->KeyExists("\\Software\\Morvale\\Other"), sibling);
    }
}
