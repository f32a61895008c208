// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/table_options.h"

#include "common/error.h"

namespace zantor::cli {

DerivedPaths tablePaths(const std::string& msgDir, const std::string& artDir,
                        const TextEncoding& encoding) {
    DerivedPaths p;
    p.setTableFolders(msgDir, artDir);
    // The code page is set after the folders and comes only from the chosen encoding, so one
    // DerivedPaths carries both the file paths and how their texts are read.
    p.codePage = encoding.page();
    return p;
}

void requireTableFolders(const std::string& folder, const std::string& msgDir,
                         const std::string& artDir) {
    // Checked in argument order, so the error names the first missing folder; an empty artDir is
    // not checked at all.
    requireFolderArgument(folder);
    requireFolderArgument(msgDir);
    if (!artDir.empty())
        requireFolderArgument(artDir);
}

FolderTable readTable(const TableSource& source) {
    // The folders are there: what fails now is the text table the names come from.
    FolderTable table = about(source.paths.proItemMsg, [&] { return FolderTable(source); });
    // Checked right after construction, so a table with unreadable files fails instead of being
    // returned short of items.
    requireAllRead(table);
    return table;
}

void requireAllRead(const FolderTable& table) {
    if (table.readProblems().empty())
        return;
    // Each problem goes on its own indented line under one heading; two problems give a three-line
    // message in a single Error.
    std::string text = "some item files could not be read:";
    for (const std::string& p : table.readProblems())
        text += "\n  " + p;
    throw Error(text);
}

} // namespace zantor::cli
