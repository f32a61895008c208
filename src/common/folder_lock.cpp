// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_lock.h"

#include "common/error.h"
#include "common/files.h"
#include "common/system.h"

#include <algorithm>
#include <filesystem>
#include <thread>

namespace zantor {

FolderLocks::FolderLocks(const std::vector<std::string>& files,
                         std::chrono::milliseconds patience) {
    std::vector<std::filesystem::path> folders;
    for (const std::string& f : files) {
        std::filesystem::path folder = resolvePath(f).parent_path();
        std::error_code ec;
        // weakly_canonical makes two spellings of one folder lock it only once; when it fails, the
        // resolved path is kept as it is.
        if (std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ec); !ec)
            folder = std::move(canonical);
        folders.push_back(std::move(folder));
    }
    // Sorting gives every writer the same order, so two writers never each hold one lock while
    // waiting for the other's.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());

    // One deadline for all folders: `patience` bounds the whole wait, not each folder's.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    try {
        for (const std::filesystem::path& folder : folders) {
            // The pause doubles from 5 ms up to 100 ms: 5, 10, 20, 40, 80, 100, 100, ...
            for (auto wait = std::chrono::milliseconds(5);;
                 wait = std::min(wait * 2, decltype(wait)(100))) {
                std::intptr_t handle = 0;
                const platform::LockTry got = platform::tryLockFile(folder / kLockFileName, handle);
                if (got == platform::LockTry::Locked)
                    m_held.push_back(handle);
                // Any outcome but Busy ends the wait; one that is not Locked leaves the folder
                // unlocked.
                if (got != platform::LockTry::Busy)
                    break;
                if (std::chrono::steady_clock::now() >= deadline)
                    throw Error(utf8Of(folder) + ": another Zantor is saving there; tried for " +
                                std::to_string((patience.count() + 999) / 1000) + " s");
                std::this_thread::sleep_for(wait);
            }
        }
    } catch (...) {
        // The locks already taken are released, since a throwing constructor runs no destructor.
        for (const std::intptr_t h : m_held)
            platform::unlockFile(h);
        throw;
    }
}

FolderLocks::~FolderLocks() {
    for (const std::intptr_t h : m_held)
        platform::unlockFile(h);
}

} // namespace zantor
