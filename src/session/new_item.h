// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/item_record.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// The numbers an item folder and its pro_item.msg already use, as a new item must not.
class FolderNumbers {
public:
    /// Reads the header of every item file of `folder` (*.pro in any letter case, as the
    /// folder scan lists them; files too short for a header passed over) and the entries
    /// of `proItemMsg`. Throws Error "Cannot open file %s" when pro_item.msg cannot be
    /// read, and the system's error when the folder cannot be listed.
    FolderNumbers(const std::string& folder, const std::string& proItemMsg);

    /// True when an item file of the folder holds the item ID.
    bool itemIdUsed(std::int64_t id) const;
    /// True when neither the name entry (`textId`) nor the description entry (the id plus
    /// one) is in pro_item.msg, as the lookup finds entries (an empty one is used too),
    /// and no item of the folder names either of them.
    bool textIdFree(std::string_view textId) const;

    /// The first item ID after `from` that no item file holds. Throws Error when none
    /// is left below the 32-bit limit.
    std::int32_t nextItemId(std::int64_t from) const;
    /// The first free text ID (see textIdFree) that Up in "Text ID:" reaches from
    /// `from`, stepping as it steps. Throws Error when the steps leave the 32-bit range.
    std::string nextTextId(std::string_view from) const;

    // An item file of the folder that could be read whole.
    struct Item {
        std::string file; // its name in the folder
        ItemRecord record;
    };
    /// The items of the folder that could be read whole, in the order the system lists them.
    const std::vector<Item>& items() const { return m_items; }

private:
    std::vector<std::int64_t> m_itemIds;     // sorted
    std::vector<std::int64_t> m_itemTextIds; // sorted
    std::vector<Item> m_items;
    std::string m_proItemMsg; // its bytes
};

/// The first name in the folder in the naming pattern of `pattern` ("WEAPON07.pro"
/// gives "WEAPON08.pro", "Knife.PRO" gives "Knife2.PRO"): its trailing number counted
/// up from the pattern's own, as many digits as it had at least, letter case kept,
/// passing over every name that is there in any letter case.
std::string freeFileName(const std::string& folder, std::string_view pattern);

// What a new item starts from: every field but its item ID and text ID (which it
// gets free), and its name and description (UTF-8).
struct NewItemStart {
    ItemRecord record;
    std::string name;
    std::string description;
};

/// A blank item of `type`, named "New <type>" without a description: each field the
/// value most items of that type among `items` hold (the smaller on a tie), zero where
/// none does; a type without fields (misc, key) takes its most common section bytes.
/// Item ID and text ID are zero.
NewItemStart blankItem(const std::vector<FolderNumbers::Item>& items, const ItemType& type);

/// The free file name (see freeFileName) a new item of `type` is suggested under: in the
/// pattern of the folder's item of that type with the highest item ID, else "<type>01.pro".
std::string suggestedNameForType(const std::string& folder, const FolderNumbers& numbers,
                                 const ItemType& type);

/// The folder a path names a file in: "." for a bare name.
std::string folderOf(const std::string& path);

// A new item as written.
struct NewItem {
    std::string path;
    std::int32_t itemId = 0;
    std::string textId;
};

} // namespace zantor
