// SPDX-License-Identifier: GPL-3.0-or-later
// check: what in a folder of items the game would trip over, for modders' scripts.
#include "check/check.h"
#include "cli/cli.h"
#include "common/ascii.h"
#include "common/error.h"
#include "common/files.h"

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <string>

namespace zantor::cli {

namespace {

// Implements the check verb. declareCheck binds the parsed arguments into one shared CheckCall,
// and the Work it returns passes that call to runCheck. runCheck verifies the folders, builds a
// CheckRequest, runs checkFolder, and prints the findings either as a JSON array or as one text
// line each followed by a summary. The exit status is kFailed when any finding's rule severity
// compares at or below failOn in the Severity order, else kDone. The help text is built once, on
// first use, from a fixed usage block plus one aligned row per check rule.
struct CheckCall {
    std::string folder;
    std::string msgDir;
    std::string artDir;
    TextEncoding encoding;
    bool json = false;
    Severity failOn = Severity::Error;
};

// ordered_json keeps the members in the order file, severity, rule, control, message. The indent
// of 2 puts one member on each line, and an empty findings list prints as [].
void printJson(const std::vector<Finding>& findings, std::ostream& out) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const Finding& f : findings)
        list.push_back({{"file", f.file},
                        {"severity", std::string(severityName(f.rule->severity))},
                        {"rule", std::string(f.rule->name)},
                        {"control", f.control},
                        {"message", f.message}});
    out << jsonText(list, 2) << "\n";
}

void printReport(const std::vector<Finding>& findings, std::ostream& out) {
    // File names and messages pass through escapedControls before printing; severity names and
    // rule names are written unchanged.
    for (const Finding& f : findings)
        out << escapedControls(f.file) << ": " << severityName(f.rule->severity) << ": "
            << escapedControls(f.message) << " [" << f.rule->name << "]\n";
    out << findingsSummary(findings) << "\n";
}

int runCheck(const CheckCall& call, std::ostream& out) {
    // DIR and --msg-dir are both required, so both are always checked as folders. --art-dir is
    // optional and is checked only when given; an empty artDir is passed on to setTableFolders as
    // it is.
    requireFolderArgument(call.folder);
    requireFolderArgument(call.msgDir);
    if (!call.artDir.empty())
        requireFolderArgument(call.artDir);
    CheckRequest request;
    request.itemFolder = call.folder;
    request.paths.setTableFolders(call.msgDir, call.artDir);
    request.paths.codePage = call.encoding.page();
    const std::vector<Finding> findings = checkFolder(request);
    if (call.json)
        printJson(findings, out);
    else
        printReport(findings, out);
    // Every finding is printed before the status is chosen. The first finding whose rule severity
    // is less than or equal to failOn returns kFailed; with no such finding, including an empty
    // list, the result is kDone.
    for (const Finding& f : findings)
        if (f.rule->severity <= call.failOn)
            return kFailed; // findings: a script tells them from a bad call by the 2
    return kDone;
}

// The CheckCall is shared by the option callbacks and the returned Work, so it outlives this
// function and holds the parsed values by the time the Work runs. An unknown --fail-on name throws
// Error inside addReadOption, which makes the call one that is not understood.
Work declareCheck(CLI::App& app) {
    auto call = std::make_shared<CheckCall>();
    app.add_option("DIR", call->folder)->required();
    addValueOption(app, "--msg-dir", call->msgDir)->required();
    addValueOption(app, "--art-dir", call->artDir);
    app.add_flag("--json", call->json);
    addEncodingOption(app, call->encoding);
    addReadOption(app, "--fail-on", [call](const std::string& name) {
        const auto s = severityByName(name);
        if (!s)
            throw Error("takes error, warning or note, not '" + name + "'");
        call->failOn = *s;
    });
    return [call](std::ostream& out, std::ostream&) { return runCheck(*call, out); };
}

std::string helpText() {
    std::string help =
        "Usage: zantor-cli check DIR --msg-dir FILES [--art-dir ART] [--json]\n"
        "                        [--fail-on error|warning|note] [--encoding CP]\n\n"
        "Checks every item file of DIR against the text tables of FILES (pro_item.msg,\n"
        "proto.msg, stat.msg, pro_Crit.msg, pro_Misc.msg) and the art lists of ART\n"
        "(items.lst, inven.lst, critters.lst and their preview bitmaps; by default\n"
        "FILES), the items against each other, and the tables themselves. Nothing is\n"
        "written.\n\n"
        "Prints one line per finding, grouped by file, then a line with the counts:\n"
        "  rifle02.pro: error: item ID 500 is also used by rifle01.pro [duplicate-item-id]\n"
        "With --json, prints an array of objects with \"file\", \"severity\", \"rule\",\n"
        "\"control\" (the field concerned, \"\" for the whole file) and \"message\".\n\n"
        "Exit status: 1 when a finding at or above --fail-on (default error) is present or\n"
        "DIR, FILES or ART is not a folder, 2 for a call that is not understood, 0\n"
        "otherwise.\n\n" ZANTOR_ENCODING_HELP "\nRules:\n";
    for (const CheckRule& r : checkRules()) {
        std::string name(r.name);
        // Pads each rule name to 26 characters, or to its length plus one space when longer, so a
        // long name never touches its severity. For example, a 30-character name becomes 31
        // characters.
        name.resize(std::max<std::size_t>(name.size() + 1, 26), ' ');
        std::string severity(severityName(r.severity));
        // resize both pads and truncates, so the severity column is always exactly 9 characters
        // wide.
        severity.resize(9, ' ');
        help += "  " + name + severity + std::string(r.finds) + "\n";
    }
    return help;
}

const std::string& help() {
    // The text is built on the first call and kept in a function-local static. kCheckVerb's help
    // field is a view of this string, which stays alive for the whole program.
    static const std::string text = helpText();
    return text;
}

} // namespace

const Verb kCheckVerb{"check", "find broken references, duplicates and impossible values", help(),
                      declareCheck};

} // namespace zantor::cli
