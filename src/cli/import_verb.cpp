// SPDX-License-Identifier: GPL-3.0-or-later
// import: a CSV table back into a folder of items, checked whole before any write.
#include "cli/table_options.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/files.h"
#include "table/csv.h"
#include "table/table_csv.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

namespace {

// Filled by the parser. --csv-encoding replaces options as a whole.
struct ImportCall {
    std::string input;
    std::string folder;
    std::string msgDir;
    std::string artDir;
    TextEncoding encoding;
    bool dryRun = false;
    CsvImportOptions options;
};

// Nothing is written until every row and cell has been planned without problems. A problem, a dry
// run or an empty change list all return before applyImport.
int runImport(const ImportCall& call, std::ostream& out, std::ostream& err) {
    requireTableFolders(call.folder, call.msgDir, call.artDir);
    // The CSV is read once, as raw bytes. planImport handles its encoding and byte-order mark.
    const Bytes bytes = about(call.input, [&] { return readCsvFile(call.input); });
    TableSource source;
    source.all = true;
    source.folder = call.folder;
    source.paths = tablePaths(call.msgDir, call.artDir, call.encoding);
    // The folder's items and texts, as they stand before the import. The changes are later applied
    // to this table in memory.
    FolderTable table = readTable(source);
    // Only plans: the table is not yet changed, so returning early leaves memory and disk as they
    // were.
    ImportPlan plan = planImport(
        table, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        call.options);
    // When the CSV was not UTF-8, the first problem gets a hint: the folder's code page name in
    // lower case, as a ready --csv-encoding value.
    if (plan.notUtf8)
        plan.problems.front().message +=
            " (--csv-encoding " + asciiLowered(codePageName(table.texts().codePage().page())) + ")";
    // problemCount may be larger than the number listed. The rest are reported as a count through
    // unlistedProblems.
    if (!plan.ok()) {
        err << "zantor-cli import: " << call.input << ": nothing was written; "
            << plan.problemCount() << (plan.problemCount() == 1 ? " problem:\n" : " problems:\n");
        for (const ImportProblem& p : plan.problems)
            err << "  " << p.text() << "\n";
        if (plan.unlistedProblems > 0)
            err << "  ... and " << plan.unlistedProblems << " more\n";
        return kFailed;
    }
    // The warnings first: the cells a spreadsheet may have rewritten need a look
    // before the changes are read.
    for (const std::string& line : plan.notes())
        out << line << "\n";
    for (const ImportChange& c : plan.changes)
        out << c.text() << "\n";
    if (plan.changes.empty())
        out << "No changes.\n";
    // A dry run, or a CSV that matches the folder, ends here with status 0 and writes nothing.
    if (call.dryRun || plan.changes.empty())
        return kDone;
    // Applies the planned changes to the in-memory table. saveAll with AllOrNothing then writes
    // every changed file, or none of them.
    applyImport(table, plan);
    const FolderTable::SaveReport report = table.saveAll(BatchWrite::AllOrNothing);
    // On failure, each file that failed is listed with its reason, and the status is 1.
    if (report.failed.empty())
        return kDone;
    err << "zantor-cli import: nothing was written:\n";
    for (const auto& [file, message] : report.failed)
        err << "  " << file << ": " << message << "\n";
    return kFailed;
}

Work declareImport(CLI::App& app) {
    auto call = std::make_shared<ImportCall>();
    app.add_option("IN.csv", call->input)->required();
    // --dir and --msg-dir are required; --art-dir is optional.
    addValueOption(app, "--dir", call->folder)->required();
    addValueOption(app, "--msg-dir", call->msgDir)->required();
    addValueOption(app, "--art-dir", call->artDir);
    app.add_flag("--dry-run", call->dryRun);
    addEncodingOption(app, call->encoding);
    // The name is checked while the arguments are parsed. An unknown encoding becomes a parse
    // error with status 2, before anything is read.
    addReadOption(app, "--csv-encoding",
                  [call](const std::string& name) { call->options = csvEncodingNamed(name); });
    return [call](std::ostream& out, std::ostream& err) { return runImport(*call, out, err); };
}

} // namespace

const Verb kImportVerb{
    "import", "put a CSV table back into a folder of item files",
    "Usage: zantor-cli import IN.csv --dir DIR --msg-dir FILES [--art-dir FILES] [--dry-run]\n"
    "                         [--csv-encoding utf-8|CP] [--encoding CP]\n\n"
    "Reads a table as 'export' writes it (columns in any order, any subset, headed by\n"
    "control names or the table's headers; file is required) and matches each row to\n"
    "an item file of DIR by its file column. The text is UTF-8 (a byte-order mark is\n"
    "passed over); --csv-encoding windows-1252 (or another code page: cp1250, 1251)\n"
    "reads a file a spreadsheet saved in that code page. A cell that looks like UTF-8 read as "
    "Windows-1252 and saved\n"
    "again is refused. Cells may be separated by , ; or tab, as the header\n"
    "line shows; the first line printed says which. A number cell written as \"55.0\"\n"
    "or with spaces around it is taken as 55; a changed name or description that now\n"
    "looks like a number or a date, and a type or reference name that differs from\n"
    "the table, are taken or passed over with a warning, printed before the changes.\n"
    "A cell equal to the item's value changes nothing; a list cell takes an entry\n"
    "text (letter case ignored) or the stored number; a field the item's type does\n"
    "not have must be empty; the reference names are not read. Every row and cell is\n"
    "checked first: when anything would not be taken (an unknown file or column, a\n"
    "bad number, an unknown or ambiguous entry, a character the text tables cannot\n"
    "hold, a '}' in a name or description) nothing is written and each problem is\n"
    "printed with its CSV record (the header is record 1), item file, table row and\n"
    "column. Otherwise the changed items are saved as the editor's Save does, every\n"
    "name and description in one write of pro_item.msg, all files or none (an item\n"
    "file changed since it was read stops the whole import), and one line is printed\n"
    "per changed value (\"rifle02.pro: priceField 1100 -> 1250\"). --dry-run prints\n"
    "those lines and writes nothing.\n\n" ZANTOR_ENCODING_HELP
    "--csv-encoding is the CSV file's own encoding.\n",
    declareImport};

} // namespace zantor::cli
