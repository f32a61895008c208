// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry diff: which entry, if any, two versions of a message file read differently.
// A save runs it to prove that it touched no entry but its own.

#include "texts/message_lookup.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace zantor {

/// An entry of a message file: an id group at the start of a line that the lookup
/// finds first for its id, whose text closes on that same line.
struct ChangedEntry {
    std::size_t offset; // of the entry's "{"
    bool inOld;         // the offset is in the old bytes, else in the new ones
};

/// The first entry found whose text the lookup reads differently in `newBytes` than
/// in `oldBytes` (an entry of either), leaving out the ids for which `ignored(id)`
/// holds; none when all read the same. Only the bytes between the common start and
/// the common end of the two can change a lookup, so only the ids met there are
/// compared: linear in the files' size. When the change leaves the following bytes
/// inside a brace group in one file and outside in the other, every later group would
/// read differently: the first brace after the change is then reported. `shared`
/// tells how much of the two files' bytes is known to be equal, which is then not
/// compared again. Never throws.
std::optional<ChangedEntry> changedEntry(const MessageText& oldText, const MessageText& newText,
                                         const std::function<bool(std::string_view)>& ignored,
                                         SharedEnds shared = {});
inline std::optional<ChangedEntry>
changedEntry(std::string_view oldBytes, std::string_view newBytes,
             const std::function<bool(std::string_view)>& ignored) {
    return changedEntry(MessageText(oldBytes), MessageText(newBytes), ignored);
}

} // namespace zantor
