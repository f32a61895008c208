// SPDX-License-Identifier: GPL-3.0-or-later
// lookup: one message file entry, as every name in the editor is found.
#include "cli/cli.h"
#include "texts/message_cache.h"

#include <memory>
#include <ostream>

namespace zantor::cli {

namespace {

Work declareLookup(CLI::App& app) {
    // Shared between the options and the closure, so the parsed values are what the work reads.
    auto file = std::make_shared<std::string>();
    auto id = std::make_shared<std::string>();
    app.add_option("FILE.msg", *file)->required();
    app.add_option("ID", *id)->required();
    return [file, id](std::ostream& out, std::ostream&) {
        // Prints the text lookupMessage returns as it is, then one line feed. Errors reading the
        // file go through about with the file's path.
        out << about(*file, [&] { return lookupMessage(*file, *id); }) << '\n';
        return kDone;
    };
}

} // namespace

const Verb kLookupVerb{
    "lookup", "print the text of a message file entry as the editor finds it",
    "Usage: zantor-cli lookup FILE.msg ID\n\n"
    "Prints the text of the first entry whose id is ID, as its bytes stand in the file\n"
    "(line breaks of a text over several lines included), then one line feed; an id\n"
    "without an entry prints the empty line. ID is compared byte for byte: \"0100\" is\n"
    "not \"100\". A file that cannot be read is an error.\n",
    declareLookup};

} // namespace zantor::cli
