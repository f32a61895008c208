// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zantor {

/// The lock file a writer holds in a folder while it writes there.
inline constexpr const char* kLockFileName = ".zantor.lock";

// One writer at a time per folder: a save holds the locks of the folders it writes
// while it reads what it changes and writes it, so that two writers (two windows,
// zantor-cli beside the window) never write from copies read before the other's write.
// The system drops a lock when its process ends, so a killed writer blocks nobody.
class FolderLocks {
public:
    /// Locks the folders of `files` (each folder once, in one order for every writer, so
    /// two writers never wait on each other), waiting up to `patience` in all. A folder
    /// where no lock file can be made is written without one: its files cannot be
    /// replaced either, and that write then says why. Throws Error
    /// "FOLDER: another Zantor is saving there; tried for 10 s".
    explicit FolderLocks(const std::vector<std::string>& files,
                         std::chrono::milliseconds patience = std::chrono::seconds(10));
    ~FolderLocks();
    FolderLocks(const FolderLocks&) = delete;
    FolderLocks& operator=(const FolderLocks&) = delete;

private:
    std::vector<std::intptr_t> m_held;
};

} // namespace zantor
