// SPDX-License-Identifier: GPL-3.0-or-later
// list: the entries the item browser shows for a folder, from the same scan.
#include "cli/cli.h"
#include "common/ascii.h"
#include "common/error.h"
#include "record/item_record.h"
#include "session/edit_session.h"
#include "texts/message_cache.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

namespace {

// The scan request, the message-file paths and the code page choice, all filled by the parser.
struct ListCall {
    ScanRequest request;
    DerivedPaths paths;
    TextEncoding encoding;
};

int runList(const ListCall& call, std::ostream& out, std::ostream& err) {
    const ScanRequest& request = call.request;
    requireFolderArgument(request.folder);
    // The message file is read before the scan, and the value is thrown away. A bad file therefore
    // fails here, with its own path attached, before any entry is printed.
    if (request.withNames) // read here, so that an error in it names it
        about(call.paths.proItemMsg, [&] { currentMessages(call.paths.proItemMsg); });
    EditSession session;
    DerivedPaths paths = call.paths;
    // The paths are copied so the code page can be set from --encoding or the settings without
    // changing call.
    paths.codePage = call.encoding.page();
    session.setPaths(paths);
    const ScanResult result = session.scan(request);
    // The entries found are printed even when the scan stopped on an error, so the output is the
    // partial list.
    for (const auto& e : result.entries)
        out << escapedControls(e.text) << "\n";
    // The error is reported after the partial list, and the status is 1.
    if (!result.error.empty()) {
        err << "zantor-cli list: " << aboutPath(request.folder, result.error) << "\n";
        return kFailed;
    }
    return kDone;
}

Work declareList(CLI::App& app) {
    auto call = std::make_shared<ListCall>();
    // Every item type is listed unless --types narrows the list.
    call->request.types.fill(true);
    app.add_option("DIR", call->request.folder)->required();
    CLI::Option* msg = addReadOption(app, "--msg", [call](const std::string& file) {
        call->request.withNames = true;
        call->paths.proItemMsg = file;
    });
    // --encoding is only accepted together with --msg.
    addEncodingOption(app, call->encoding)->needs(msg);
    addReadOption(app, "--types",
                  [call](const std::string& list) { call->request.types = typesFromList(list); });
    return [call](std::ostream& out, std::ostream& err) { return runList(*call, out, err); };
}

} // namespace

const Verb kListVerb{
    "list", "list a folder's item files as the item browser does",
    "Usage: zantor-cli list DIR [--msg FILE [--encoding CP]]\n"
    "                           [--types weapon,armor,ammo,drug,container,key,misc]\n\n"
    "Prints the entries the item browser lists for DIR, in the list's order, one per\n"
    "line. With --msg each entry is the item's name from FILE (usually pro_item.msg),\n"
    "\" - \" and the file name; without it the file name alone. --types lists only the\n"
    "named item types (all seven by default). A file that cannot be read stops the\n"
    "listing: the entries before it are printed and the exit status is 1. A DIR that\n"
    "is not a folder is an error.\n" ZANTOR_ENCODING_HELP,
    declareList};

} // namespace zantor::cli
