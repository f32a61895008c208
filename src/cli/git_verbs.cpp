// SPDX-License-Identifier: GPL-3.0-or-later
// git-setup and the helpers it names: item files shown as text and merged field by field,
// pro_item.msg merged entry by entry, when a team keeps its items in git.
#include "cli/cli.h"
#include "common/error.h"
#include "common/files.h"
#include "common/system.h"
#include "compare/item_compare.h"
#include "compare/message_merge.h"
#include "record/item_file.h"
#include "texts/message_snapshot.h"

#include <memory>
#include <ostream>
#include <sstream>

namespace zantor::cli {

namespace {

// Appended to the path the merge stands for, to name the conflict list. finishMerge also uses it
// in the standard error message, so both always name the same file.
constexpr std::string_view kConflictsSuffix = ".conflicts.txt";

// Copies the bytes as they are, with no decoding. Because of this, withLines hands back an
// existing file byte for byte when it has nothing to add.
std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The merge's result over ours, and when it conflicts, the list of conflicts beside the
// file it stands for, written together; the conflicts also go to standard error.
int finishMerge(const MergeResult& result, const std::string& ours, const std::string& shownAs,
                std::ostream& err) {
    // The merged bytes become a string because the write parts here are given as strings.
    const std::string merged(result.merged.begin(), result.merged.end());
    // The first write is always ours. A conflicting merge appends the conflict list as a second
    // write, and both go to one commitFiles call.
    std::vector<FileWrite> writes(1);
    writes[0].path = ours;
    writes[0].parts = {merged};
    std::string report;
    // Only a merge with conflicts builds a report. A clean merge writes ours alone and creates no
    // conflicts file.
    if (!result.conflicts.empty()) {
        // For example, shownAs "items/rifle.pro" with two conflicts gives this heading, two lines
        // below it, and a second write to "items/rifle.pro.conflicts.txt".
        report = "Merge conflicts in " + shownAs + " (ours kept in each):\n";
        for (const std::string& line : result.conflicts)
            report += line + "\n";
        writes.emplace_back();
        writes.back().path = shownAs + std::string(kConflictsSuffix);
        writes.back().parts = {report};
    }
    // The merged file is written even when there are conflicts, so ours keeps every change that
    // merged cleanly.
    commitFiles(writes);
    if (result.conflicts.empty())
        return kDone;
    // The report goes to standard error only after the write, so the file it names already exists.
    err << report << "(listed in " << shownAs << kConflictsSuffix << ")\n";
    // A nonzero status is how git learns that the driver left conflicts, and git then marks the
    // file conflicted.
    return kFailed;
}

// The parser's options write into these fields during parsing, and the returned Work reads them
// afterwards. It is held through a shared_ptr so the options and the closure point at the same
// object.
struct MergeCall {
    std::string base;
    std::string ours;
    std::string theirs;
    std::string path; // the file in the work tree that the merge stands for
    // PATH is optional (git's %P). Without it, the report and the conflicts file are named after
    // OURS, the path git passed for our version.
    std::string shownAs() const { return path.empty() ? ours : path; }
};

// A merge driver's call: the three versions, read whole within the limit of their kind,
// merged by `merge`, the result written over ours.
using Merge = MergeResult (*)(const Bytes& base, const Bytes& ours, const Bytes& theirs);

// Registers three required positional arguments and an optional fourth, then returns the work that
// merges. The limit is captured by reference, so it must outlive the closure; both callers pass a
// namespace-level constant.
Work declareMerge(CLI::App& app, Merge merge, const SizeLimit& limit) {
    auto call = std::make_shared<MergeCall>();
    app.add_option("BASE", call->base)->required();
    app.add_option("OURS", call->ours)->required();
    app.add_option("THEIRS", call->theirs)->required();
    app.add_option("PATH", call->path);
    return [call, merge, &limit](std::ostream&, std::ostream& err) {
        // Each of the three reads goes through about with its own path, and each is held to the
        // same size limit.
        const auto read = [&](const std::string& path) {
            return about(path, [&] { return readFileWithin(path, limit); });
        };
        // All three versions are read before the merge. C++ leaves the order of argument
        // evaluation unspecified, so when several reads fail, which error is reported is not
        // fixed.
        const MergeResult result = merge(read(call->base), read(call->ours), read(call->theirs));
        // Git expects the result in the file it passed as %A (ours), so that file is overwritten.
        return finishMerge(result, call->ours, call->shownAs(), err);
    };
}

Work declareMergeItem(CLI::App& app) {
    // Item files are merged by mergeItems, passed directly as the function pointer.
    return declareMerge(app, mergeItems, kItemFileLimit);
}

Work declareMergeMessages(CLI::App& app) {
    // The lambda captures nothing, so it converts to the Merge function pointer.
    return declareMerge(
        app,
        [](const Bytes& base, const Bytes& ours, const Bytes& theirs) {
            const auto text = [](const Bytes& b) {
                // Views the bytes as text without copying them. The view is valid only while the
                // Bytes passed in are alive, which covers the mergeMessages call.
                return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
            };
            return mergeMessages(text(base), text(ours), text(theirs));
        },
        kTextTableLimit);
}

Work declareTextconv(CLI::App& app) {
    // Shared between the FILE option and the closure, like MergeCall.
    auto file = std::make_shared<std::string>();
    app.add_option("FILE", *file)->required();
    return [file](std::ostream& out, std::ostream&) {
        // Prints exactly what itemAsText returns and adds no line break of its own.
        out << itemAsText(about(*file, [&] { return readFileWithin(*file, kItemFileLimit); }));
        return kDone;
    };
}

// A word for the shell that git runs the helpers with.
std::string shellQuoted(std::string_view word) {
    // Wraps the word in single quotes. Each embedded quote becomes '\'' (close the quote, an
    // escaped quote, reopen), so "O'Neil" becomes 'O'\''Neil'.
    std::string out = "'";
    for (const char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The lines a file must hold, added at its end where it lacks them; the file as it was
// when it has them all.
std::string withLines(const std::string& file, std::initializer_list<std::string_view> lines) {
    // A missing file counts as empty, so every wanted line is added and the file is created.
    std::string text = fileExists(file) ? asText(readFile(file)) : std::string();
    std::vector<std::string> present;
    std::istringstream in(text);
    // A trailing carriage return is dropped before comparing, so lines in a CRLF file still match.
    // The text that is returned keeps its original endings.
    for (std::string line; std::getline(in, line);) {
        if (line.ends_with('\r'))
            line.pop_back();
        present.push_back(line);
    }
    std::string added;
    // A wanted line is added only if no existing line equals it exactly. A copy with extra spaces
    // counts as absent and is added again.
    for (const std::string_view line : lines)
        if (std::find(present.begin(), present.end(), line) == present.end())
            added += std::string(line) + "\n";
    // With nothing to add, the original text comes back unchanged.
    if (added.empty())
        return text;
    // Makes sure the added lines start on a line of their own: "a" plus the wanted line "b" gives
    // "a\nb\n". Added lines always end in "\n", even in a CRLF file.
    if (!text.empty() && !text.ends_with('\n'))
        text += "\n";
    return text + added;
}

struct SetupCall {
    // The defaults are the current folder and a zantor-cli found on the search path.
    std::string dir = ".";
    std::string program = "zantor-cli";
};

int runSetup(const SetupCall& call, std::ostream& out) {
    // The folder is checked before any git call, so a bad DIR changes nothing.
    requireFolderArgument(call.dir);
    // Git runs the drivers through the shell and fills in %O %A %B %P itself. The program is
    // quoted so a path with spaces or quotes stays one word.
    const std::string program = shellQuoted(call.program);
    const std::pair<std::string, std::string> settings[] = {
        {"diff.zantor-item.textconv", program + " git-textconv"},
        {"merge.zantor-item.name", "item files, field by field"},
        {"merge.zantor-item.driver", program + " git-merge-item %O %A %B %P"},
        {"merge.zantor-msg.name", "item texts, entry by entry"},
        {"merge.zantor-msg.driver", program + " git-merge-msg %O %A %B %P"},
    };
    // Each setting is a separate git config call. If one fails, the settings already made stay
    // set, and neither .gitattributes nor .gitignore has been written yet.
    for (const auto& [key, value] : settings)
        if (platform::runProgram({"git", "-C", call.dir, "config", "--local", key, value}) != 0)
            throw Error(call.dir + ": git could not set " + key +
                        " (is git installed, and the folder in a git repository?)");
    // Both files' new contents are built in memory first, then written together in one commitFiles
    // call.
    const std::string attributes = joinPath(call.dir, ".gitattributes");
    const std::string ignore = joinPath(call.dir, ".gitignore");
    const std::string attributesText = withLines(
        attributes,
        {"# Zantor: item files shown and merged field by field, item texts merged by entry",
         "*.[pP][rR][oO] -text diff=zantor-item merge=zantor-item",
         "[pP][rR][oO]_[iI][tT][eE][mM].[mM][sS][gG] -text merge=zantor-msg"});
    const std::string ignoreText =
        withLines(ignore, {"# The lock Zantor leaves in the folders it writes", ".zantor.lock"});
    // Both files are always written, even when withLines returned them unchanged.
    std::vector<FileWrite> writes(2);
    writes[0].path = attributes;
    writes[0].parts = {attributesText};
    writes[1].path = ignore;
    writes[1].parts = {ignoreText};
    commitFiles(writes);
    out << "git now shows item files field by field and merges them with " << call.program << " in "
        << call.dir << "\n";
    return kDone;
}

Work declareSetup(CLI::App& app) {
    auto call = std::make_shared<SetupCall>();
    app.add_option("DIR", call->dir);
    addValueOption(app, "--program", call->program);
    // The closure shares the SetupCall that the DIR and --program options fill.
    return [call](std::ostream& out, std::ostream&) { return runSetup(*call, out); };
}

} // namespace

// The verb's name, summary, help text and declare function. main looks verbs up by this name.
const Verb kGitSetupVerb{
    "git-setup", "let git show and merge item files field by field",
    "Usage: zantor-cli git-setup [DIR] [--program PATH]\n\n"
    "Sets up the git repository of DIR (the current folder when not given) for a team:\n"
    "writes .gitattributes and the repository's configuration so that git diff and git\n"
    "log -p show item files one field a line, item files merge field by field and\n"
    "pro_item.msg merges entry by entry, and adds Zantor's lock file to .gitignore.\n"
    "Lines already in those files are not added again.\n\n"
    "  --program PATH   the zantor-cli that git runs (default: zantor-cli, found on the\n"
    "                   search path)\n\n"
    "A conflict (the same field or entry changed differently on both sides) keeps ours in\n"
    "it, takes every other change, lists the conflicts on standard error and in\n"
    "FILE.conflicts.txt beside the file, and leaves the file marked as conflicted.\n",
    declareSetup};

const Verb kGitTextconvVerb{
    "git-textconv", "an item file as text, one field a line (for git diff)",
    "Usage: zantor-cli git-textconv FILE\n\n"
    "Prints the item file's fields one a line with the form's labels, then the bytes no\n"
    "field shows in hexadecimal; a file that is no item file, why and all its bytes. The\n"
    "text names no path and holds no hash: the same bytes always print the same.\n",
    declareTextconv};

// The names git-textconv, git-merge-item and git-merge-msg must match the commands runSetup writes
// into the git configuration.
const Verb kGitMergeItemVerb{
    "git-merge-item", "merge two sides' changes to an item file, field by field",
    "Usage: zantor-cli git-merge-item BASE OURS THEIRS [PATH]\n\n"
    "Merges the changes from BASE to THEIRS into OURS, field by field: a field changed on\n"
    "one side takes that side, the same change on both is no conflict. Different changes\n"
    "to one field keep ours, are listed on standard error and in PATH.conflicts.txt, and\n"
    "end with status 1. PATH is the file the merge stands for (git's %P).\n",
    declareMergeItem};

const Verb kGitMergeMsgVerb{
    "git-merge-msg", "merge two sides' changes to a message file, entry by entry",
    "Usage: zantor-cli git-merge-msg BASE OURS THEIRS [PATH]\n\n"
    "Merges the changes from BASE to THEIRS into OURS, entry by entry (an entry is known\n"
    "by its id): entries added on both sides are both kept, in id order; the file keeps\n"
    "its line endings, its encoding and its lines that are no entries. The same entry\n"
    "changed differently keeps ours, is listed on standard error and in\n"
    "PATH.conflicts.txt, and ends with status 1. Only whole entries are written.\n",
    declareMergeMessages};

} // namespace zantor::cli
