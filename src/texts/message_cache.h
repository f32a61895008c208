// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Message files read for lookups, and kept between them while they are provably the
// same. The cache belongs to whoever runs an operation: a command-line verb owns one for
// its run, the editor's windows one for their life; while it is in use (UseMessageCache)
// the lookups made on that thread share it.

#include "common/system.h"
#include "texts/message_snapshot.h"

#include <chrono>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace zantor {

// Snapshots of message files, one per file (the few most recently used), each kept
// only while the file is provably the same.
class MessageCache {
public:
    enum class Lifetime {
        /// One short operation (a command-line verb) that reads each file once: a file
        /// written a moment before it was read is not read again for the operation's
        /// later lookups and its save while one stat shows it the same.
        OneOperation,
        /// Lookups at any later time (a window): a file written a moment before it was
        /// read is read again at every use, as a write within the file system's
        /// timestamp granularity could leave its stat unchanged.
        LongLived,
    };

    /// A snapshot of a file counts as settled when the file was last written at least
    /// `settle` before it was read (two seconds when its times are in whole seconds).
    explicit MessageCache(Lifetime lifetime,
                          std::chrono::nanoseconds settle = std::chrono::milliseconds(100));
    MessageCache(const MessageCache&) = delete;
    MessageCache& operator=(const MessageCache&) = delete;

    /// The snapshot of the file as it is now: the kept one when one stat shows the
    /// same file (device, inode, size, modification and change time in nanoseconds
    /// all unchanged), else a new reading. Throws Error as MessageSnapshot's constructor.
    std::shared_ptr<const MessageSnapshot> current(const std::string& path);

private:
    struct Kept {
        std::string path;
        platform::FileIdentity identity;
        std::shared_ptr<const MessageSnapshot> snapshot;
    };
    Lifetime m_lifetime;
    std::chrono::nanoseconds m_settle;
    std::mutex m_mutex;
    std::list<Kept> m_kept; // the most recently used first
};

/// While one lives, currentMessages and lookupMessage on this thread answer from
/// `cache`; the cache in use before is used again after it.
class UseMessageCache {
public:
    explicit UseMessageCache(MessageCache& cache);
    ~UseMessageCache();
    UseMessageCache(const UseMessageCache&) = delete;
    UseMessageCache& operator=(const UseMessageCache&) = delete;

private:
    MessageCache* m_before;
};

/// The snapshot of the message file as it is now, from the cache in use, or a new
/// reading when none is. Throws Error as MessageSnapshot's constructor.
std::shared_ptr<const MessageSnapshot> currentMessages(const std::string& path);

/// lookupMessageIn on the message file as it is now (see currentMessages). Throws Error
/// with the run-time I/O message ("File not found", "Invalid filename" for a missing
/// folder, ...); no file stays open.
std::string lookupMessage(const std::string& path, std::string_view id);

} // namespace zantor
