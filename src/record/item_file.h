// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/files.h"
#include "record/item_record.h"

#include <filesystem>
#include <span>

namespace zantor {

/// Item files larger than this are refused: no item comes near it.
inline constexpr std::size_t kLargestItemFile = std::size_t{16} << 20;
/// The same limit for a file read whole, as a merge reads it: a larger one is refused
/// rather than cut short.
inline constexpr SizeLimit kItemFileLimit{kLargestItemFile, "an item file"};

/// Reads an item file into `record`: the common header, the section of its type
/// and the item type name. All or nothing: on failure `record` is unchanged and
/// Error carries the run-time I/O message ("File not found", "Read beyond end of
/// file" for a file of 60 bytes or fewer or one that ends inside its section, "File
/// too large for an item file" over kLargestItemFile, "<path> is not a regular file"
/// for a FIFO or a device, ...).
void readItem(const FilePath& path, ItemRecord& record);

/// readItem from the bytes of an item file already read (at least kLargestItemFile + 1
/// of them when there are more). Throws Error "Read beyond end of file" or "File too
/// large for an item file" as readItem does; `record` is then unchanged.
void readItemBytes(std::span<const unsigned char> data, ItemRecord& record);

/// The bytes an item file is written with: the common header, then the section of
/// the item's type (the misc remainder whole; for an unknown type, the bytes that
/// followed the header).
Bytes itemFileBytes(const ItemRecord& record);

enum class ItemSave {
    InPlace, // Save: the file is left read-only
    As,      // Save As: permissions untouched, a read-only target refused
};

/// The write of an item file's bytes for commitFiles, as Save or Save As makes it.
/// `bytes` must outlive the write.
FileWrite itemFileWrite(const FilePath& path, const Bytes& bytes, ItemSave how);

} // namespace zantor
