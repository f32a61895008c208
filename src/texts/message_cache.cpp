// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/message_cache.h"

#include "common/files.h"
#include "texts/message_lookup.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace zantor {

namespace {

// The first part of a settled message file that a snapshot reads: the ids that the
// items of a folder use are mostly near the start of their table.
constexpr std::size_t kFirstPart = std::size_t{1} << 20;

// How many message files keep a snapshot at once (the editor reads five).
constexpr std::size_t kKeptSnapshots = 8;

// File times come from a clock that ticks every few milliseconds; times in whole
// seconds tell of a file system that keeps no finer ones (some keep two).
constexpr auto kSettledInWholeSeconds = std::chrono::seconds(2);

// One query of the system when the path exists as written, the common case.
std::optional<platform::FileIdentity> identityOf(const std::string& path) {
    if (auto id = platform::fileIdentity(pathFromUtf8(path)))
        return id;
    return platform::fileIdentity(resolvePath(path));
}

// The cache that this thread's lookups use, if any (see UseMessageCache).
thread_local MessageCache* t_inUse = nullptr;

} // namespace

MessageCache::MessageCache(Lifetime lifetime, std::chrono::nanoseconds settle)
    : m_lifetime(lifetime), m_settle(settle) {}

std::shared_ptr<const MessageSnapshot> MessageCache::current(const std::string& path) {
    const std::lock_guard lock(m_mutex);
    const auto it =
        std::find_if(m_kept.begin(), m_kept.end(), [&](const Kept& k) { return k.path == path; });
    const std::optional<platform::FileIdentity> identity = identityOf(path);
    if (it != m_kept.end()) {
        if (identity && *identity == it->identity) {
            m_kept.splice(m_kept.begin(), m_kept, it);
            return it->snapshot;
        }
        m_kept.erase(it);
    }
    // The identity is taken before the bytes are read: a write during the reading
    // makes it differ at the next call.
    const std::int64_t readAt = platform::fileClockNowNs();
    bool settled = false;
    if (identity) {
        constexpr std::int64_t kSecond = 1'000'000'000;
        const bool wholeSeconds =
            identity->modifiedNs % kSecond == 0 && identity->changedNs % kSecond == 0;
        const std::int64_t settle =
            std::max<std::chrono::nanoseconds>(m_settle, wholeSeconds ? kSettledInWholeSeconds
                                                                      : std::chrono::nanoseconds(0))
                .count();
        settled = identity->modifiedNs < readAt - settle && identity->changedNs < readAt - settle;
    }
    // A settled file is read in parts as lookups need them, each part after a check that
    // the file is the same. One written just now may change again within a tick of its
    // clock, which that check would not see, so it is read whole at once.
    auto snapshot = settled ? std::make_shared<const MessageSnapshot>(path, kFirstPart)
                            : std::make_shared<const MessageSnapshot>(path);
    if (!identity)
        return snapshot;
    if (settled || m_lifetime == Lifetime::OneOperation) {
        m_kept.push_front({path, *identity, snapshot});
        if (m_kept.size() > kKeptSnapshots)
            m_kept.pop_back();
    }
    return snapshot;
}

UseMessageCache::UseMessageCache(MessageCache& cache) : m_before(t_inUse) {
    t_inUse = &cache;
}

UseMessageCache::~UseMessageCache() {
    t_inUse = m_before;
}

std::shared_ptr<const MessageSnapshot> currentMessages(const std::string& path) {
    if (t_inUse)
        return t_inUse->current(path);
    // Nothing kept: the reading is this call's alone.
    return MessageCache(MessageCache::Lifetime::LongLived).current(path);
}

std::string lookupMessage(const std::string& path, std::string_view id) {
    return currentMessages(path)->lookup(id);
}

} // namespace zantor
