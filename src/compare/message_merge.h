// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "compare/item_compare.h"

#include <string_view>

namespace zantor {

/// Merges two versions of a message file changed from a common base, entry by entry (an
/// entry is known by its id): an entry changed, added or removed on one side takes that
/// side; entries added on both sides are both kept, the new ones placed after the entry of
/// the next lower id; the same id changed differently on both sides is a conflict that
/// keeps ours. Everything else of ours stays byte for byte: its line endings, its encoding
/// and the lines that are no entries. Whole entries only are ever written, so the result
/// always reads as a table.
MergeResult mergeMessages(std::string_view base, std::string_view ours, std::string_view theirs);

} // namespace zantor
