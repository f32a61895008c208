// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/fields.h"
#include "settings/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace zantor {

/// The entries of a list field as its control holds them (bytes in the tables' code page, as the
/// files hold them): the fixed lists of the editor, the calibres of proto.msg, the statistics of
/// stat.msg (the first list ends in "Min value of stat 2"), or the lines of the art list that fills
/// it. Empty for an edit field. Throws Error as the files are read.
std::vector<std::string> listEntries(const Field& field, const DerivedPaths& paths);

/// The list position a typed value names: an entry's text (letter case ignored) or the
/// number the list stores, checked by checkedPosition. `entries` are the list's
/// entries, bytes in `page`; a list with no entries at hand takes numbers alone. Throws
/// Error "'%s' is not an entry of %s", or "'%s' is ambiguous: ..." when several entries
/// read so.
int positionForInput(const Field& field, std::string_view typed,
                     const std::vector<std::string>& entries, CodePage page);

} // namespace zantor
