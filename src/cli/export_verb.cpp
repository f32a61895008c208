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

// Implements the export verb. declareExport fills one shared ExportCall from the options.
// runExport reads the folder into a FolderTable, picks the columns and rows, and writes the CSV
// either to standard output or to the -o file. With --base, a BaseComparison against the base
// folder is built and passed to exportCsv, and requireAllRead is called on it before any output is
// produced. The option readers for --types, --columns and --headers throw Error on a value they
// refuse, which makes the call one that is not understood.
struct ExportCall {
    TableSource source;
    std::string msgDir;
    std::string artDir;
    TextEncoding encoding;
    std::string output;
    std::string base;
    std::vector<int> columns;
    CsvExportOptions options;
};

int runExport(const ExportCall& call, std::ostream& out) {
    // The source is copied because its paths are filled in here, while the call itself is const.
    TableSource source = call.source;
    // All folders are checked before anything is read; the --base folder is checked only when one
    // was given.
    requireTableFolders(source.folder, call.msgDir, call.artDir);
    if (!call.base.empty())
        requireFolderArgument(call.base);
    source.paths = tablePaths(call.msgDir, call.artDir, call.encoding);
    const FolderTable table = readTable(source);
    std::vector<int> columns = call.columns;
    // No --columns means every column of tableColumns, in order. With five columns, for example,
    // iota fills the indices 0, 1, 2, 3, 4.
    if (columns.empty()) {
        columns.resize(tableColumns().size());
        std::iota(columns.begin(), columns.end(), 0);
    }
    // Every row is exported, indexed from 0 to rowCount()-1 in the table's own order. An empty
    // folder gives an empty row list.
    std::vector<std::size_t> rows(table.rowCount());
    std::iota(rows.begin(), rows.end(), std::size_t{0});
    std::string csv;
    if (call.base.empty()) {
        csv = exportCsv(table, columns, rows, call.options);
    } else {
        // The comparison is built against the already-read table, so the base's file names are
        // matched to the rows just read.
        const BaseComparison base(table, call.base);
        requireAllRead(base.base());
        csv = exportCsv(table, columns, rows, base, call.options);
    }
    // Without -o the CSV goes to out. With -o, writeFileAtomic writes the file, and about()
    // rethrows any Error from it with the output path in front.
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
    addEncodingOption(app, call->encoding);
    addReadOption(app, "--types",
                  [call](const std::string& list) { call->source.types = typesFromList(list); });
    addReadOption(app, "--columns",
                  [call](const std::string& list) { call->columns = columnsFromList(list); });
    addValueOption(app, "-o", call->output);
    addValueOption(app, "--base", call->base);
    // --no-bom only clears byteOrderMark; the other CsvExportOptions keep their defaults unless
    // --headers sets the header style.
    app.add_flag_callback("--no-bom", [call] { call->options.byteOrderMark = false; });
    // Only the exact words keys and labels are accepted; any other value, including a different
    // letter case, throws Error.
    addReadOption(app, "--headers", [call](const std::string& style) {
        if (style == "keys")
            call->options.headers = CsvHeaders::Keys;
        else if (style == "labels")
            call->options.headers = CsvHeaders::Labels;
        else
            throw Error("--headers takes keys or labels, not '" + style + "'");
    });
    return [call](std::ostream& out, std::ostream&) { return runExport(*call, out); };
}

} // namespace

const Verb kExportVerb{
    "export", "write a folder of item files as one CSV table",
    "Usage: zantor-cli export DIR --msg-dir FILES [--art-dir FILES]\n"
    "                         [--types weapon,armor,...] [--columns c1,c2,...]\n"
    "                         [--headers keys|labels] [--no-bom] [-o OUT.csv]\n"
    "                         [--base BASE_DIR] [--encoding CP]\n\n"
    "Writes the items of DIR as CSV (RFC 4180, UTF-8, CR LF): a header row of column\n"
    "names, then one row per item file in the item browser's order of file names. The\n"
    "text starts with a UTF-8 byte-order mark, so that a spreadsheet reads it as\n"
    "UTF-8; --no-bom leaves it out. --headers labels heads the columns with the\n"
    "table's headers (\"Price\", \"Range (attack 1)\") instead of control names; import\n"
    "takes either. A text cell that starts with = + - @ tab, CR or ' is written with\n"
    "a ' in front, so that a spreadsheet shows it as text and runs no formula; import\n"
    "takes the ' off again. The columns are file, type, nameField and descField (from\n"
    "FILES/pro_item.msg), then every field under the name of its control in the\n"
    "editor (priceField, minDmgField, ...), with the read-only reference names beside\n"
    "the numbers they name (materialNameField, ...). A list is written as its entry\n"
    "text (\"Burst\"), or as its stored number when the list has no entry for it; a\n"
    "field that the item's type does not have is empty. --columns chooses columns\n"
    "(file is always first), --types the item types. The art lists are read from\n"
    "--art-dir, by default FILES. Without -o the table goes to standard output. An\n"
    "item file that cannot be read is an error and nothing is written.\n\n"
    "--base BASE_DIR makes a change list against the items of the same file names in\n"
    "BASE_DIR: after file, a column base says \"new\" for an item BASE_DIR lacks and\n"
    "\"changed\" for one that differs from it; after every other column, its header\n"
    "followed by .base holds the base's value where the item's differs.\n\n" ZANTOR_ENCODING_HELP,
    declareExport};

} // namespace zantor::cli
