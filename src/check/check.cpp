// SPDX-License-Identifier: GPL-3.0-or-later
// The check of an item folder: each item against the tables and lists the editor shows
// it with, then the items against each other, then the tables themselves.
#include "check/check.h"

#include "browser/scan.h"
#include "common/ascii.h"
#include "common/commit_journal.h"
#include "common/error.h"
#include "common/files.h"
#include "record/controls.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "record/record_form.h"
#include "session/reference_names.h"
#include "texts/art.h"
#include "texts/encoding.h"
#include "texts/item_texts.h"
#include "texts/message_snapshot.h"
#include "texts/references.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>

namespace zantor {

namespace fs = std::filesystem;

namespace {

// A message table or art list as the check read it; absent when it could not be read.
struct Table {
    std::string name;
    std::string path;
    std::optional<MessageSnapshot> messages; // holds the file's bytes: one copy of them
    bool read = false;

    std::string_view text() const { return messages ? messages->fileBytes() : std::string_view(); }
};

struct ArtList {
    std::string name;
    std::optional<std::vector<std::string>> entries;
    std::string folder; // where its preview bitmaps are
    // Whether the preview bitmap of an entry is there, by position, once looked at.
    mutable std::unordered_map<int, bool> previewFound;
};

// One item file that could be read.
struct Item {
    std::string file;
    std::string path;
    ItemRecord record;
};

// The field's display name as an owned string, used to begin most item messages.
std::string labelOf(const Field& f) {
    return std::string(fieldName(f));
}

// Decodes the bytes as Windows-1252 and wraps them in double quotes, so art list entries show in
// UTF-8 messages as the file spells them.
std::string inQuotes(std::string_view bytes) {
    return "\"" + decodeWindows1252(bytes) + "\"";
}

// The rank of each file name in the item list's order of names, by the list's own sort.
std::unordered_map<std::string, std::size_t> listRanks(std::vector<std::string> names) {
    std::vector<ListEntry> entries;
    entries.reserve(names.size());
    for (std::string& name : names)
        entries.push_back({name, std::move(name)});
    sortEntries(entries);
    std::unordered_map<std::string, std::size_t> ranks;
    for (std::size_t i = 0; i < entries.size(); ++i)
        ranks.try_emplace(std::move(entries[i].fileName), i);
    return ranks;
}

class FolderCheck {
public:
    // Only a reference is kept, so the request must outlive the check.
    explicit FolderCheck(const CheckRequest& request) : m_request(request) {}

    // The order matters: tables and art lists are read before any item is checked against them;
    // crossCheck needs every item read; and checkTables needs the text ids that crossCheck
    // collects.
    std::vector<Finding> run() {
        const DerivedPaths& p = m_request.paths;
        m_proItem = readTable(p.proItemMsg);
        m_proto = readTable(p.protoMsg);
        m_stat = readTable(p.statMsg);
        m_crit = readTable(p.proCritMsg);
        m_misc = readTable(p.proMiscMsg);
        m_ground = readArtList(p.itemsLst, p.itemsLstFolder);
        m_inven = readArtList(p.invenLst, p.invenLstFolder);
        // The critter list gets no folder, so its entries are checked against the list's length
        // only and never for a preview bitmap.
        m_critters = readArtList(p.crittersLst, "");
        readItems();
        for (const Item& item : m_items)
            checkItem(item);
        crossCheck();
        checkTables();
        std::vector<std::string> files;
        files.reserve(m_out.size());
        for (const Finding& f : m_out)
            files.push_back(f.file);
        // Ranks come from the findings' own file names, so table and art list findings sort in
        // among the items by name, and ranks.at cannot miss.
        const auto ranks = listRanks(std::move(files));
        // A stable sort keeps each file's findings in the order they were found.
        std::stable_sort(m_out.begin(), m_out.end(), [&](const Finding& a, const Finding& b) {
            return ranks.at(a.file) < ranks.at(b.file);
        });
        // Moves the findings out, so run is meant to be called once per FolderCheck.
        return std::move(m_out);
    }

private:
    // checkRule throws std::out_of_range for a name that is not in the rules table, so every rule
    // string passed here must match one there exactly.
    void add(const std::string& file, const std::string& path, std::string_view rule,
             std::string_view control, std::string message, bool itemFile) {
        m_out.push_back(
            {file, path, &checkRule(rule), std::string(control), std::move(message), itemFile});
    }
    // Findings about an item file carry its name and path and are marked as item findings.
    void add(const Item& item, std::string_view rule, std::string_view control,
             std::string message) {
        add(item.file, item.path, rule, control, std::move(message), true);
    }

    static std::string fileName(const std::string& path) {
        return utf8Of(pathFromUtf8(path).filename());
    }

    // A table that cannot be read, or is larger than kTextTableLimit allows, becomes an
    // unreadable-file finding rather than an exception; messages stays empty and read stays false.
    Table readTable(const std::string& path) {
        Table t{fileName(path), path, std::nullopt, false};
        try {
            t.messages.emplace(readFileWithin(path, kTextTableLimit));
            t.read = true;
        } catch (const Error& e) {
            add(t.name, path, "unreadable-file", "", e.what(), false);
        }
        return t;
    }

    // As with tables, a failed read leaves entries empty, and artPosition then checks nothing
    // against this list.
    ArtList readArtList(const std::string& path, const std::string& folder) {
        ArtList list{fileName(path), std::nullopt, folder, {}};
        try {
            list.entries = readListFile(path);
        } catch (const Error& e) {
            add(list.name, path, "unreadable-file", "", e.what(), false);
        }
        return list;
    }

    // The folder's item files, as the item list would take them, in its order of names.
    void readItems() {
        std::vector<ListEntry> names;
        std::unordered_map<std::string, fs::directory_entry> entries;
        // Any error opening or advancing the listing ends the loop quietly, keeping the names
        // already seen; a missing folder therefore gives no items and no finding.
        std::error_code ec;
        const fs::path folder = resolvePath(m_request.itemFolder);
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = utf8Of(it->path().filename());
            if (!isItemFileName(name))
                continue;
            names.push_back({name, name});
            // try_emplace keeps the first directory entry for a name listed more than once.
            entries.try_emplace(std::move(name), *it);
        }
        // Sorting first makes files be read, and their findings added, in the item list's order.
        sortEntries(names);
        for (const ListEntry& e : names)
            readItemFile(e.fileName, entries.at(e.fileName));
    }

    void readItemFile(const std::string& file, const fs::directory_entry& entry) {
        const std::string path = utf8Of(entry.path());
        // Every *.pro entry is recorded before any test, folders and unreadable files included, so
        // the letter-case check in crossCheck covers them all.
        m_names.push_back(file);
        // The kind comes with the folder listing; only links cost a look.
        std::error_code ec;
        // An error finding the kind counts as not a folder, and the read below then reports the
        // problem.
        if (entry.is_directory(ec)) {
            add(file, path, "skipped-file", "",
                "a folder, not an item file: the list passes it over", true);
            return;
        }
        Item item{file, path, {}};
        // The buffer is allocated on first use and reused for every file; one byte beyond
        // kLargestItemFile lets a file larger than any item file be seen as such instead of cut to
        // size.
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<unsigned char[]>(kLargestItemFile + 1);
        std::optional<std::size_t> size;
        try {
            size = readRegularFileStart(path, m_buffer.get(), kLargestItemFile + 1);
        } catch (const Error& e) {
            add(item, "unreadable-file", "", e.what());
            return;
        }
        // An empty size means the path is not a regular file, such as a FIFO or device, which the
        // list also skips.
        if (!size) {
            add(item, "skipped-file", "", "not a regular file: the list passes it over");
            return;
        }
        const std::span<const unsigned char> data(m_buffer.get(), *size);
        // Uses the same threshold as the folder scan, so the check skips exactly the files the
        // list skips.
        if (data.size() < kScanHeaderSize) {
            add(item, "skipped-file", "",
                std::to_string(data.size()) +
                    " bytes, shorter than an item's header: the list passes it over");
            return;
        }
        try {
            readItemBytes(data, item.record);
        } catch (const Error& e) {
            readFailure(item, data, e);
            return;
        }
        // An unknown type byte leaves type empty; checkItem reports it later.
        if (item.record.type) {
            const ItemType& type = *item.record.type;
            const std::size_t expected = kHeaderSize + type.sectionSize;
            // A section size of 0 gives no fixed length, so only typed files with a known size can
            // be too long; a file 4 bytes past header plus section gets "Save drops the last 4".
            if (type.sectionSize > 0 && data.size() > expected)
                add(item, "file-too-long", "",
                    std::to_string(data.size()) + " bytes where a " +
                        std::string(item.record.typeName()) + " has " + std::to_string(expected) +
                        ": Save drops the last " + std::to_string(data.size() - expected));
        }
        // Only files that parsed reach m_items and the later checks.
        m_items.push_back(std::move(item));
    }

    // A file the editor refuses to open: its type's section (or its header) is cut off,
    // or it is too large to be an item file.
    void readFailure(const Item& item, std::span<const unsigned char> data, const Error& e) {
        // Only the read-beyond-end error means a cut-off file; any other error is reported as it
        // stands.
        if (std::string_view(e.what()) != ioMessage(kReadBeyondEnd)) {
            add(item, "unreadable-file", "", e.what());
            return;
        }
        // The file is at least kScanHeaderSize bytes here, enough to hold the type byte, so
        // indexing it is within the data.
        const ItemType* type = itemTypeByCode(data[kTypeByteOffset]);
        // An unknown type gets its own finding besides file-too-short.
        if (!type)
            unknownType(item, data[kTypeByteOffset]);
        // When the type is unknown or has no fixed section size, the expected length is given as
        // "61 or more".
        const std::string whole = type && type->sectionSize > 0
                                      ? std::to_string(kHeaderSize + type->sectionSize)
                                      : std::string("61 or more");
        add(item, "file-too-short", "",
            std::to_string(data.size()) + " bytes where " +
                (type ? "a " + std::string(type->name) + " has " : "an item has ") + whole +
                ": the editor refuses it with \"" + e.what() + "\"");
    }

    void unknownType(const Item& item, int typeByte) {
        add(item, "unknown-item-type", ctl::iTypeList,
            "type byte " + std::to_string(typeByte) +
                " is no item type (0 to 6): the list never "
                "shows it and no page fits it");
    }

    // An item of unknown type is still checked, with the common fields and whatever section fields
    // r.section() yields.
    void checkItem(const Item& item) {
        const ItemRecord& r = item.record;
        if (!r.type)
            unknownType(item, r.header[kTypeByteOffset]);
        for (const Field& f : commonFields())
            checkField(item, f);
        for (const Field& f : sectionFields(r.section()))
            checkField(item, f);
    }

    // Maps the refresh a field triggers to the art list behind it; nullptr means the field has no
    // art to check.
    const ArtList* artListOf(Refresh after) const {
        switch (after) {
        case Refresh::GroundPreview:
            return &m_ground;
        case Refresh::InventoryPreview:
            return &m_inven;
        case Refresh::MaleLooks:
        case Refresh::FemaleLooks:
            return &m_critters;
        default:
            return nullptr;
        }
    }

    void checkField(const Item& item, const Field& f) {
        const ItemRecord& r = item.record;
        // Only list fields have a position, and -1 means the stored value is not in the list.
        const int position = isListField(f) ? displayedPosition(r, f) : -1;
        const std::string text = displayedText(r, f);
        switch (f.kind) {
        case FieldKind::AttackMode:
            if (position < 0)
                add(item, "unknown-attack-mode", f.control,
                    labelOf(f) + " has code " +
                        std::to_string((r.header[f.offset] >> f.nibbleShift) & 15) +
                        ", which the list does not have");
            return;
        case FieldKind::ListByte:
            if (position < 0)
                add(item, "unknown-looks", f.control,
                    labelOf(f) + " " + text + " is not in the list (0 to " +
                        std::to_string(f.listSize - 1) + ")");
            return;
        case FieldKind::ProjectileFile:
            // An empty file name marks a byte with no entry; only a byte that names a file goes on
            // to the name lookup.
            if (projectileFileName(position).empty())
                add(item, "unknown-projectile-file", f.control,
                    labelOf(f) + " " + text + " has no entry (1 " +
                        std::string(projectileFileName(1)) + ", 5 " +
                        std::string(projectileFileName(5)) + ", 255 none)");
            else
                projectileName(item, f);
            return;
        case FieldKind::Statistic:
            if (position < 0)
                add(item, "unknown-drug-code", f.control,
                    labelOf(f) + " " + text + " has no entry in the list");
            return;
        case FieldKind::Addiction: {
            // The displayed text of an addiction field is a decimal number, narrowed to 32 bits
            // before the list is searched for it.
            const auto code = static_cast<std::int32_t>(std::stoll(text));
            if (positionOfStored(f, code) < 0)
                add(item, "unknown-drug-code", f.control,
                    labelOf(f) + " " + text + " is not in the list: it shows as \"" +
                        std::string(kAddictions[0].name) + "\"");
            return;
        }
        // Every other kind falls through to the art, reference-name and sign checks below.
        default:
            break;
        }
        if (const ArtList* list = artListOf(f.after))
            artPosition(item, f, *list);
        // A calibre list position outside its list is reported here; a position inside it has its
        // name looked up in referenceName.
        if (f.kind == FieldKind::ListWhole && f.listSize > 0 && position < 0)
            add(item, "unnamed-reference", f.control,
                labelOf(f) + " " + text + " has no entry in the list");
        else
            referenceName(item, f, text);
        // Negativity is judged from the displayed text's leading minus sign.
        if ((f.control == ctl::weightField || f.control == ctl::priceField) &&
            text.starts_with('-'))
            add(item, "negative-weight-or-price", f.control, labelOf(f) + " is " + text);
    }

    void artPosition(const Item& item, const Field& f, const ArtList& list) {
        if (!list.entries)
            return;
        const int position = displayedPosition(item.record, f);
        const auto& entries = *list.entries;
        // Covers both a value missing from the list (-1) and a position past the art list's last
        // entry.
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
            // For a coded list the raw 3-byte value after the field's first byte is reported,
            // since a value off the list has no meaningful displayed position.
            const std::string value =
                f.kind == FieldKind::ListCoded
                    ? std::to_string(readField(item.record, f.section, f.offset + 1, 3))
                    : displayedText(item.record, f);
            add(item, "beyond-art-list", f.control,
                labelOf(f) + " " + value + " is beyond " + list.name + " (" +
                    std::to_string(entries.size()) + " entries)");
            return;
        }
        if (list.folder.empty())
            return;
        const std::string& entry = entries[static_cast<std::size_t>(position)];
        // previewFound caches one file lookup per position for the whole run; it is mutable
        // because the list is reached through a const pointer.
        const auto [known, isNew] = list.previewFound.try_emplace(position, false);
        if (isNew)
            known->second = fileExists(previewPath(list.folder, entry));
        // Every item at a position without a bitmap gets its own finding, cached or not.
        if (!known->second)
            add(item, "no-preview", f.control,
                labelOf(f) + " " + inQuotes(entry) + " has no preview bitmap " +
                    fileName(previewPath(list.folder, entry)));
    }

    void unnamed(const Item& item, const Field& f, const std::string& text,
                 const std::string& table) {
        add(item, "unnamed-reference", f.control,
            labelOf(f) + " " + text + " has no name in " + table);
    }

    // Unread tables give null pointers; the others point into this object's members and stay valid
    // only while it lives.
    NameTables nameTables() const {
        const auto of = [](const Table& t) { return t.messages ? &*t.messages : nullptr; };
        return {
            .proto = of(m_proto), .proItem = of(m_proItem), .crit = of(m_crit), .misc = of(m_misc)};
    }

    // The names the editor would show beside the field, looked up as it looks them up.
    void referenceName(const Item& item, const Field& f, const std::string& text) {
        // A calibre list position names its entry as the ammo type number does.
        const bool calibre = f.kind == FieldKind::ListWhole && f.listSize > 0;
        // Only these four refreshes show names beside a field; every other field has nothing to
        // look up.
        const Refresh what = calibre ? Refresh::AmmoTypeName : f.after;
        if (what != Refresh::MaterialName && what != Refresh::DamageTypeName &&
            what != Refresh::AmmoTypeName && what != Refresh::NameAndDescription)
            return;
        // Position -1 tells the lookup there is no projectile file here; the callback sees each
        // shown reference, and only the empty ones are findings.
        lookUpNames(what, text, -1, nameTables(), [&](const ShownReference& shown) {
            if (!shown.text.empty())
                return;
            if (shown.control == ctl::nameField)
                add(item, "empty-name", f.control,
                    "text ID " + text + " has no name in " + m_proItem.name);
            else if (shown.control == ctl::descField)
                add(item, "no-description", ctl::descField,
                    "no description: entry " + descriptionId(text) + " of " + m_proItem.name +
                        " is empty");
            else
                unnamed(item, f, text, m_proto.name);
        });
    }

    void projectileName(const Item& item, const Field& fileField) {
        const Field* idField = nullptr;
        // The id field is the section field linked to the projectile file control; if several are
        // linked, the last one found is used.
        for (const Field& f : sectionFields(item.record.section()))
            if (f.linked == fileField.control)
                idField = &f;
        if (!idField)
            return;
        const int position = displayedPosition(item.record, fileField);
        const std::string text = displayedText(item.record, *idField);
        lookUpNames(
            fileField.after, text, position, nameTables(), [&](const ShownReference& shown) {
                // Only file positions 1 and 5 have name tables, the critter and misc tables
                // respectively.
                if (shown.text.empty() && (position == 1 || position == 5))
                    unnamed(item, *idField, text, position == 1 ? m_crit.name : m_misc.name);
            });
    }

    // Item against item: the same ID or text ID twice, names that differ only in
    // letter case, and each weapon's default ammo.
    void crossCheck() {
        // Names are keyed by their ASCII-lowered form; m_names is in list order, so "Gun.pro"
        // before "gun.PRO" makes the second one the finding, naming the first.
        std::map<std::string, std::string> byLowerName;
        for (const std::string& name : m_names) {
            const auto [it, isNew] = byLowerName.try_emplace(asciiLowered(name), name);
            // The path is rebuilt from the folder because the name may belong to a file that was
            // never read into m_items.
            if (!isNew)
                add(name, joinPath(m_request.itemFolder, name), "file-name-case", "",
                    "the name differs from " + it->second + " only in letter case", true);
        }
        const Field& idField = *fieldByControl(ctl::itemIDfield);
        const Field& textIdField = *fieldByControl(ctl::textIDfield);
        std::unordered_map<std::string, const Item*> byId;
        std::unordered_map<std::string, const Item*> byTextId;
        // The first item in list order keeps an ID or text ID, and each later one sharing it is
        // reported against that first file.
        for (const Item& item : m_items) {
            const std::string id = displayedText(item.record, idField);
            const auto [it, isNew] = byId.try_emplace(id, &item);
            if (!isNew)
                add(item, "duplicate-item-id", idField.control,
                    "item ID " + id + " is also used by " + it->second->file);
            const std::string textId = displayedText(item.record, textIdField);
            const auto [t, isNewText] = byTextId.try_emplace(textId, &item);
            if (!isNewText)
                add(item, "shared-text-id", textIdField.control,
                    "text ID " + textId + " is also used by " + t->second->file);
            // Every item's text id is kept, repeats included, for checkTables to pass on to the
            // table check.
            m_textIds.push_back({textId, item.file});
        }
        // Runs after byId is complete, because a weapon's default ammo may come later in the list.
        for (const Item& item : m_items)
            if (item.record.typeName() == "weapon")
                defaultAmmo(item, byId);
    }

    void defaultAmmo(const Item& weapon, const std::unordered_map<std::string, const Item*>& byId) {
        const Field& ammoField = *fieldByControl(ctl::ammoIDfield);
        const Field& capacity = *fieldByControl(ctl::capacityField);
        const std::string ammo = displayedText(weapon.record, ammoField);
        // A weapon that holds no ammunition needs none.
        if (isDefaultAmmoMarker(ammo) || std::stoll(displayedText(weapon.record, capacity)) <= 0)
            return;
        const auto it = byId.find(ammo);
        // Reports both an ID no item here has and an ID that belongs to an item that is not ammo.
        if (it == byId.end() || it->second->record.typeName() != "ammo") {
            add(weapon, "default-ammo-not-ammo", ammoField.control,
                labelOf(ammoField) + " " + ammo + " is not the item ID of an ammo item here" +
                    (it == byId.end()
                         ? std::string()
                         : " (it is " + it->second->file + ", " +
                               (!it->second->record.type
                                    ? std::string("of no known type")
                                    : "a " + std::string(it->second->record.typeName())) +
                               ")"));
            return;
        }
        const Field& calibre = *fieldByControl(ctl::ammoTypeIDfield);
        const Field& ammoCalibre = *fieldByControl(ctl::ammoTypeList);
        const std::string mine = displayedText(weapon.record, calibre);
        const std::string theirs = displayedText(it->second->record, ammoCalibre);
        // The weapon's ammo type and the ammo's calibre are compared as displayed texts.
        if (mine != theirs)
            add(weapon, "calibre-mismatch", calibre.control,
                labelOf(calibre) + " " + mine + " differs from the calibre " + theirs + " of " +
                    it->second->file + ", the default ammo");
    }

    void checkTables() {
        // Unread tables are skipped; their unreadable-file finding was added when they were read.
        for (const Table* t : {&m_proItem, &m_proto, &m_stat, &m_crit, &m_misc}) {
            if (!t->read)
                continue;
            // Only pro_item.msg receives the items' text ids, since it holds the name and
            // description lines Save rewrites.
            const auto uses = t == &m_proItem ? std::span<const TextIdUse>(m_textIds)
                                              : std::span<const TextIdUse>();
            // Passing the snapshot already read saves the table check from indexing the same bytes
            // again.
            for (Finding& f : checkMessageTable(t->name, t->text(), uses, &*t->messages,
                                                m_request.paths.codePage)) {
                // The table check leaves path empty; it is filled with the table's path here.
                f.path = t->path;
                m_out.push_back(std::move(f));
            }
        }
    }

    const CheckRequest& m_request;
    std::vector<Finding> m_out;
    Table m_proItem, m_proto, m_stat, m_crit, m_misc;
    ArtList m_ground, m_inven, m_critters;
    std::vector<std::string> m_names; // every *.pro entry of the folder
    std::vector<Item> m_items;        // those that could be read
    // The text id of each item with its file, filled by crossCheck and read by checkTables.
    std::vector<TextIdUse> m_textIds;
    std::unique_ptr<unsigned char[]> m_buffer; // one item file's bytes at a time
};

} // namespace

std::vector<Finding> checkFolder(const CheckRequest& request) {
    // A save cut off in the item folder is settled first, through its journal and pro_item.msg
    // with leftovers removed, so the check reads the files as a finished save leaves them.
    recoverInterruptedCommits(
        {joinPath(request.itemFolder, kJournalName), request.paths.proItemMsg}, Leftovers::Remove);
    return FolderCheck(request).run();
}

} // namespace zantor
