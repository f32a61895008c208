// SPDX-License-Identifier: GPL-3.0-or-later
// zantor-cli: the editor's core for modders' scripts.
#include "cli/cli.h"
#include "common/commit_journal.h"
#include "common/console.h"
#include "common/error.h"
#include "common/files.h"
#include "common/system.h"
#include "settings/settings.h"
#include "texts/message_cache.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <iostream>
#include <vector>

namespace zantor::cli {

namespace {

// The array size must equal the number of verbs listed. This order is both the order of the usage
// listing and the order main searches by name.
const std::array<const Verb*, 14> kVerbs{
    &kShowVerb,     &kSetVerb,         &kNewVerb,          &kLookupVerb,     &kListVerb,
    &kSettingsVerb, &kCheckVerb,       &kExportVerb,       &kImportVerb,     &kDiffVerb,
    &kGitSetupVerb, &kGitTextconvVerb, &kGitMergeItemVerb, &kGitMergeMsgVerb};

void overview(std::ostream& out) {
    out << "Usage: zantor-cli VERB [ARGS...]\n\nVerbs:\n";
    for (const Verb* v : kVerbs)
        out << "  " << v->name << std::string(16 - std::min<std::size_t>(15, v->name.size()), ' ')
            << v->summary << "\n";
    out << "\nRun 'zantor-cli VERB --help' for the arguments of a verb, 'zantor-cli --version'\n"
           "for the version. Exit status: 0 done, 1 refused or failed, 2 a call that is not\n"
           "understood.\n";
}

// Looks at every argument, including option values: "set x.pro --name -h" prints the help instead
// of running.
bool wantsHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

// Every verb's arguments are read by the same parser: anything it does not understand
// stops the call before any work, with status 2.
int runVerb(const Verb& verb, std::vector<std::string> args) {
    const std::string name = "zantor-cli " + std::string(verb.name);
    CLI::App app{"", name};
    // Removes the parser's own help flag, so the parser does not answer --help itself; main prints
    // the verb's help before parsing.
    app.set_help_flag(); // each verb's help is its own text, printed before parsing
    // The verb binds its options to app and returns the work. The work runs only after a
    // successful parse.
    const Work work = verb.declare(app);
    std::reverse(args.begin(), args.end()); // the parser takes them last first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        std::cerr << name << ": " << e.what() << " (see --help)\n";
        return kBadCall;
    }
    try {
        // A verb is one operation: each message file is read once for it.
        zantor::MessageCache messages(zantor::MessageCache::Lifetime::OneOperation);
        const zantor::UseMessageCache useMessages(messages);
        // Every recovery that is reported while the work runs is printed on standard error with
        // the verb's name.
        zantor::reportRecoveriesTo(
            [&](const std::string& what) { std::cerr << name << ": " << what << "\n"; });
        return work(std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        return kFailed;
    }
}

// True when `path` stands in `message` as a path of its own, not as part of a word.
bool names(std::string_view message, std::string_view path) {
    // A path counts as named only when it starts the message or follows a space, quote or opening
    // parenthesis, and ends the message or is followed by one of the end characters.
    const auto bounds = [](char c) { return c == ' ' || c == '\'' || c == '"' || c == '('; };
    const auto ends = [](char c) {
        return c == ' ' || c == '\'' || c == '"' || c == ':' || c == ')' || c == '/' || c == '\\' ||
               c == ',';
    };
    // The search moves on by one character, so overlapping matches are checked too. An empty path
    // never matches. For example, "b.pro" inside "'a/b.pro'" is preceded by '/' and is rejected.
    for (std::size_t at = message.find(path); !path.empty() && at != std::string_view::npos;
         at = message.find(path, at + 1)) {
        const std::size_t end = at + path.size();
        if ((at == 0 || bounds(message[at - 1])) && (end == message.size() || ends(message[end])))
            return true;
    }
    return false;
}

} // namespace

CLI::Option* addValueOption(CLI::App& app, const std::string& name, std::string& value) {
    // An empty value, as in --dir "", is a parse error (status 2) rather than an empty path.
    return app.add_option(name, value)
        ->check(CLI::Validator(
            [](const std::string& v) {
                return v.empty() ? std::string("needs a value") : std::string();
            },
            "", "not empty"));
}

CLI::Option* addReadOption(CLI::App& app, const std::string& name,
                           std::function<void(const std::string&)> take) {
    // take runs during parsing. An Error it throws becomes a CLI11 ValidationError for this
    // option, so main reports it with status 2.
    return app.add_option_function<std::string>(
        name, [name, take = std::move(take)](const std::string& value) {
            try {
                take(value);
            } catch (const Error& e) {
                throw CLI::ValidationError(name, e.what());
            }
        });
}

// An --encoding given on the command line wins. Otherwise the code page comes from the user's
// settings.
CodePage TextEncoding::page() const {
    if (chosen)
        return *chosen;
    try {
        return readCodePage(*openUserSettingsStore());
    } catch (const std::exception&) {
        // Any failure to open or read the settings falls back to the default code page.
        return kDefaultCodePage; // a script runs without the editor's settings too
    }
}

CLI::Option* addEncodingOption(CLI::App& app, TextEncoding& encoding) {
    return addReadOption(app, "--encoding", [&encoding](const std::string& name) {
        encoding.chosen = parseCodePage(name);
    });
}

std::string aboutPath(std::string_view path, std::string_view message) {
    // A message that already names the path as a word of its own is returned unchanged. Otherwise
    // the path is prefixed. For example, path "x.pro" and message "denied" give "x.pro: denied".
    if (path.empty() || names(message, path))
        return std::string(message);
    return std::string(path) + ": " + std::string(message);
}

// Only a name too long for the system is reported here, as ENAMETOOLONG with the path. Any other
// status is left to the caller's next check.
void requireLookable(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = pathFromUtf8(path);
    if (std::filesystem::status(p, ec).type() == std::filesystem::file_type::none &&
        ec == std::errc::filename_too_long)
        about(path, [&] { throwIoError(ENAMETOOLONG, p); });
}

void requireFolderArgument(const std::string& folder) {
    requireLookable(folder);
    // Anything other than an existing folder, including a regular file, is refused with the
    // folder's name.
    if (!isFolder(folder))
        throw Error(folder + ": not a folder");
}

std::string jsonString(std::string_view text) {
    // Goes through jsonText, so bytes that are not UTF-8 are replaced rather than thrown.
    return jsonText(nlohmann::ordered_json(std::string(text)));
}

std::string jsonText(const nlohmann::ordered_json& value, int indent) {
    // Bytes that are not UTF-8 (a file name from another system) come out as U+FFFD.
    return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace zantor::cli

int main(int argc, char** argv) {
    using namespace zantor::cli;
    // Switches the standard streams to binary before any output.
    zantor::platform::useBinaryStandardStreams();
    const std::vector<std::string> args = zantor::platform::commandLineArguments(argc, argv);
    // With no arguments, the usage goes to standard error and the status is 2, the same as any
    // call that is not understood.
    if (args.empty()) {
        overview(std::cerr);
        if (zantor::platform::consoleClosesAtExit()) {
            // Double-clicked: the window would close before the usage could be read.
            std::cerr << "\nzantor-cli runs from a command prompt: open one in this folder\n"
                         "and type zantor-cli VERB. The editor's window is zantor.exe.\n\n"
                         "Press any key to close this window.\n";
            zantor::platform::waitForKeyPress();
        }
        return kBadCall;
    }
    // These spellings count as top-level help only in the first position; after a verb they ask
    // for that verb's help.
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        overview(std::cout);
        return kDone;
    }
    if (args[0] == "--version") {
        std::cout << "zantor-cli " << ZANTOR_VERSION << "\n";
        return kDone;
    }
    // A verb matches only on the exact name.
    for (const Verb* v : kVerbs) {
        if (v->name != args[0])
            continue;
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        // Help is checked before parsing, so "show --help" prints the help even without the
        // required FILE.pro.
        if (wantsHelp(rest)) {
            std::cout << v->help;
            return kDone;
        }
        return runVerb(*v, rest);
    }
    // An unknown verb gets the usage on standard error and status 2.
    std::cerr << "zantor-cli: unknown verb '" << args[0] << "'\n";
    overview(std::cerr);
    return kBadCall;
}
