// SPDX-License-Identifier: GPL-3.0-or-later
#include "compare/item_compare.h"

#include "browser/scan.h"
#include "common/ascii.h"
#include "common/error.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "table/columns.h"

#include <algorithm>
#include <unordered_map>

namespace zantor {

namespace {

// The lists of the editor that need no file: what a text of an item shows without a
// folder of text tables, the same on every machine.
const TableTexts& fixedTexts() {
    // The lists are built once, on first use, and shared by every later call, so itemAsText and
    // mergeItems give the same text whatever tables a machine has.
    static const TableTexts texts = TableTexts::fixedListsOnly();
    return texts;
}

// The columns, and for each field column the column of the name beside its number.
std::span<const Column> columns() {
    return tableColumns();
}

// Returns the index of the Reference column that directly follows `column` with the same slot, or
// else -1. The last column never has one. A Field column at 7 followed by a same-slot Reference at
// 8 gives 8.
int referenceColumnAfter(std::size_t column) {
    const auto all = columns();
    return column + 1 < all.size() && all[column + 1].kind == ColumnKind::Reference &&
                   all[column + 1].slot == all[column].slot
               ? static_cast<int>(column + 1)
               : -1;
}

// A field's value as the form shows it, with the name beside its number where there is one.
std::string valueText(const LoadedItem& item, const RowState& state, const TableTexts& texts,
                      std::size_t column) {
    std::string text = cellText(item.record, {}, state, texts, static_cast<int>(column));
    // The name is appended after a space only when it is not empty: "12" and a name "Long" give
    // "12 Long".
    if (const int named = referenceColumnAfter(column); named >= 0) {
        const std::string name = cellText(item.record, {}, state, texts, named);
        if (!name.empty())
            text += " " + name;
    }
    return text;
}

// The fields an item's page shows: the common header, then its type's section.
template <class Each> void forEachField(const ItemRecord& record, Each&& each) {
    // Header fields come first, then the fields of the record's own section. A byte covered by
    // both is visited twice, which is harmless for marking.
    for (const Field& f : commonFields())
        each(f);
    for (const Field& f : sectionFields(record.section()))
        each(f);
}

void markField(std::vector<char>& mask, const Field& f) {
    // A field reaching past the end of a short file is clipped to the file's size, and one
    // starting past the end marks nothing.
    const std::size_t end = std::min(mask.size(), f.offset + static_cast<std::size_t>(f.width));
    for (std::size_t i = f.offset; i < end; ++i)
        mask[i] = 1;
}

// Which bytes of a file of `size` bytes the fields of its item's page show.
std::vector<char> shownBytes(const ItemRecord& record, std::size_t size) {
    // 1 marks a byte that some field shows, and 0 marks a byte that no field shows.
    std::vector<char> mask(size, 0);
    forEachField(record, [&](const Field& f) { markField(mask, f); });
    return mask;
}

Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    // Both ends are clamped to the size, so a range past the end yields fewer bytes or none.
    // Callers pass from no greater than to.
    from = std::min(from, bytes.size());
    to = std::min(to, bytes.size());
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// The runs of offsets for which `pick` holds, each handed to `run` as [from, to).
template <class Pick, class Run> void forEachRun(std::size_t size, Pick&& pick, Run&& run) {
    // With size 6 and pick true at 1, 2 and 4, run receives [1,3) and then [4,5).
    for (std::size_t i = 0; i < size;) {
        if (!pick(i)) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < size && pick(end))
            ++end;
        run(i, end);
        i = end;
    }
}

TableTexts textsOf(const CompareSide& side) {
    // Without a text folder only the fixed lists are used. Otherwise the tables are read from that
    // folder in the side's code page, and a load error is rethrown with the item message table's
    // path in front.
    if (side.msgFolder.empty())
        return TableTexts::fixedListsOnly();
    DerivedPaths paths;
    paths.setTableFolders(side.msgFolder);
    paths.codePage = side.codePage;
    try {
        return TableTexts(paths);
    } catch (const Error& e) {
        throw Error(paths.proItemMsg + ": " + e.what());
    }
}

// The file names of both folders' items in one order: letter case aside, then as written.
void sortNames(std::vector<std::string>& names) {
    // Sorting the pairs orders by lowered name and breaks ties by the name as written: "b.itm",
    // "a.itm" and "B.itm" become "a.itm", "B.itm", "b.itm".
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (std::string& n : names)
        keyed.emplace_back(asciiLowered(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

// One pair of files compared into the comparison; a file that cannot be read is
// reported instead.
void comparePair(Comparison& out, const std::string& pathA, const std::string& pathB,
                 const std::string& fileA, const std::string& fileB, const TableTexts& textsA,
                 const TableTexts& textsB, bool withNames) {
    std::optional<LoadedItem> a;
    std::optional<LoadedItem> b;
    // Both files are tried even when the first one fails, so each unreadable file is listed. Such
    // a pair then counts neither as same nor as changed.
    try {
        a = loadItemFile(pathA);
    } catch (const Error& e) {
        out.unreadable.emplace_back(pathA, e.what());
    }
    try {
        b = loadItemFile(pathB);
    } catch (const Error& e) {
        out.unreadable.emplace_back(pathB, e.what());
    }
    if (!a || !b)
        return;
    // The same bytes show the same fields: only the names may then differ.
    if (a->bytes == b->bytes && !withNames) {
        ++out.same;
        return;
    }
    ItemDifference d = compareItems(*a, *b, textsA, textsB, withNames);
    if (d.empty())
        ++out.same;
    else
        out.changed.push_back({fileA, fileB, std::move(d)});
}

} // namespace

// The bytes are parsed first and stored afterwards, so a parse failure throws before anything is
// kept.
LoadedItem loadItem(Bytes bytes) {
    LoadedItem item;
    readItemBytes(bytes, item.record);
    item.bytes = std::move(bytes);
    return item;
}

LoadedItem loadItemFile(const std::string& path) {
    return loadItem(readFileWithin(path, kItemFileLimit));
}

// Each byte becomes two lowercase hex digits, with bytes separated by single spaces: 0x0A and 0xFF
// give "0a ff", and no bytes give an empty string. Reserving three characters per byte covers the
// digits and the spaces.
std::string hexBytes(std::span<const unsigned char> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += kDigits[c >> 4];
        out += kDigits[c & 0x0F];
    }
    return out;
}

// Name and description columns are compared as text, and only when both sides have text tables. A
// field column is listed when it applies to one side only or when its stored numbers differ, and
// its bytes are then marked as explained. Every other byte that differs, or exists in one file
// only, is grouped into runs with the slices from both sides.
ItemDifference compareItems(const LoadedItem& a, const LoadedItem& b, const TableTexts& textsA,
                            const TableTexts& textsB, bool withNames) {
    ItemDifference d;
    const RowState stateA = displayState(a.record, textsA);
    const RowState stateB = displayState(b.record, textsB);
    // The size of the longer file is used, so bytes present on one side only are seen. At those
    // offsets slice gives the shorter side fewer bytes.
    const std::size_t size = std::max(a.bytes.size(), b.bytes.size());
    std::vector<char> explained(size, 0);
    const auto all = columns();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Column& c = all[i];
        const int column = static_cast<int>(i);
        if (c.kind == ColumnKind::Name || c.kind == ColumnKind::Description) {
            if (!withNames)
                continue;
            std::string va = cellText(a.record, {}, stateA, textsA, column);
            std::string vb = cellText(b.record, {}, stateB, textsB, column);
            if (va != vb)
                d.values.push_back(
                    {std::string(c.key), columnHeader(column), std::move(va), std::move(vb)});
            continue;
        }
        if (c.kind != ColumnKind::Field)
            continue;
        const bool inA = c.appliesTo(a.record.typeName());
        const bool inB = c.appliesTo(b.record.typeName());
        if (!inA && !inB)
            continue;
        // Stored numbers, not texts: two numbers may show alike (the default ammunition
        // marker and 0), and the names beside them come from each side's own tables.
        if (inA && inB && storedNumber(a.record, *c.field) == storedNumber(b.record, *c.field))
            continue;
        // A field that one item's type lacks stays nullopt on that side of the change.
        ValueChange change{std::string(c.key), columnHeader(column), std::nullopt, std::nullopt};
        if (inA)
            change.a = valueText(a, stateA, textsA, i);
        if (inB)
            change.b = valueText(b, stateB, textsB, i);
        d.values.push_back(std::move(change));
        // A field is marked only when its value differs. Raw bytes of a field whose stored numbers
        // agree can still show up as byte runs.
        markField(explained, *c.field);
    }
    const auto differs = [&](std::size_t i) {
        return !explained[i] &&
               (i >= a.bytes.size() || i >= b.bytes.size() || a.bytes[i] != b.bytes[i]);
    };
    forEachRun(size, differs, [&](std::size_t from, std::size_t to) {
        d.bytes.push_back({from, slice(a.bytes, from, to), slice(b.bytes, from, to)});
    });
    return d;
}

Comparison compare(const CompareSide& a, const CompareSide& b) {
    // Both paths must exist and be of the same kind. Two files give one pair, while two folders
    // are matched by name. A text folder given for a side must be a folder.
    const bool folderA = isFolder(a.path);
    const bool folderB = isFolder(b.path);
    for (const CompareSide* side : {&a, &b})
        if (!isFolder(side->path) && !fileExists(side->path))
            throw Error(side->path + ": no such file or folder");
    if (folderA != folderB)
        throw Error((folderA ? b.path : a.path) + ": not a folder, as " +
                    (folderA ? a.path : b.path) + " is");
    for (const CompareSide* side : {&a, &b})
        if (!side->msgFolder.empty())
            requireFolder(side->msgFolder);
    const TableTexts textsA = textsOf(a);
    const TableTexts textsB = textsOf(b);
    const bool withNames = !a.msgFolder.empty() && !b.msgFolder.empty();
    Comparison out;
    if (!folderA) {
        // The pair is named in the result by the last part of each path, as UTF-8.
        const std::string nameA = utf8Of(pathFromUtf8(a.path).filename());
        const std::string nameB = utf8Of(pathFromUtf8(b.path).filename());
        comparePair(out, a.path, b.path, nameA, nameB, textsA, textsB, withNames);
        return out;
    }
    std::vector<std::string> namesA = itemFileNames(a.path);
    std::vector<std::string> namesB = itemFileNames(b.path);
    sortNames(namesA);
    sortNames(namesB);
    // B's names by their letters without case; an exact match is taken before another.
    std::unordered_map<std::string, std::vector<std::size_t>> byFolded;
    for (std::size_t i = 0; i < namesB.size(); ++i)
        byFolded[asciiLowered(namesB[i])].push_back(i);
    std::vector<char> paired(namesB.size(), 0);
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < namesA.size(); ++i) {
        const auto found = byFolded.find(asciiLowered(namesA[i]));
        std::optional<std::size_t> match;
        if (found != byFolded.end()) {
            // The first pass looks for an unpaired exact spelling. Failing that, the second pass
            // takes the first unpaired name that matches except for letter case. If B holds
            // "B.itm" and "b.itm", A's "b.itm" takes the exact one and A's "B.ITM" takes "B.itm".
            for (const std::size_t j : found->second)
                if (!paired[j] && namesB[j] == namesA[i])
                    match = j;
            for (const std::size_t j : found->second)
                if (!match && !paired[j])
                    match = j;
        }
        if (!match) {
            out.onlyA.push_back(namesA[i]);
            continue;
        }
        paired[*match] = 1;
        pairs.emplace_back(i, *match);
    }
    // These are B's names that no name of A took, listed in sorted order.
    for (std::size_t j = 0; j < namesB.size(); ++j)
        if (!paired[j])
            out.onlyB.push_back(namesB[j]);
    // Pairs are compared only after all matching is done, in A's sorted order.
    for (const auto& [i, j] : pairs)
        comparePair(out, joinPath(a.path, namesA[i]), joinPath(b.path, namesB[j]), namesA[i],
                    namesB[j], textsA, textsB, withNames);
    return out;
}

// Lists each field that the item's type has, using the fixed lists for names, then hex lines for
// each run of bytes that no field covers. A file that does not parse is dumped entirely as hex.
std::string itemAsText(const Bytes& bytes) {
    std::string out;
    const auto hexLines = [&](std::string_view what, std::size_t from, std::size_t to) {
        for (std::size_t at = from; at < to; at += 16) {
            // Lines hold 16 bytes, and the last line of a run may be shorter: the run [0,20) gives
            // lines at 0 and 16, the second with 4 bytes.
            const std::size_t end = std::min(to, at + 16);
            out += std::string(what) + " at " + std::to_string(at) + ": " +
                   hexBytes(std::span(bytes).subspan(at, end - at)) + "\n";
        }
    };
    LoadedItem item;
    try {
        item = loadItem(bytes);
    } catch (const Error& e) {
        out += "Not an item file: " + std::string(e.what()) + "\n";
        hexLines("Bytes", 0, bytes.size());
        return out;
    }
    const TableTexts& texts = fixedTexts();
    const RowState state = displayState(item.record, texts);
    const auto all = columns();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].kind == ColumnKind::Field && all[i].appliesTo(item.record.typeName()))
            out +=
                columnHeader(static_cast<int>(i)) + ": " + valueText(item, state, texts, i) + "\n";
    // The mask is as long as the file, so shown[i] is valid for every offset tested.
    const std::vector<char> shown = shownBytes(item.record, bytes.size());
    forEachRun(
        bytes.size(), [&](std::size_t i) { return !shown[i]; },
        [&](std::size_t from, std::size_t to) { hexLines("Bytes no field shows", from, to); });
    return out;
}

MergeResult mergeItems(const Bytes& base, const Bytes& ours, const Bytes& theirs) {
    // If both sides agree, or theirs equals base so only ours may have changed, ours is taken
    // whole. If only theirs changed, theirs is taken.
    if (ours == theirs || theirs == base)
        return {ours, {}};
    if (ours == base)
        return {theirs, {}};
    LoadedItem o;
    LoadedItem a;
    LoadedItem b;
    try {
        o = loadItem(base);
        a = loadItem(ours);
        b = loadItem(theirs);
    } catch (const Error& e) {
        return {ours,
                {"Not an item file on every side (" + std::string(e.what()) +
                 "): changed on both sides, ours kept"}};
    }
    // Field offsets come from ours' type, and bytes are compared offset by offset. A change of
    // type or length therefore keeps ours and reports one conflict.
    if (o.record.type != a.record.type || o.record.type != b.record.type ||
        base.size() != ours.size() || base.size() != theirs.size())
        return {ours,
                {"Item type or file length changed, and the item changed on both sides: "
                 "ours kept"}};
    MergeResult result{ours, {}};
    ItemRecord merged = a.record;
    std::vector<const Field*> taken;
    const TableTexts& texts = fixedTexts();
    std::optional<RowState> states[3];
    // Writes "Header: base X, ours Y, theirs Z" with each side's shown value. The display states
    // are built only when a conflict first needs them, and once per side.
    const auto conflict = [&](const Field& f) {
        const int column = columnIndex(f.control);
        const LoadedItem* items[] = {&o, &a, &b};
        std::string line = columnHeader(column) + ":";
        const char* sides[] = {" base ", ", ours ", ", theirs "};
        for (int s = 0; s < 3; ++s) {
            if (!states[s])
                states[s] = displayState(items[s]->record, texts);
            line += sides[s] +
                    valueText(*items[s], *states[s], texts, static_cast<std::size_t>(column));
        }
        result.conflicts.push_back(line);
    };
    forEachField(a.record, [&](const Field& f) {
        if (f.kind == FieldKind::ItemType)
            return;
        const std::int64_t so = storedNumber(o.record, f);
        const std::int64_t sa = storedNumber(a.record, f);
        const std::int64_t sb = storedNumber(b.record, f);
        // Either theirs is unchanged, or both sides made the same change, and ours already holds
        // the result.
        if (sb == so || sa == sb)
            return;
        if (sa != so)
            return conflict(f);
        // Here only theirs changed, so its number is stored into the copy of ours' record.
        storeField(merged, f, sb);
        taken.push_back(&f);
    });
    // The merged record is encoded whole, but only the bytes of fields taken from theirs are
    // copied, so every other byte keeps ours' value.
    const Bytes fieldBytes = itemFileBytes(merged);
    for (const Field* f : taken)
        for (std::size_t i = f->offset; i < f->offset + static_cast<std::size_t>(f->width); ++i)
            if (i < fieldBytes.size() && i < result.merged.size())
                result.merged[i] = fieldBytes[i];
    // The bytes no field shows, one by one.
    const std::vector<char> shown = shownBytes(a.record, ours.size());
    const auto clash = [&](std::size_t i) {
        // A clash needs both sides to have changed a byte to different values. Such bytes keep
        // ours' value and are reported as runs.
        return !shown[i] && ours[i] != base[i] && theirs[i] != base[i] && ours[i] != theirs[i];
    };
    // Where ours left a byte unchanged, theirs' byte is taken, which is still the base value if
    // theirs left it alone too.
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (!shown[i] && ours[i] == base[i])
            result.merged[i] = theirs[i];
    forEachRun(ours.size(), clash, [&](std::size_t from, std::size_t to) {
        result.conflicts.push_back("Bytes no field shows at " + std::to_string(from) + ": base " +
                                   hexBytes(slice(base, from, to)) + ", ours " +
                                   hexBytes(slice(ours, from, to)) + ", theirs " +
                                   hexBytes(slice(theirs, from, to)));
    });
    return result;
}

} // namespace zantor
