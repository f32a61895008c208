// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "common/error.h"
#include "common/files.h"

namespace zantor {

namespace {

// The relative names that defaultFolder and defaultItemFolder join onto cwd with joinPath.
constexpr std::string_view kFolderDefault = "files";
constexpr std::string_view kItemFolderDefault = "items";

// The last key name of the settings key: the subkey the uninstall expects under the maker.
constexpr std::string_view kSettingsKeyName = kSettingsKey.substr(kMakerKey.size() + 1);

// Wraps the text in double quotes without escaping any quotes inside it; the registry messages use
// it to set off key names and folders.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    out += text;
    out += '"';
    return out;
}

std::string deleteFolderRequest(std::string_view cwd) {
    return "Delete folder " + quoted(cwd) + " from your computer to complete uninstall.";
}

std::string keyNotRemovedMessage(std::string_view key) {
    return "Registry key " + quoted(key) + " could not be removed.";
}

// Deletes the key; a key that stays afterwards is an error, one already gone is not.
void deleteKey(SettingsStore& store, std::string_view key) {
    // KeyExists is asked only when DeleteKey reports failure, so a successful delete costs one
    // call.
    if (!store.DeleteKey(key) && store.KeyExists(key))
        throw Error(keyNotRemovedMessage(key));
}

std::string readFolder(SettingsStore& store, std::string_view name, std::string_view cwd,
                       std::string (*fallback)(std::string_view)) {
    // Only a missing value falls back to fallback(cwd). A stored empty string is returned as it is
    // and becomes the folder.
    return store.ValueExists(name) ? store.ReadString(name) : fallback(cwd);
}

// Reads from whatever key is current and never opens one, so the caller must have opened the
// settings key.
CodePage codePageIn(SettingsStore& store) {
    if (!store.ValueExists(kCodePageValue))
        return kDefaultCodePage;
    // A stored name that findCodePage does not recognise yields kDefaultCodePage, the same result
    // as no value at all.
    return findCodePage(store.ReadString(kCodePageValue)).value_or(kDefaultCodePage);
}

} // namespace

std::string defaultFolder(std::string_view cwd) {
    return joinPath(cwd, kFolderDefault);
}

std::string defaultItemFolder(std::string_view cwd) {
    return joinPath(cwd, kItemFolderDefault);
}

// Rebuilds only the five message-file paths. The list paths and codePage keep their values.
void DerivedPaths::setMsgFolder(std::string_view folder) {
    proItemMsg = joinPath(folder, kProItemMsgFile);
    proCritMsg = joinPath(folder, kProCritMsgFile);
    proMiscMsg = joinPath(folder, kProMiscMsgFile);
    protoMsg = joinPath(folder, kProtoMsgFile);
    statMsg = joinPath(folder, kStatMsgFile);
}

void DerivedPaths::setTableFolders(std::string_view msgFolder, std::string_view artFolder) {
    setMsgFolder(msgFolder);
    // An empty artFolder sends all three lists to msgFolder. For example, setTableFolders("a")
    // puts items.lst, inven.lst and critters.lst all under "a".
    for (const Folder f : {Folder::ItemsLst, Folder::InvenLst, Folder::CrittersLst})
        setFolder(f, artFolder.empty() ? msgFolder : artFolder);
}

void DerivedPaths::setItemsLstFolder(std::string_view folder) {
    itemsLst = joinPath(folder, kItemsLstFile);
    // Keeps the bare folder beside the file path, so that both can be read later.
    itemsLstFolder = folder;
}

void DerivedPaths::setInvenLstFolder(std::string_view folder) {
    invenLst = joinPath(folder, kInvenLstFile);
    invenLstFolder = folder;
}

void DerivedPaths::setCrittersLstFolder(std::string_view folder) {
    // Unlike the other two lists, critters.lst has no folder field, so only the file path is
    // rebuilt.
    crittersLst = joinPath(folder, kCrittersLstFile);
}

void DerivedPaths::setFolder(Folder which, std::string_view folder) {
    // A value outside the four enumerators matches no case and changes nothing.
    switch (which) {
    case Folder::Msg:
        setMsgFolder(folder);
        break;
    case Folder::ItemsLst:
        setItemsLstFolder(folder);
        break;
    case Folder::InvenLst:
        setInvenLstFolder(folder);
        break;
    case Folder::CrittersLst:
        setCrittersLstFolder(folder);
        break;
    }
}

void readAllSettings(SettingsStore& store, SettingsTarget& target, DerivedPaths& paths,
                     std::string_view cwd) {
    // A missing key leaves none current, so every value below reads as absent.
    store.OpenKey(kSettingsKey, false);
    // A filter with no stored value leaves the target's check box as it was. Unlike preferences,
    // it gets no default.
    for (const auto& v : kFilterValues)
        if (store.ValueExists(v.name))
            target.setFilter(v.filter, store.ReadBool(v.name));
    for (const auto& v : kPreferenceValues)
        target.setPreference(v.preference,
                             store.ValueExists(v.name) ? store.ReadBool(v.name) : v.defaultValue);
    // Reads with readName, which differs from the written name only in letter case. The same text
    // goes to both the window and the derived paths, so they agree.
    for (const auto& v : kFolderValues) {
        const std::string text = readFolder(store, v.readName, cwd, defaultFolder);
        target.setFolder(v.folder, text);
        paths.setFolder(v.folder, text);
    }
    paths.codePage = codePageIn(store);
    // Last: the folder field's change handler opens and closes the key itself.
    target.setItemFolder(readFolder(store, kItemFolderValue, cwd, defaultItemFolder));
    // This close is skipped when a read above throws, which leaves the key current.
    store.CloseKey();
}

void writeFilters(SettingsStore& store, const FilterStates& filters) {
    store.OpenKey(kSettingsKey, true);
    for (const Filter f : kFilterWriteOrder)
        store.WriteBool(valueOf(f).name, filters[f]);
    store.CloseKey();
}

// Leaves the key open. The caller follows with writePreferences and writeFolder, then closes the
// key itself.
bool openForWriting(SettingsStore& store) {
    return store.OpenKey(kSettingsKey, true);
}

void writePreferences(SettingsStore& store, const PreferenceStates& preferences) {
    // Writes into the current key, so openForWriting must come first.
    for (const Preference p : kPreferenceWriteOrder)
        store.WriteBool(valueOf(p).name, preferences[p]);
}

void writeFolder(SettingsStore& store, Folder folder, std::string_view text, DerivedPaths& paths) {
    // The store write comes first, so a refused write throws before the paths change.
    store.WriteString(valueOf(folder).name, text);
    paths.setFolder(folder, text);
}

void writeItemFolder(SettingsStore& store, std::string_view text, std::string_view valueName) {
    store.OpenKey(kSettingsKey, true);
    store.WriteString(valueName, text);
    store.CloseKey();
}

CodePage readCodePage(SettingsStore& store) {
    store.OpenKey(kSettingsKey, false);
    const CodePage page = codePageIn(store);
    store.CloseKey();
    return page;
}

void writeCodePage(SettingsStore& store, CodePage page) {
    store.OpenKey(kSettingsKey, true);
    // The code page is stored by name, which codePageIn turns back into a value through
    // findCodePage.
    store.WriteString(kCodePageValue, codePageName(page));
    store.CloseKey();
}

const std::string_view kUninstallQuestion =
    "This will remove Registry entries used by Zantor. Those entries are Zantor's setting "
    "records, thus, by deleting these entries you lose Zantor's configuration information. "
    "Are you sure you wish to proceed?";

std::string uninstallSettingsKey(SettingsStore& store) {
    // The key's existence is checked before deleting, so the message reports what was there at the
    // start.
    const bool found = store.KeyExists(kSettingsKey);
    if (found)
        deleteKey(store, kSettingsKey);
    return "Registry key " + quoted(kSettingsKey) + (found ? " removed." : " not found.") +
           " Proceeding to remove " + quoted(kMakerKey) + ".";
}

std::string uninstallMakerKey(SettingsStore& store, std::string_view cwd) {
    // Opened without create, so a missing maker key is not brought into being just to be
    // inspected.
    store.OpenKey(kMakerKey, false);
    const bool hasSubKeys = store.HasSubKeys();
    store.CloseKey();
    // Any subkey at all blocks removal. The settings key has normally been deleted by
    // uninstallSettingsKey before this runs.
    if (hasSubKeys)
        return "Registry key " + quoted(kMakerKey) + " has subkeys other that " +
               quoted(kSettingsKeyName) + " - not removed.  " + deleteFolderRequest(cwd);
    deleteKey(store, kMakerKey);
    return "Registry key " + quoted(kMakerKey) + " removed. " + deleteFolderRequest(cwd);
}

} // namespace zantor
