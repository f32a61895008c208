// SPDX-License-Identifier: GPL-3.0-or-later
// export: a folder of items as one CSV table, as the folder table shows it.
#include "browser/scan.h"
#include "cli/table_options.h"
#include "common/error.h"
#include "common/files.h"
#include "table/table_csv.h"

#include <memory>
#include <numeric>
#include <ostream>

namespace zantor::cli {

namespace {

struct ExportCall {
    TableSource source;
    std::string msgDir;
    std::string artDir;
    std::string output;
    std::string base;
    std::vector<int> columns;
};

int runExport(const ExportCall& call, std::ostream& out) {
    TableSource source = call.source;
    requireTableFolders(source.folder, call.msgDir, call.artDir);
    if (!call.base.empty())
        requireFolderArgument(call.base);
    source.paths = tablePaths(call.msgDir, call.artDir);
    const FolderTable table = readTable(source);
    std::vector<int> columns = call.columns;
    if (columns.empty()) {
        columns.resize(tableColumns().size());
        std::iota(columns.begin(), columns.end(), 0);
    }
    std::vector<std::size_t> rows(table.rowCount());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::string csv;
    if (call.base.empty()) {
        csv = exportCsv(table, columns, rows);
    } else {
        const BaseComparison base(table, call.base);
        requireAllRead(base.base());
        csv = exportCsv(table, columns, rows, base);
    }
    if (call.output.empty())
        out << csv;
    else
        about(call.output, [&] { writeFileAtomic(call.output, csv.data(), csv.size()); });
    return kDone;
}

Work declareExport(CLI::App& app) {
    auto call = std::make_shared<ExportCall>();
    app.add_option("DIR", call->source.folder)->required();
    addValueOption(app, "--msg-dir", call->msgDir)->required();
    addValueOption(app, "--art-dir", call->artDir);
    addReadOption(app, "--types",
                  [call](const std::string& list) { call->source.types = typesFromList(list); });
    addReadOption(app, "--columns",
                  [call](const std::string& list) { call->columns = columnsFromList(list); });
    addValueOption(app, "-o", call->output);
    addValueOption(app, "--base", call->base);
    return [call](std::ostream& out, std::ostream&) { return runExport(*call, out); };
}

} // namespace

const Verb kExportVerb{
    "export", "write a folder of item files as one CSV table",
    "Usage: zantor-cli export DIR --msg-dir FILES [--art-dir FILES]\n"
    "                         [--types weapon,armor,...] [--columns c1,c2,...] [-o OUT.csv]\n"
    "                         [--base BASE_DIR]\n\n"
    "Writes the items of DIR as CSV (RFC 4180, UTF-8, CR LF): a header row of column\n"
    "names, then one row per item file in the item browser's order of file names.\n"
    "The columns are file, type, nameField and descField (from FILES/pro_item.msg),\n"
    "then every field under the name of its control in the editor (priceField,\n"
    "minDmgField, ...), with the read-only reference names beside the numbers they\n"
    "name (materialNameField, ...). A list is written as its entry text (\"Burst\"),\n"
    "or as its stored number when the list has no entry for it; a field that the\n"
    "item's type does not have is empty. --columns chooses columns (file is always\n"
    "first), --types the item types. The art lists are read from --art-dir, by\n"
    "default FILES. Without -o the table goes to standard output. An item file that\n"
    "cannot be read is an error and nothing is written.\n\n"
    "--base BASE_DIR makes a change list against the items of the same file names in\n"
    "BASE_DIR: after file, a column base says \"new\" for an item BASE_DIR lacks and\n"
    "\"changed\" for one that differs from it; after every other column KEY, a column\n"
    "KEY.base holds the base's value where the item's differs.\n",
    declareExport};

} // namespace zantor::cli
