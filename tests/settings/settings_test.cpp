// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"
#include "store_helpers.h"
#include "support/settings_defaults.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

const std::string kCwd = "/work/game";
// The separator the program puts between a folder and a name, and the same as the
// values file writes it.
const std::string S(1, kSeparator);
// The values file writes a backslash separator doubled, so expected file lines spell it as two
// backslashes on such systems: "/work/game" + "\\" + "items".
const std::string E = kSeparator == '\\' ? "\\\\" : S;
// The default folders the reading falls back to when no value is stored.
const std::string kFiles = kCwd + S + "files";
const std::string kItems = kCwd + S + "items";

// The window's side of the reading: its boxes and fields, and the folder field's change
// handler, which writes a new text back to the store.
class Window final : public SettingsTarget {
public:
    // Records every setter call as "name=value" in the order the reading makes them.
    explicit Window(SettingsStore& store) : m_store(store) {}

    FilterStates filters = initialFilterStates();
    PreferenceStates preferences;
    std::array<std::string, kFolderCount> folders;
    std::string itemFolder;
    std::vector<std::string> log;

    void setFilter(Filter f, bool ticked) override {
        filters[f] = ticked;
        note(valueOf(f).name, ticked ? "true" : "false");
    }
    void setPreference(Preference p, bool ticked) override {
        preferences[p] = ticked;
        note(valueOf(p).name, ticked ? "true" : "false");
    }
    void setFolder(Folder f, const std::string& text) override {
        folders[static_cast<std::size_t>(f)] = text;
        note(valueOf(f).name, text);
    }
    void setItemFolder(const std::string& text) override {
        note(kItemFolderValue, text);
        // The log entry is made first, so every call is recorded. The text is written back only
        // when it differs from what the window holds, which on a first start means once.
        if (text == itemFolder)
            return;
        itemFolder = text;
        writeItemFolder(m_store, text, kItemFolderValue);
    }

private:
    void note(std::string_view name, std::string_view value) {
        log.push_back(std::string(name) + "=" + std::string(value));
    }
    SettingsStore& m_store;
};

// Done as the configuration window runs it, without the list loading in between.
void done(SettingsStore& store, const Window& w, DerivedPaths& paths) {
    openForWriting(store);
    writePreferences(store, w.preferences);
    for (const auto& v : kFolderValues)
        writeFolder(store, v.folder, w.folders[static_cast<std::size_t>(v.folder)], paths);
    store.CloseKey();
}

// Expected paths built from a message folder and a list folder. The items and inven list folders
// are also kept as folders; critters is kept as a file only.
DerivedPaths pathsFrom(const std::string& msg, const std::string& lists) {
    DerivedPaths p;
    p.proItemMsg = msg + S + "pro_item.msg";
    p.proCritMsg = msg + S + "pro_Crit.msg";
    p.proMiscMsg = msg + S + "pro_Misc.msg";
    p.protoMsg = msg + S + "proto.msg";
    p.statMsg = msg + S + "stat.msg";
    p.itemsLst = lists + S + "items.lst";
    p.itemsLstFolder = lists;
    p.invenLst = lists + S + "inven.lst";
    p.invenLstFolder = lists;
    p.crittersLst = lists + S + "critters.lst";
    return p;
}

} // namespace

TEST(ReadSettings, firstStartUsesEveryDefaultAndStoresOnlyTheItemFolder) {
    StoreDir s;
    Window w(s.store);
    DerivedPaths paths;
    readAllSettings(s.store, w, paths, kCwd);

    EXPECT_EQ(w.filters, initialFilterStates());
    EXPECT_TRUE(w.filters[Filter::Misc]);
    EXPECT_FALSE(w.filters[Filter::All]);
    EXPECT_TRUE(w.preferences[Preference::ShowItemNames]);
    EXPECT_FALSE(w.preferences[Preference::QuickOpen]);
    EXPECT_TRUE(w.preferences[Preference::AskIfSaveOnQuit]);
    EXPECT_TRUE(w.preferences[Preference::AskIfSaveOnOpen]);
    for (const std::string& folder : w.folders)
        EXPECT_EQ(folder, kFiles);
    EXPECT_EQ(w.itemFolder, kItems);
    // With no stored values, message and list paths both come from the "files" folder.
    EXPECT_EQ(paths, pathsFrom(kFiles, kFiles));

    EXPECT_EQ(valueLines(s.settingsFile()),
              std::vector<std::string>{"string Default open directory = /work/game" + E + "items"});
    // ValueExists reads the current key, so false here shows that the reading closed the key.
    EXPECT_FALSE(s.store.ValueExists(kItemFolderValue)) << "the key must be closed";
}

TEST(ReadSettings, storedValuesAreAppliedInReadingOrder) {
    StoreDir s;
    s.writeSettingsFile("string Default open directory = /items\n"
                        "string critters.lst Directory = /crit\n"
                        "bool Filter - All = true\n"
                        "bool Filter - Weapon = false\n"
                        "bool Quick open = true\n"
                        "string *.msg Directory = /msg\n"
                        "bool Filter - Misc = false\n");
    Window w(s.store);
    DerivedPaths paths;
    readAllSettings(s.store, w, paths, kCwd);
    // The order is the reading's and not the file's. Filters are reported only when stored, Weapon
    // before Misc before All. All four preferences and all four folders are always reported, with
    // defaults filling the gaps, and the item folder comes last.
    const std::vector<std::string> expected{
        "Filter - Weapon=false",
        "Filter - Misc=false",
        "Filter - All=true",
        "Show item names=true",
        "Quick open=true",
        "Ask if save on quit=true",
        "Opening another item w/o save=true",
        "*.msg Directory=/msg",
        "items.lst Directory=" + kFiles,
        "inven.lst Directory=" + kFiles,
        "critters.lst Directory=/crit",
        "Default open directory=/items",
    };
    EXPECT_EQ(w.log, expected);
    EXPECT_EQ(paths.proItemMsg, "/msg" + S + "pro_item.msg");
    EXPECT_EQ(paths.itemsLstFolder, kFiles);
    EXPECT_EQ(paths.crittersLst, "/crit" + S + "critters.lst");
}

TEST(ReadSettings, aBadValueStopsTheReadingWithEarlierValuesApplied) {
    const struct {
        std::string file;
        std::string name; // as the reading asks for it
        std::string message;
        std::size_t applied; // entries of the log before the bad value
    } cases[] = {
        {"bool Filter - Ammo = true\nstring Filter - Drug = no\n", "Filter - Drug",
         "Invalid data type for 'Filter - Drug'", 1},
        {"string Quick open = maybe\n", "Quick open", "Failed to get data for 'Quick open'", 1},
        {"bool *.msg Directory = true\n", "*.msg directory",
         "Invalid data type for '*.msg directory'", 4},
        {"string items.lst Directory = /a\nbool inven.lst Directory = false\n",
         "inven.lst Directory", "Invalid data type for 'inven.lst Directory'", 6},
        {"bool Default open directory = true\n", "Default open directory",
         "Invalid data type for 'Default open directory'", 8},
    };
    for (const auto& c : cases) {
        StoreDir s;
        s.writeSettingsFile(c.file);
        Window w(s.store);
        DerivedPaths paths;
        EXPECT_EQ(errorOf([&] { readAllSettings(s.store, w, paths, kCwd); }), c.message);
        EXPECT_EQ(w.log.size(), c.applied) << c.message;
        EXPECT_EQ(fileText(s.settingsFile()), c.file) << "nothing may be written";
        // The failing read throws before the key is closed, so the value can still be seen through
        // the store.
        EXPECT_TRUE(s.store.ValueExists(c.name)) << "the key stays current until closed";
    }
    // Paths are rebuilt for the folders read before the bad one, not after it.
    StoreDir s;
    // The fourth case reads the message and items list folders and then fails on inven. The first
    // two are rebuilt and inven stays empty.
    s.writeSettingsFile(cases[3].file);
    Window w(s.store);
    DerivedPaths paths;
    EXPECT_ANY_THROW(readAllSettings(s.store, w, paths, kCwd));
    EXPECT_EQ(paths.proItemMsg, kFiles + S + "pro_item.msg");
    EXPECT_EQ(paths.itemsLst, "/a" + S + "items.lst");
    EXPECT_EQ(paths.invenLst, "");
}

TEST(ReadSettings, aNameStoredInCapitalsIsFoundAndDoneReplacesIt) {
    StoreDir s;
    s.writeSettingsFile("string *.MSG DIRECTORY = /old/msg\n");
    Window w(s.store);
    DerivedPaths paths;
    readAllSettings(s.store, w, paths, kCwd);
    // Index 0 is the message folder.
    EXPECT_EQ(w.folders[0], "/old/msg");
    EXPECT_EQ(paths.statMsg, "/old/msg" + S + "stat.msg");

    w.folders[0] = "/new/msg";
    done(s.store, w, paths);
    // The existing line is rewritten in place under its capital spelling. The item folder follows,
    // written back during the reading, and then the values Done adds in its own writing order.
    const std::vector<std::string> expected{
        "string *.MSG DIRECTORY = /new/msg",
        "string Default open directory = /work/game" + E + "items",
        "bool Ask if save on quit = true",
        "bool Opening another item w/o save = true",
        "bool Show item names = true",
        "bool Quick open = false",
        "string items.lst Directory = /work/game" + E + "files",
        "string inven.lst Directory = /work/game" + E + "files",
        "string critters.lst Directory = /work/game" + E + "files",
    };
    EXPECT_EQ(valueLines(s.settingsFile()), expected);
    EXPECT_EQ(paths, pathsFrom("/new/msg", kFiles));
}

TEST(WriteSettings, writeFiltersStoresAllEightInItsOrderAndCloses) {
    StoreDir s;
    FilterStates filters;
    filters[Filter::Armor] = true;
    filters[Filter::Key] = true;
    writeFilters(s.store, filters);
    // The writing order of the filters differs from the order the reading reports them in.
    const std::vector<std::string> expected{
        "bool Filter - All = false",       "bool Filter - Armor = true",
        "bool Filter - Container = false", "bool Filter - Misc = false",
        "bool Filter - Weapon = false",    "bool Filter - Drug = false",
        "bool Filter - Key = true",        "bool Filter - Ammo = false",
    };
    EXPECT_EQ(valueLines(s.settingsFile()), expected);
    // False because writeFilters closed the key.
    EXPECT_FALSE(s.store.ValueExists("Filter - All"));

    // Read back, they give the boxes their states.
    Window w(s.store);
    DerivedPaths paths;
    readAllSettings(s.store, w, paths, kCwd);
    EXPECT_EQ(w.filters, filters);
}

TEST(WriteSettings, bothSpellingsOfTheItemFolderAreOneValue) {
    const struct {
        std::string_view first, second, line;
    } cases[] = {
        {kItemFolderValue, kItemFolderPageValue, "string Default open directory = /second"},
        {kItemFolderPageValue, kItemFolderValue, "string Default Open Directory = /second"},
    };
    // Whichever spelling is written first stays as the stored name; the second write only replaces
    // the text.
    for (const auto& c : cases) {
        StoreDir s;
        writeItemFolder(s.store, "/first", c.first);
        writeItemFolder(s.store, "/second", c.second);
        EXPECT_EQ(valueLines(s.settingsFile()), std::vector<std::string>{std::string(c.line)});
    }
}

TEST(WriteSettings, refusedWritesFailWithTheValueNameAndChangeNoPaths) {
    StoreDir s;
    // A file where the store's root directory should be makes every write fail. Each message names
    // the first value its call tries to write.
    s.dir.write("store", std::string("a file where the root should be"));
    EXPECT_EQ(errorOf([&] { writeFilters(s.store, initialFilterStates()); }),
              "Failed to set data for 'Filter - All'");
    EXPECT_EQ(errorOf([&] { writeItemFolder(s.store, "/x", kItemFolderPageValue); }),
              "Failed to set data for 'Default Open Directory'");
    EXPECT_FALSE(openForWriting(s.store));
    EXPECT_EQ(errorOf([&] { writePreferences(s.store, defaultPreferences()); }),
              "Failed to set data for 'Ask if save on quit'");
    DerivedPaths paths = pathsFrom("/msg", "/lists");
    EXPECT_EQ(errorOf([&] { writeFolder(s.store, Folder::InvenLst, "/new", paths); }),
              "Failed to set data for 'inven.lst Directory'");
    // Paths are rebuilt only after a successful write, so a refused folder leaves them as they
    // were.
    EXPECT_EQ(paths, pathsFrom("/msg", "/lists"));
}

// Paths are the folder, one separator and the file name joined as they stand: a trailing separator
// doubles, an empty folder leaves the separator first, and a relative folder stays relative.
TEST(DerivedPaths, areFolderSeparatorAndFileNameExactly) {
    const struct {
        std::string folder, proItemMsg, crittersLst;
    } cases[] = {
        {"/g/files", "/g/files" + S + "pro_item.msg", "/g/files" + S + "critters.lst"},
        {"/g/files" + S, "/g/files" + S + S + "pro_item.msg", "/g/files" + S + S + "critters.lst"},
        {"", S + "pro_item.msg", S + "critters.lst"},
        {"relative", "relative" + S + "pro_item.msg", "relative" + S + "critters.lst"},
    };
    for (const auto& c : cases) {
        DerivedPaths p;
        for (const auto& v : kFolderValues)
            p.setFolder(v.folder, c.folder);
        EXPECT_EQ(p.proItemMsg, c.proItemMsg);
        EXPECT_EQ(p.crittersLst, c.crittersLst);
        EXPECT_EQ(p.itemsLstFolder, c.folder) << "folders are kept as written";
        EXPECT_EQ(p.invenLstFolder, c.folder);
    }
    // Each folder rebuilds its own paths only.
    DerivedPaths p = pathsFrom("/msg", "/lists");
    p.setItemsLstFolder("/ground");
    DerivedPaths expected = pathsFrom("/msg", "/lists");
    expected.itemsLst = "/ground" + S + "items.lst";
    expected.itemsLstFolder = "/ground";
    EXPECT_EQ(p, expected);
}

TEST(Uninstall, removesTheSettingsKeyAndTheMakerKeyUnlessItHoldsOthers) {
    const std::string removed = "Registry key \"\\Software\\Morvale\\Zantor\" removed. "
                                "Proceeding to remove \"\\Software\\Morvale\".";
    // Reported when the settings key was never created; the maker key is still tried after it.
    const std::string notFound = "Registry key \"\\Software\\Morvale\\Zantor\" not found. "
                                 "Proceeding to remove \"\\Software\\Morvale\".";
    const std::string makerRemoved = "Registry key \"\\Software\\Morvale\" removed. Delete "
                                     "folder \"/opt/zantor\" from your computer to complete "
                                     "uninstall.";
    const std::string makerKept = "Registry key \"\\Software\\Morvale\" has subkeys other that "
                                  "\"Zantor\" - not removed.  Delete folder \"/opt/zantor\" "
                                  "from your computer to complete uninstall.";
    const struct {
        bool settings, sibling;
        std::string first, second;
    } cases[] = {
        {true, false, removed, makerRemoved},
        {true, true, removed, makerKept},
        {false, false, notFound, makerRemoved},
        {false, true, notFound, makerKept},
    };
    for (const auto& c : cases) {
        StoreDir s;
        // The "Kept" key is unrelated and must outlive the uninstall. writeFilters creates the
        // settings key in the cases that want it, and the sibling sits beside it under the maker
        // key.
        ASSERT_TRUE(s.store.OpenKey("\\Software\\Kept", true));
        if (c.settings)
            writeFilters(s.store, initialFilterStates());
        if (c.sibling) {
            ASSERT_TRUE(s.store.OpenKey("\\Software\\Morvale\\Other", true));
        }
        s.store.CloseKey();

        EXPECT_EQ(uninstallSettingsKey(s.store), c.first);
        EXPECT_EQ(uninstallMakerKey(s.store, "/opt/zantor"), c.second);
        EXPECT_FALSE(s.store.KeyExists(kSettingsKey));
        EXPECT_EQ(s.store.KeyExists(kMakerKey), c.sibling);
        EXPECT_EQ(s.store.KeyExists("\\Software\\Morvale\\Other"), c.sibling);
        EXPECT_TRUE(s.store.KeyExists("\\Software\\Kept"));
        EXPECT_FALSE(s.store.HasSubKeys()) << "no key may stay current";
    }
}

namespace {

// A store in which every key exists and none can be deleted.
class StubbornStore final : public SettingsStore {
public:
    bool OpenKey(std::string_view, bool) override { return true; }
    void CloseKey() override {}
    bool ValueExists(std::string_view) override { return false; }
    bool ReadBool(std::string_view) override { return false; }
    std::string ReadString(std::string_view) override { return {}; }
    void WriteBool(std::string_view, bool) override {}
    void WriteString(std::string_view, std::string_view) override {}
    bool KeyExists(std::string_view) override { return true; }
    bool DeleteKey(std::string_view) override { return false; }
    bool HasSubKeys() override { return false; }
};

} // namespace

TEST(Uninstall, aKeyThatStaysIsReportedNotCalledRemoved) {
    StubbornStore store;
    EXPECT_EQ(errorOf([&] { uninstallSettingsKey(store); }),
              "Registry key \"\\Software\\Morvale\\Zantor\" could not be removed.");
    EXPECT_EQ(errorOf([&] { uninstallMakerKey(store, "/opt/zantor"); }),
              "Registry key \"\\Software\\Morvale\" could not be removed.");
}

TEST(CodePageSetting, isStoredByNameAndReadInAnySpellingElseTheDefault) {
    StoreDir s;
    // With nothing stored, the reading falls back to Windows-1252.
    EXPECT_EQ(readCodePage(s.store), CodePage::Windows1252); // nothing stored
    writeCodePage(s.store, CodePage::Windows1251);
    // The code page is stored as its name text, not as a number.
    EXPECT_EQ(valueLines(s.settingsFile()),
              std::vector<std::string>{"string Text code page = Windows-1251"});
    EXPECT_EQ(readCodePage(s.store), CodePage::Windows1251);
    EXPECT_FALSE(s.store.ValueExists(kCodePageValue)) << "the key must be closed";

    struct Case {
        std::string stored;
        CodePage read;
    };
    // Forms such as "cp1253" and a bare "1257" are accepted. An unknown name or an empty text
    // falls back to the default.
    for (const Case& c : std::vector<Case>{{"cp1253", CodePage::Windows1253},
                                           {"1257", CodePage::Windows1257},
                                           {"latin2", CodePage::Windows1252},
                                           {"", CodePage::Windows1252}}) {
        s.writeSettingsFile("string Text code page = " + c.stored + "\n");
        EXPECT_EQ(readCodePage(s.store), c.read) << c.stored;
        // The reading of every setting takes it into the paths.
        Window w(s.store);
        DerivedPaths paths;
        // readAllSettings also reads the code page and puts it into the paths.
        readAllSettings(s.store, w, paths, kCwd);
        EXPECT_EQ(paths.codePage, c.read) << c.stored;
    }
}
