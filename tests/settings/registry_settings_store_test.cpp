// SPDX-License-Identifier: GPL-3.0-or-later
// The registry store against the system's registry. Every test works under a fresh key of
// its own below HKEY_CURRENT_USER\Software\ZantorTests, which stands in for the user's
// root and is deleted afterwards, so no real setting is touched.
#include "common/windows/wide_text.h"
#include "settings/settings.h"
#include "settings/windows/registry_settings_store.h"
#include "support/error_of.h"
#include "support/settings_defaults.h"

#include <gtest/gtest.h>
#include <random>
#include <windows.h>

using namespace zantor;
using namespace zantor::test;
using zantor::test::errorOf;

namespace {

constexpr std::string_view kKey = "\\Software\\Morvale\\Zantor";

// A scratch user root in the registry and a store on it.
struct RegistryRoot {
    // The number from std::random_device gives each test its own key, so runs that overlap or
    // leave keys behind do not share values. The key is not created here. It is declared before
    // store, so it is built first and can be passed to the store as its root.
    std::string base = "Software\\ZantorTests\\" + std::to_string(std::random_device()());
    RegistrySettingsStore store{base};

    // Deletes everything below base, including the keys the store made under it. The result is
    // ignored, so a test that created nothing still ends quietly.
    ~RegistryRoot() { ::RegDeleteTreeW(HKEY_CURRENT_USER, wideFromUtf8(base).c_str()); }

    // The registry path of a key path of the store, such as "\Software\Morvale".
    std::wstring keyPath(std::string_view path) const {
        // The store's paths begin with a backslash, so plain concatenation gives a full path under
        // HKEY_CURRENT_USER: base "Software\ZantorTests\42" and "\Software\Morvale" give
        // "Software\ZantorTests\42\Software\Morvale".
        return wideFromUtf8(base + std::string(path));
    }

    // Stores a value as another program would, of any type and data.
    void putRaw(std::string_view path, const std::wstring& name, DWORD type, const void* data,
                std::size_t size) const {
        HKEY key = nullptr;
        // RegCreateKeyExW also creates any missing parents, so a test can plant a value before the
        // store has opened anything. An ASSERT failure here returns from this helper only; the
        // test goes on.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, keyPath(path).c_str(), 0, nullptr, 0,
                                    KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size is taken as the caller gives it and not measured from data. This lets tests
        // store texts without their terminating zero, or cut short.
        ASSERT_EQ(::RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data),
                                   static_cast<DWORD>(size)),
                  ERROR_SUCCESS);
        ::RegCloseKey(key);
    }
    // The size is in bytes, so L"abc" with 6 bytes is three wide characters with no terminating
    // zero.
    void putText(const std::wstring& name, DWORD type, const std::wstring& text,
                 std::size_t size) const {
        putRaw(kKey, name, type, text.c_str(), size);
    }
    void putText(const std::wstring& name, const std::wstring& text) const {
        // Counts the terminating zero, as REG_SZ values normally hold it: L"C:\old" has 6
        // characters, which gives (6 + 1) * 2 = 14 bytes.
        putText(name, REG_SZ, text, (text.size() + 1) * sizeof(wchar_t));
    }

    // The values of a key as the registry lists them: name, type and data.
    struct RawValue {
        std::wstring name;
        DWORD type;
        std::vector<BYTE> data;
    };
    // Returns an empty list when the key cannot be opened, so a missing key and an empty key look
    // the same here. Values are listed by index until the first RegEnumValueW call that does not
    // succeed.
    std::vector<RawValue> rawValues(std::string_view path) const {
        std::vector<RawValue> out;
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, keyPath(path).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return out;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            // Passed in as the buffer size in characters, including room for the zero; on return
            // it holds the name's length without the zero.
            DWORD nameLength = 256;
            BYTE data[1024];
            // Goes in as the buffer size in bytes and comes back as the number of bytes the value
            // holds.
            DWORD size = sizeof data;
            DWORD type = 0;
            if (::RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) !=
                ERROR_SUCCESS)
                break;
            // The data is copied with the size the registry returned, so a stored terminating zero
            // is kept. This is what bytesOf builds for comparison.
            out.push_back({std::wstring(name, nameLength), type, {data, data + size}});
        }
        ::RegCloseKey(key);
        return out;
    }
};

// The value of that name, spelt as the registry keeps it; the registry lists values in an
// order of its own.
RegistryRoot::RawValue valueNamed(const std::vector<RegistryRoot::RawValue>& values,
                                  const std::wstring& name) {
    // Names are matched without regard to case, as the registry matches them. When nothing
    // matches, the result is a REG_NONE value named "(none)" with no data, so the checks that
    // follow fail with readable output instead of reading past the list.
    for (const auto& v : values)
        if (::lstrcmpiW(v.name.c_str(), name.c_str()) == 0)
            return v;
    return {L"(none)", REG_NONE, {}};
}

// The UTF-16 bytes of a text followed by its terminating zero, the form the store is expected to
// write for a string: L"E:\new" gives (6 + 1) * 2 = 14 bytes.
std::vector<BYTE> bytesOf(const std::wstring& text) {
    const auto* p = reinterpret_cast<const BYTE*>(text.c_str());
    return {p, p + (text.size() + 1) * sizeof(wchar_t)};
}

} // namespace

TEST(RegistryStore, openKeyCreatesTheKeyAndItsParentsOnlyWhenAsked) {
    RegistryRoot r;
    // With create set to false, opening a missing key fails. The next two checks show it also left
    // no parent behind.
    EXPECT_FALSE(r.store.OpenKey(kKey, false));
    EXPECT_FALSE(r.store.KeyExists(kKey));
    EXPECT_FALSE(r.store.KeyExists("\\Software")) << "a failed open must create nothing";

    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    // Paths in another letter case, or with a doubled or trailing separator, still name the same
    // key.
    for (const char* key : {"\\Software", "\\Software\\Morvale", "\\software\\MORVALE\\zantor",
                            "\\Software\\\\Morvale\\Zantor\\"})
        EXPECT_TRUE(r.store.KeyExists(key)) << key;
    EXPECT_TRUE(r.rawValues(kKey).empty());
    // Unlike the store's own paths, the description names the hive and the full path below it.
    EXPECT_EQ(r.store.describeCurrentKey(), "HKEY_CURRENT_USER\\" + r.base + std::string(kKey));
}

TEST(RegistryStore, aFailedOpenKeepsTheKeyThatWasCurrent) {
    RegistryRoot r;
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    r.store.WriteBool("Quick open", true);
    // A missing key, a path without its leading backslash and an empty path are each refused.
    // After each refusal the earlier key must still be the one read from.
    for (const char* path : {"\\Software\\Other", "Software\\Morvale\\Zantor", ""})
        EXPECT_FALSE(r.store.OpenKey(path, false)) << path;
    EXPECT_TRUE(r.store.ValueExists("Quick open")) << "the settings key must still be current";

    // A successful open replaces the current key, so a value of the settings key is no longer
    // seen.
    ASSERT_TRUE(r.store.OpenKey("\\Software", false));
    EXPECT_FALSE(r.store.ValueExists("Quick open"));
}

TEST(RegistryStore, valuesReadBackExactlyThroughANewStore) {
    const std::string texts[] = {
        "",
        "C:\\Games\\Files\\",
        " blank at both ends ",
        "two\nlines\r\nand\ta tab",
        "\x01\x1f\x7f control bytes",
        "Gr\xc3\xbc\xc3\x9f UTF-8",
    };
    RegistryRoot r;
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        r.store.WriteString("text " + std::to_string(i), texts[i]);
    // A name with blanks at both ends, an equals sign and a line break is kept as one name.
    r.store.WriteString(" odd = name\n", "named");
    // Twelve characters with a zero in the middle; reading back stops at that zero.
    r.store.WriteString("cut", std::string("before\0after", 12));
    r.store.WriteBool("on", true);
    r.store.WriteBool("off", false);

    // A second store on the same base proves the values live in the registry and not in the first
    // store object.
    RegistrySettingsStore again(r.base);
    ASSERT_TRUE(again.OpenKey(kKey, false));
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(again.ReadString("text " + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(again.ReadString(" odd = name\n"), "named");
    EXPECT_EQ(again.ReadString("cut"), "before");
    EXPECT_TRUE(again.ReadBool("on"));
    EXPECT_FALSE(again.ReadBool("off"));
}

TEST(RegistryStore, valuesAreThirtyTwoBitNumbersAndStringsOfTheRegistry) {
    RegistryRoot r;
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    r.store.WriteBool("on", true);
    r.store.WriteBool("off", false);
    r.store.WriteString("folder", "C:\\Gr\xc3\xbc\xc3\x9f");
    const auto values = r.rawValues(kKey);
    // Exactly three values show that the writes stored nothing else.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(valueNamed(values, L"on").type, DWORD(REG_DWORD));
    // A boolean is a REG_DWORD of 1 or 0 in four little-endian bytes.
    EXPECT_EQ(valueNamed(values, L"on").data, (std::vector<BYTE>{1, 0, 0, 0}));
    EXPECT_EQ(valueNamed(values, L"off").data, (std::vector<BYTE>{0, 0, 0, 0}));
    EXPECT_EQ(valueNamed(values, L"folder").type, DWORD(REG_SZ));
    // UTF-8 text is stored as UTF-16 with its terminating zero.
    EXPECT_EQ(valueNamed(values, L"folder").data, bytesOf(L"C:\\Gr\u00fc\u00df"));
}

TEST(RegistryStore, valuesOtherProgramsWroteAreRead) {
    RegistryRoot r;
    const DWORD seven = 7;
    // putRaw creates the key itself, so the store can open it later without creating it.
    r.putRaw(kKey, L"number", REG_DWORD, &seven, sizeof seven);
    // "%TEMP%\files" has 12 characters, so 26 bytes is the text plus its zero.
    r.putText(L"expandable", REG_EXPAND_SZ, L"%TEMP%\\files", 26);
    // Six bytes hold the three characters with no terminating zero.
    r.putText(L"unterminated", REG_SZ, L"abc", 6);
    r.putText(L"empty", REG_SZ, L"", 0);
    // Twelve bytes hold six wide characters: "ab", the inner zero, "cd" and the final zero.
    // Reading stops at the first zero.
    r.putText(L"inner zero", REG_SZ, std::wstring(L"ab\0cd", 5), 12);
    ASSERT_TRUE(r.store.OpenKey(kKey, false));
    // Found under another letter case; any non-zero number such as 7 reads as true.
    EXPECT_TRUE(r.store.ReadBool("NUMBER"));
    EXPECT_EQ(r.store.ReadString("expandable"), "%TEMP%\\files") << "read as it stands";
    EXPECT_EQ(r.store.ReadString("unterminated"), "abc");
    EXPECT_EQ(r.store.ReadString("empty"), "");
    EXPECT_EQ(r.store.ReadString("inner zero"), "ab");
}

TEST(RegistryStore, letterCaseNeverDoublesAValue) {
    RegistryRoot r;
    r.putText(L"*.MSG DIRECTORY", L"C:\\old");
    ASSERT_TRUE(r.store.OpenKey(kKey, false));
    EXPECT_TRUE(r.store.ValueExists("*.msg directory"));
    EXPECT_EQ(r.store.ReadString("*.msg directory"), "C:\\old");

    r.store.WriteString("*.msg Directory", "C:\\new");
    // Writing "x" as a boolean and then "X" as a string leaves one value, whose type is now
    // REG_SZ.
    r.store.WriteBool("x", true);
    r.store.WriteString("X", "text");
    const auto values = r.rawValues(kKey);
    // Two values remain: the folder under its first spelling, and "x".
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(valueNamed(values, L"*.msg directory").name, L"*.MSG DIRECTORY")
        << "the first spelling stays";
    EXPECT_EQ(valueNamed(values, L"*.msg directory").data, bytesOf(L"C:\\new"));
    EXPECT_EQ(valueNamed(values, L"x").type, DWORD(REG_SZ));
    EXPECT_EQ(r.store.ReadString("x"), "text");
}

TEST(RegistryStore, readingTheWrongTypeFailsWithTheStoresMessages) {
    RegistryRoot r;
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    // A text with its terminating zero that does not fit a boolean's four bytes fails
    // before its type is looked at.
    const struct {
        std::string stored;
        std::string message;
    } texts[] = {
        {"", "Invalid data type for 'v'"},
        {"yes", "Invalid data type for 'v'"},
        {"true", "Failed to get data for 'v'"},
        {"C:\\Games\\Files", "Failed to get data for 'v'"},
        {"\xc3\xbc\xc3\xbc", "Failed to get data for 'v'"}, // two letters, four bytes
    };
    for (const auto& c : texts) {
        r.store.WriteString("v", c.stored);
        EXPECT_EQ(errorOf([&] { r.store.ReadBool("v"); }), c.message) << c.stored;
    }
    // Eight bytes, the first one 1 and the rest zero. The size given to putRaw decides how many of
    // them are stored.
    const unsigned char eight[8] = {1};
    const struct {
        DWORD type;
        std::size_t size;
        std::string message;
    } others[] = {
        {REG_BINARY, 4, "Invalid data type for 'w'"},
        {REG_BINARY, 8, "Failed to get data for 'w'"},
        {REG_QWORD, 8, "Failed to get data for 'w'"},
    };
    for (const auto& c : others) {
        r.putRaw(kKey, L"w", c.type, eight, c.size);
        EXPECT_EQ(errorOf([&] { r.store.ReadBool("w"); }), c.message) << c.type;
        EXPECT_EQ(errorOf([&] { r.store.ReadString("w"); }), "Invalid data type for 'w'");
    }
    // "a", zero, "b", zero and the list's final zero make five wide characters, or 10 bytes. A
    // multi-string is not taken as a string.
    r.putText(L"list", REG_MULTI_SZ, std::wstring(L"a\0b\0", 4), 10);
    EXPECT_EQ(errorOf([&] { r.store.ReadString("list"); }), "Invalid data type for 'list'");
    r.store.WriteBool("b", true);
    EXPECT_EQ(errorOf([&] { r.store.ReadString("b"); }), "Invalid data type for 'b'");
    // A missing value gives the same "get" message for both reads.
    EXPECT_EQ(errorOf([&] { r.store.ReadString("none"); }), "Failed to get data for 'none'");
    EXPECT_EQ(errorOf([&] { r.store.ReadBool("none"); }), "Failed to get data for 'none'");
}

TEST(RegistryStore, withoutACurrentKeyReadsAndWritesFail) {
    RegistryRoot r;
    // The store was never opened; closing it twice in a row must be harmless.
    r.store.CloseKey();
    r.store.CloseKey();
    EXPECT_FALSE(r.store.ValueExists("Quick open"));
    EXPECT_FALSE(r.store.HasSubKeys());
    EXPECT_EQ(r.store.describeCurrentKey(), "");
    EXPECT_EQ(errorOf([&] { r.store.ReadBool("Quick open"); }),
              "Failed to get data for 'Quick open'");
    EXPECT_EQ(errorOf([&] { r.store.ReadString("Quick open"); }),
              "Failed to get data for 'Quick open'");
    EXPECT_EQ(errorOf([&] { r.store.WriteBool("Quick open", true); }),
              "Failed to set data for 'Quick open'");
    EXPECT_EQ(errorOf([&] { r.store.WriteString("Quick open", "x"); }),
              "Failed to set data for 'Quick open'");
    // The scratch root still does not exist, so none of the failed writes created a key.
    EXPECT_FALSE(r.store.KeyExists("\\Software"));
}

TEST(RegistryStore, deleteKeyRemovesSubkeysAndLeavesTheCurrentKey) {
    RegistryRoot r;
    // Creates every level at once, so the tree to be deleted is three keys deep below the settings
    // key.
    ASSERT_TRUE(r.store.OpenKey("\\Software\\Morvale\\Zantor\\Deep\\Deeper", true));
    r.store.WriteBool("deep", true);
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    r.store.WriteBool("mine", true);
    ASSERT_TRUE(r.store.OpenKey("\\Software\\Morvale\\Zantor\\Sibling", true));
    // Opened last, this key is current while its sibling tree is deleted.
    ASSERT_TRUE(r.store.OpenKey("\\Software\\Elsewhere", true));
    r.store.WriteString("kept", "yes");

    // The path matches without regard to letter case, and the whole tree goes: the settings key,
    // its Deep and Sibling subkeys, and their values.
    EXPECT_TRUE(r.store.DeleteKey("\\software\\morvale"));
    EXPECT_FALSE(r.store.KeyExists("\\Software\\Morvale"));
    EXPECT_EQ(r.store.ReadString("kept"), "yes") << "the current key must stay current";

    // Deleting a key that is already gone reports false. The root, and a path without its leading
    // backslash, are refused.
    EXPECT_FALSE(r.store.DeleteKey("\\Software\\Morvale"));
    EXPECT_FALSE(r.store.DeleteKey("\\")) << "the user's root is never deleted";
    EXPECT_FALSE(r.store.DeleteKey("Software"));
    EXPECT_TRUE(r.store.KeyExists("\\Software\\Elsewhere"));
}

TEST(RegistryStore, hasSubKeysCountsKeysNotValues) {
    RegistryRoot r;
    ASSERT_TRUE(r.store.OpenKey(kKey, true));
    r.store.WriteBool("Quick open", true);
    // HasSubKeys looks at the current key only.
    EXPECT_FALSE(r.store.HasSubKeys()) << "values are not subkeys";

    ASSERT_TRUE(r.store.OpenKey("\\Software\\Morvale", false));
    EXPECT_TRUE(r.store.HasSubKeys());
    // The settings key can be deleted while its parent is current, and the parent then has no
    // subkeys left.
    ASSERT_TRUE(r.store.DeleteKey(kKey));
    EXPECT_FALSE(r.store.HasSubKeys());
}

// The editor's use of the store, against the registry.

namespace {

// The window's side of the reading, as far as the store sees it: the item folder's
// change handler writes the new text back.
class Target final : public SettingsTarget {
public:
    // The reading calls back into this object, and the item folder handler writes through the same
    // store the reading is using.
    explicit Target(SettingsStore& store) : m_store(store) {}
    std::string msgFolder;

    void setFilter(Filter, bool) override {}
    void setPreference(Preference, bool) override {}
    void setFolder(Folder f, const std::string& text) override {
        if (f == Folder::Msg)
            msgFolder = text;
    }
    void setItemFolder(const std::string& text) override {
        // The value name passed here decides the spelling the value is stored under.
        writeItemFolder(m_store, text, kItemFolderValue);
    }

private:
    SettingsStore& m_store;
};

} // namespace

TEST(RegistryStore, firstStartStoresOnlyTheItemFolderAndDoneReplacesValuesInCapitals) {
    RegistryRoot r;
    Target t(r.store);
    DerivedPaths paths;
    // On an empty registry, the reading writes nothing but the item folder that the handler writes
    // back. That folder is made from the working folder and "items"; the message paths use
    // "files".
    readAllSettings(r.store, t, paths, "C:\\game");
    auto values = r.rawValues(kKey);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].name, L"Default open directory");
    EXPECT_EQ(values[0].data, bytesOf(L"C:\\game\\items"));
    EXPECT_EQ(paths.proItemMsg, "C:\\game\\files\\pro_item.msg");

    // A value another program wrote in capitals must be found by the reading.
    r.putText(L"*.MSG DIRECTORY", L"D:\\texts");
    readAllSettings(r.store, t, paths, "C:\\game");
    EXPECT_EQ(t.msgFolder, "D:\\texts");
    ASSERT_TRUE(openForWriting(r.store));
    // writeFolder replaces the value in place under its first spelling and rebuilds the paths that
    // hang on that folder, here statMsg.
    writeFolder(r.store, Folder::Msg, "E:\\new", paths);
    r.store.CloseKey();
    values = r.rawValues(kKey);
    // Two values remain: the item folder and the message folder, with no second copy under another
    // spelling.
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(valueNamed(values, L"*.msg directory").name, L"*.MSG DIRECTORY");
    EXPECT_EQ(valueNamed(values, L"*.msg directory").data, bytesOf(L"E:\\new"));
    EXPECT_EQ(paths.statMsg, "E:\\new\\stat.msg");
}

TEST(RegistryStore, uninstallRemovesTheSettingsKeyAndTheMakerKeyUnlessItHoldsOthers) {
    // Runs once with the maker key holding only the settings key, and once with a sibling that
    // must keep the maker key alive.
    for (const bool sibling : {false, true}) {
        RegistryRoot r;
        ASSERT_TRUE(r.store.OpenKey("\\Software\\Kept", true));
        // Opens the settings key on its own, whatever key was current. The "removed" message below
        // depends on it existing. The "Kept" key is an unrelated key that must survive.
        writeFilters(r.store, initialFilterStates());
        if (sibling) {
            ASSERT_TRUE(r.store.OpenKey("\\Software\\Morvale\\Other", true));
            r.store.CloseKey();
        }
        EXPECT_EQ(uninstallSettingsKey(r.store),
                  "Registry key \"\\Software\\Morvale\\Zantor\" removed. Proceeding to remove "
                  "\"\\Software\\Morvale\".");
        EXPECT_EQ(uninstallMakerKey(r.store, "C:\\Zantor"),
                  sibling ? "Registry key \"\\Software\\Morvale\" has subkeys other that "
                            "\"Zantor\" - not removed.  Delete folder \"C:\\Zantor\" from "
                            "your computer to complete uninstall."
                          : "Registry key \"\\Software\\Morvale\" removed. Delete folder "
                            "\"C:\\Zantor\" from your computer to complete uninstall.");
        EXPECT_FALSE(r.store.KeyExists(kSettingsKey));
        EXPECT_EQ(r.store.KeyExists(kMakerKey), sibling);
        EXPECT_TRUE(r.store.KeyExists("\\Software\\Kept"));
        // A closed store reports no subkeys, so this checks that the uninstall closed what it
        // opened.
        EXPECT_FALSE(r.store.HasSubKeys()) << "no key may stay current";
    }
}
