// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The writes of one file at a time that the tests of the layers below the session make;
// the program itself saves through EditSession's one commit path.

#include "record/item_file.h"
#include "texts/item_texts.h"

#include <string_view>

namespace zantor::test {

/// Save: replaces the file atomically and leaves it read-only (its other mode bits,
/// owner and group kept); a read-only file of the user's own is replaced, one the
/// user could not make writable is refused with "File access denied".
inline void saveItem(const FilePath& path, const ItemRecord& record) {
    const Bytes bytes = itemFileBytes(record);
    commitFiles({itemFileWrite(path, bytes, ItemSave::InPlace)});
}

/// Save As: replaces or creates the file atomically without touching permissions;
/// a read-only target fails with "File access denied".
inline void saveItemAs(const FilePath& path, const ItemRecord& record) {
    const Bytes bytes = itemFileBytes(record);
    commitFiles({itemFileWrite(path, bytes, ItemSave::As)});
}

/// Loads `lines` from `proItemMsg`, writes an item's name and description into them
/// (ItemTextsRewrite) and commits the file, checked as its temporary file holds it.
inline void writeNameAndDescription(LineBuffer& lines, const std::string& proItemMsg,
                                    std::string_view textId, std::string_view name,
                                    std::string_view description, std::string_view rememberedName) {
    lines.load(proItemMsg);
    const ItemTextsRewrite rewrite(lines, proItemMsg, textId, name, description, rememberedName);
    commitFiles({rewrite.write()});
}

} // namespace zantor::test
