// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/cli.h"
#include "table/folder_table.h"

namespace zantor::cli {

/// The paths of the message files and art lists under the given folders, as the
/// editor forms them (the art lists from the message folder when `artDir` is empty),
/// with the texts in the code page `encoding` gives.
DerivedPaths tablePaths(const std::string& msgDir, const std::string& artDir,
                        const TextEncoding& encoding);

/// Fails naming the first of the folders that is not there (`artDir` may be empty).
void requireTableFolders(const std::string& folder, const std::string& msgDir,
                         const std::string& artDir);

/// The table of the source's folder; fails with the files that could not be read, so
/// that no item is silently left out.
FolderTable readTable(const TableSource& source);
/// Fails with the files of the table that could not be read, if any.
void requireAllRead(const FolderTable& table);

} // namespace zantor::cli
