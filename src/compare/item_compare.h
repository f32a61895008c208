// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/code_page.h"

// Two versions of item files side by side: field by field as the form shows them, and the
// bytes that no field shows. What `zantor-cli diff` prints and what the version control
// set-up shows and merges.

#include "common/files.h"
#include "record/item_record.h"
#include "table/folder_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zantor {

// An item file as read: its bytes and the record they fill.
struct LoadedItem {
    Bytes bytes;
    ItemRecord record;
};

/// The item of an item file's bytes. Throws Error as readItemBytes ("Read beyond end of
/// file", ...), with no path in the message.
LoadedItem loadItem(Bytes bytes);
/// The item of a file: readFile's and loadItem's errors, the path not named.
LoadedItem loadItemFile(const std::string& path);

// One value that differs, as the form shows it (UTF-8).
struct ValueChange {
    std::string control;          // the control that shows it
    std::string label;            // its caption without the colon
    std::optional<std::string> a; // nothing where that side's item has no such field
    std::optional<std::string> b;
};

// A run of bytes that differ where no field that differs shows them. A side's bytes are
// shorter (or empty) where its file ends.
struct ByteChange {
    std::size_t offset = 0;
    Bytes a;
    Bytes b;
};

// What differs between two items.
struct ItemDifference {
    std::vector<ValueChange> values;
    std::vector<ByteChange> bytes;
    bool empty() const { return values.empty() && bytes.empty(); }
};

/// Compares two items field by field, in the order of the table's columns, each value
/// with the name behind its number from its own side's texts. Names and descriptions
/// are compared only `withNames` (both sides' pro_item.msg at hand).
ItemDifference compareItems(const LoadedItem& a, const LoadedItem& b, const TableTexts& textsA,
                            const TableTexts& textsB, bool withNames);

// One side of a comparison: an item file or a folder of them, and the folder of its text
// tables ("" for none).
struct CompareSide {
    std::string path;
    std::string msgFolder;
    CodePage codePage = kDefaultCodePage; // of the text tables
};

// Two items paired by file name, and what differs between them.
struct ItemPair {
    std::string fileA;
    std::string fileB;
    ItemDifference difference;
};

// What differs between two item files or two folders of them.
struct Comparison {
    std::vector<ItemPair> changed;                               // only pairs that differ
    std::size_t same = 0;                                        // pairs that do not
    std::vector<std::string> onlyA;                              // file names in A's folder alone
    std::vector<std::string> onlyB;                              // and in B's
    std::vector<std::pair<std::string, std::string>> unreadable; // path, message
    bool identical() const { return changed.empty() && onlyA.empty() && onlyB.empty(); }
};

/// Compares two item files, or two folders of them, paired by file name without regard
/// to letter case (an exact match first). Files that cannot be read are reported, not
/// thrown. Throws Error when a side is neither an item file nor a folder, when one is a
/// file and the other a folder, or when a text folder is given and its pro_item.msg
/// cannot be read.
Comparison compare(const CompareSide& a, const CompareSide& b);

/// An item file as text, one field a line ("Price: 66"), then the bytes no field shows in
/// hexadecimal; a file that is no item, its message and its bytes. Names no path, holds
/// no hash: the same bytes always give the same text.
std::string itemAsText(const Bytes& bytes);

/// Bytes as hexadecimal pairs separated by spaces.
std::string hexBytes(std::span<const unsigned char> bytes);

// The result of a three-way merge of one file.
struct MergeResult {
    Bytes merged;                       // what stands in the file afterwards
    std::vector<std::string> conflicts; // one line each; empty when the merge is clean
};

/// Merges two item files changed from a common base, field by field: a field changed on
/// one side takes that side, the same change on both sides is no conflict, different
/// changes are a conflict that keeps ours. Bytes no field shows merge byte by byte the
/// same way. An item whose type or length changed merges only when one side alone
/// changed the file.
MergeResult mergeItems(const Bytes& base, const Bytes& ours, const Bytes& theirs);

} // namespace zantor
