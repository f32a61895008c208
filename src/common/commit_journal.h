// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A commit of several files renames them one by one; a writer killed between two renames
// would leave some files new and others old. So before its first rename it records its
// temporaries and their targets in a journal in each folder it writes, and removes the
// journals after its last. Whoever comes next to such a folder finishes the renames.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zantor {

inline constexpr const char* kJournalName = ".zantor.journal";

struct JournalEntry {
    std::filesystem::path temporary; // complete on disk before the journal was written
    std::filesystem::path target;
};

/// Records the entries in a journal in each of the folders (written whole, flushed).
void writeJournals(const std::vector<std::filesystem::path>& folders,
                   const std::vector<JournalEntry>& entries);
/// Removes the journals once every rename is done.
void removeJournals(const std::vector<std::filesystem::path>& folders);

/// Finishes the commit whose journal a killed writer left in `folder`: moves each of its
/// temporaries that is still there over its target and removes its journals. A journal
/// that is not whole was written before the first rename, so it is only removed (the
/// temporaries then go as stale). The caller holds the folder's lock. Returns what was
/// done, "" when there was no journal.
std::string finishInterruptedCommit(const std::filesystem::path& folder);

// What else recoverInterruptedCommits clears away.
enum class Leftovers {
    Keep,   // only journals: opening one item costs no look at the whole folder
    Remove, // the temporaries of killed writers too (a folder scan reads the folder anyway)
};

/// Takes the lock of each folder of `files` that holds a journal and finishes its commit;
/// a folder without a journal is not touched, but for its killed writers' temporaries
/// when told to remove them. Tells the reporter what was done (one text a folder) and
/// returns it.
std::vector<std::string> recoverInterruptedCommits(const std::vector<std::string>& files,
                                                   Leftovers leftovers = Leftovers::Keep);

/// Where the front end shows what recoverInterruptedCommits did (set once at start-up;
/// by default it is not shown).
void reportRecoveriesTo(std::function<void(const std::string&)> reporter);

} // namespace zantor
