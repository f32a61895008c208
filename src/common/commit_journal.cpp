// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/commit_journal.h"

#include "common/error.h"
#include "common/file_commit.h"
#include "common/files.h"
#include "common/folder_lock.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace zantor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFirstLine = "zantor commit journal 1\n";
constexpr std::string_view kLastLine = "end\n";
// Far above the journal of any folder's batch (a line per file).
constexpr SizeLimit kJournalLimit{64u << 20, "a commit journal"};

// One line an entry: the temporary's name, a tab, the target's name, in one folder, so
// that a journal can only ever move a temporary over a file beside it.
std::string journalText(const std::vector<JournalEntry>& entries) {
    std::string text(kFirstLine);
    for (const JournalEntry& e : entries)
        text += utf8Of(fs::absolute(e.temporary)) + '\t' + utf8Of(fs::absolute(e.target)) + '\n';
    text += kLastLine;
    return text;
}

// The entries of a whole journal; none when it is not whole or not ours.
std::vector<JournalEntry> parsedJournal(std::string_view text) {
    if (!text.starts_with(kFirstLine) || !text.ends_with(kLastLine))
        return {};
    text.remove_prefix(kFirstLine.size());
    text.remove_suffix(kLastLine.size());
    std::vector<JournalEntry> entries;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            return {};
        JournalEntry e{pathFromUtf8(line.substr(0, tab)), pathFromUtf8(line.substr(tab + 1))};
        if (!platform::isTemporaryName(e.temporary.filename()) ||
            e.temporary.parent_path() != e.target.parent_path())
            return {};
        entries.push_back(std::move(e));
    }
    return entries;
}

std::function<void(const std::string&)>& reporter() {
    static std::function<void(const std::string&)> report;
    return report;
}

// The entries of the folder's journal; none when it cannot be read or is not whole (so
// that a damaged journal never blocks the folder: it is removed like one cut off).
std::vector<JournalEntry> readJournal(const fs::path& folder) {
    try {
        const Bytes bytes = readFileWithin(folder / kJournalName, kJournalLimit);
        return parsedJournal(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
        return {};
    }
}

bool hasJournal(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(folder / kJournalName, ec);
}

} // namespace

void writeJournals(const std::vector<fs::path>& folders, const std::vector<JournalEntry>& entries) {
    const std::string text = journalText(entries);
    for (const fs::path& folder : folders)
        writeFileAtomic(folder / kJournalName, text.data(), text.size());
}

void removeJournals(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
        std::error_code ec;
        fs::remove(folder / kJournalName, ec);
        platform::syncFolder(folder);
    }
}

std::string finishInterruptedCommit(const fs::path& folder) {
    if (!hasJournal(folder))
        return {};
    const std::vector<JournalEntry> entries = readJournal(folder);
    std::set<fs::path> folders{folder};
    std::size_t moved = 0;
    for (const JournalEntry& e : entries) {
        folders.insert(e.target.parent_path());
        std::error_code ec;
        if (!fs::is_regular_file(fs::symlink_status(e.temporary, ec)))
            continue; // moved into place before the writer was killed
        platform::replaceWithTemporary(e.temporary, e.target);
        ++moved;
    }
    for (const fs::path& f : folders)
        platform::syncFolder(f);
    removeJournals({folders.begin(), folders.end()});
    if (entries.empty())
        return utf8Of(folder) + ": a save was cut off before it changed any file; the files "
                                "are as they were before it";
    return utf8Of(folder) + ": finished a save that was cut off: " + std::to_string(moved) +
           " of its " + std::to_string(entries.size()) + " files moved into place";
}

std::vector<std::string> recoverInterruptedCommits(const std::vector<std::string>& files,
                                                   Leftovers leftovers) {
    std::vector<std::string> done;
    std::vector<fs::path> folders;
    for (const std::string& f : files)
        if (!f.empty())
            folders.push_back(resolvePath(f).parent_path());
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const fs::path& folder : folders) {
        if (hasJournal(folder)) {
            // Every folder the commit writes is locked, as its writer had them locked.
            std::vector<std::string> written{utf8Of(folder / kJournalName)};
            for (const JournalEntry& e : readJournal(folder))
                written.push_back(utf8Of(e.target));
            const FolderLocks lock(written);
            if (std::string what = finishInterruptedCommit(folder); !what.empty()) {
                if (reporter())
                    reporter()(what);
                done.push_back(std::move(what));
            }
        }
        // After the journal: its temporaries are the commit's, not leftovers.
        if (leftovers == Leftovers::Remove)
            platform::removeStaleTemporaries(folder); // never a live writer's
    }
    return done;
}

void reportRecoveriesTo(std::function<void(const std::string&)> report) {
    reporter() = std::move(report);
}

} // namespace zantor
