// SPDX-License-Identifier: GPL-3.0-or-later
// import: a CSV table back into a folder of items, checked whole before any write.
#include "cli/table_options.h"
#include "common/error.h"
#include "common/files.h"
#include "table/csv.h"
#include "table/table_csv.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

namespace {

struct ImportCall {
    std::string input;
    std::string folder;
    std::string msgDir;
    std::string artDir;
    bool dryRun = false;
};

int runImport(const ImportCall& call, std::ostream& out, std::ostream& err) {
    requireTableFolders(call.folder, call.msgDir, call.artDir);
    const Bytes bytes = about(call.input, [&] { return readCsvFile(call.input); });
    TableSource source;
    source.all = true;
    source.folder = call.folder;
    source.paths = tablePaths(call.msgDir, call.artDir);
    FolderTable table = readTable(source);
    const ImportPlan plan = planImport(
        table, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!plan.ok()) {
        err << "zantor-cli import: " << call.input << ": nothing was written; "
            << plan.problemCount() << (plan.problemCount() == 1 ? " problem:\n" : " problems:\n");
        for (const ImportProblem& p : plan.problems)
            err << "  " << p.text() << "\n";
        if (plan.unlistedProblems > 0)
            err << "  ... and " << plan.unlistedProblems << " more\n";
        return kFailed;
    }
    for (const ImportChange& c : plan.changes)
        out << c.text() << "\n";
    if (plan.changes.empty())
        out << "No changes.\n";
    if (call.dryRun || plan.changes.empty())
        return kDone;
    applyImport(table, plan);
    const FolderTable::SaveReport report = table.saveAll(BatchWrite::AllOrNothing);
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
    addValueOption(app, "--dir", call->folder)->required();
    addValueOption(app, "--msg-dir", call->msgDir)->required();
    addValueOption(app, "--art-dir", call->artDir);
    app.add_flag("--dry-run", call->dryRun);
    return [call](std::ostream& out, std::ostream& err) { return runImport(*call, out, err); };
}

} // namespace

const Verb kImportVerb{
    "import", "put a CSV table back into a folder of item files",
    "Usage: zantor-cli import IN.csv --dir DIR --msg-dir FILES [--art-dir FILES] [--dry-run]\n\n"
    "Reads a table as 'export' writes it (columns in any order, any subset; file is\n"
    "required) and matches each row to an item file of DIR by its file column. A\n"
    "cell equal to the item's value changes nothing; a list cell takes an entry text\n"
    "(letter case ignored) or the stored number; a field the item's type does not\n"
    "have must be empty; the reference names are not read. Every row and cell is\n"
    "checked first: when anything would not be taken (an unknown file or column, a\n"
    "bad number, an unknown or ambiguous entry, a character the text tables cannot\n"
    "hold, a '}' in a name or description) nothing is written and each problem is\n"
    "printed with its CSV record (the header is record 1) and column. Otherwise the\n"
    "changed items are saved as the editor's Save does, every name and description\n"
    "in one write of pro_item.msg, all files or none (an item file changed since it\n"
    "was read stops the whole import), and one line is printed per changed value\n"
    "(\"rifle02.pro: priceField 1100 -> 1250\"). --dry-run prints those lines and\n"
    "writes nothing.\n",
    declareImport};

} // namespace zantor::cli
