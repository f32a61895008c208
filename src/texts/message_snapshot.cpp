// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/message_snapshot.h"

#include "texts/message_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace zantor {

using namespace message_bytes;

namespace {

// Ids longer than this are searched for in the bytes rather than indexed: callers
// build ids of at most a sign, ten digits and two appended ones.
constexpr std::size_t kMaxIndexedId = 32;

// How far into a file the snapshot's index reaches: its positions are 32-bit.
constexpr std::size_t kMaxIndexedBytes = 0xFFFFFFFF;

// Whether a group's content goes into the snapshot's index: numbers only, as the ids
// the callers build are, so that names and descriptions cost no entry. Other ids
// are searched for in the bytes.
bool indexedId(std::string_view content) {
    if (content.empty() || content.size() > kMaxIndexedId)
        return false;
    for (const char c : content)
        if ((c < '0' || c > '9') && c != '-' && c != '+')
            return false;
    return true;
}

std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

// The ids of a snapshot's index, by where their text lies in the file: one block of
// slots probed in turn, since a large file holds hundreds of thousands of ids and an
// allocation for each costs more than reading them.
class MessageSnapshot::Index {
public:
    /// The position stored for `id`, whose text is to be compared in `text`.
    std::optional<std::size_t> find(std::string_view text, std::string_view id) const {
        if (m_slots.empty())
            return std::nullopt;
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot& slot = m_slots[i];
            if (slot.keySize == 0)
                return std::nullopt;
            if (slot.hash == hash && text.substr(slot.keyStart, slot.keySize) == id)
                return slot.value;
        }
    }
    /// Stores `value` for the id text[keyStart, keyStart + keySize) unless it has one.
    void insert(std::string_view text, std::size_t keyStart, std::size_t keySize,
                std::size_t value) {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        const std::string_view id = text.substr(keyStart, keySize);
        const auto hash = static_cast<std::uint32_t>(std::hash<std::string_view>{}(id));
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot& slot = m_slots[i];
            if (slot.keySize == 0) {
                slot = {static_cast<std::uint32_t>(keyStart), static_cast<std::uint32_t>(value),
                        hash, static_cast<std::uint32_t>(keySize)};
                ++m_used;
                return;
            }
            if (slot.hash == hash && text.substr(slot.keyStart, slot.keySize) == id)
                return;
        }
    }

private:
    // Positions in 32 bits keep a slot small (see kMaxIndexedBytes).
    struct Slot {
        std::uint32_t keyStart = 0;
        std::uint32_t value = 0;
        std::uint32_t hash = 0;
        std::uint32_t keySize = 0; // 0 for an empty slot: ids are never empty
    };
    std::size_t mask() const { return m_slots.size() - 1; }
    void grow() {
        const std::size_t size = m_slots.empty() ? 64 : m_slots.size() * 2;
        std::vector<Slot> old;
        platform::reserveInLargePages(old, size);
        old.resize(size);
        old.swap(m_slots);
        for (const Slot& slot : old) {
            if (slot.keySize == 0)
                continue;
            std::size_t i = slot.hash & mask();
            while (m_slots[i].keySize != 0)
                i = (i + 1) & mask();
            m_slots[i] = slot;
        }
    }
    std::vector<Slot> m_slots; // a power of two of them, at most half used
    std::size_t m_used = 0;
};

MessageSnapshot::MessageSnapshot(MessageSnapshot&&) noexcept = default;
MessageSnapshot& MessageSnapshot::operator=(MessageSnapshot&&) noexcept = default;
MessageSnapshot::~MessageSnapshot() = default;

MessageSnapshot::MessageSnapshot(const std::string& path)
    : MessageSnapshot(readFileWithin(path, kTextTableLimit)) {}

MessageSnapshot::MessageSnapshot(const std::string& path, std::size_t firstPart)
    : m_part(std::max<std::size_t>(firstPart, 1)), m_firstGroupEnd(std::make_unique<Index>()) {
    // What the file is, from an opening of its own: each part read is checked against it.
    readFilePart(path, 0, nullptr, 0, m_identity);
    checkFileSize(path, m_identity.size, kTextTableLimit);
    if (m_identity.size == 0)
        return;
    const auto size = static_cast<std::size_t>(m_identity.size);
    m_room = std::make_unique_for_overwrite<unsigned char[]>(size);
    platform::preferLargePages(m_room.get(), size);
    m_read = {reinterpret_cast<const char*>(m_room.get()), 0};
    m_path = path;
    readPart();
}

MessageSnapshot MessageSnapshot::fromBytes(std::string_view fileBytes) {
    return MessageSnapshot(Bytes(fileBytes.begin(), fileBytes.end()));
}

MessageSnapshot::MessageSnapshot(Bytes bytes)
    : m_whole(std::move(bytes)), m_read(asText(m_whole)),
      m_firstGroupEnd(std::make_unique<Index>()) {}

std::string_view MessageSnapshot::text() const {
    return m_read.substr(0, m_size);
}

std::string_view MessageSnapshot::fileBytes() const {
    while (!m_path.empty())
        readPart();
    return m_read;
}

std::size_t MessageSnapshot::fileSize() const {
    return m_path.empty() ? m_read.size() : static_cast<std::size_t>(m_identity.size);
}

MessageSnapshot::More MessageSnapshot::readMore() const {
    // Nothing beyond the Ctrl-Z is read by the lookup.
    return m_size == SIZE_MAX ? readPart() : More::None;
}

MessageSnapshot::More MessageSnapshot::readPart() const {
    if (m_path.empty())
        return More::None;
    const std::size_t have = m_read.size();
    const std::size_t part = std::min(fileSize() - have, std::max(have, m_part));
    platform::FileIdentity now;
    const std::size_t got = readFilePart(m_path, have, m_room.get() + have, part, now);
    if (now != m_identity || got != part) {
        // Changed since its first part was read: the parts would not make one file.
        m_whole = readFileWithin(m_path, kTextTableLimit);
        m_read = asText(m_whole);
        m_room.reset();
        m_path.clear();
        m_size = SIZE_MAX;
        m_checked = 0;
        m_indexed = 0;
        m_firstGroupEnd = std::make_unique<Index>();
        return More::Reread;
    }
    m_read = {m_read.data(), have + part};
    if (m_read.size() == fileSize())
        m_path.clear();
    return More::Read;
}

bool MessageSnapshot::endsBefore(std::size_t reach) const {
    if (m_checked >= reach)
        return false;
    const std::string_view rest = m_read.substr(m_checked, reach - m_checked);
    const void* end = std::memchr(rest.data(), kEndOfFile, rest.size());
    if (!end) {
        m_checked = reach;
        return false;
    }
    m_size = m_checked + static_cast<std::size_t>(static_cast<const char*>(end) - rest.data());
    m_checked = SIZE_MAX; // nothing further to look for
    return true;
}

// textAfter, once no Ctrl-Z ends the text before the text group closes and the group
// is read.
std::optional<std::string> MessageSnapshot::textAfterChecked(std::size_t pos) const {
    for (;;) {
        const std::string_view all = text();
        const std::size_t open = textOpen(all, pos);
        const std::size_t close = open == std::string_view::npos ? open : all.find('}', open + 1);
        if (close == std::string_view::npos) {
            const More more = readMore();
            if (more == More::Reread)
                return std::nullopt;
            if (more == More::Read)
                continue;
        }
        if (!endsBefore(close == std::string_view::npos ? all.size() : close + 1))
            return textAfter(all, pos);
    }
}

std::string MessageSnapshot::lookup(std::string_view id) const {
    for (;;)
        if (auto text = lookupOnce(id))
            return std::move(*text);
}

std::optional<std::string> MessageSnapshot::lookupOnce(std::string_view id) const {
    // Beyond what a slot's positions reach, the bytes are searched instead.
    if (!indexedId(id) || fileSize() > kMaxIndexedBytes) {
        while (readMore() != More::None) {
        }
        endsBefore(m_read.size());
        return lookupIn(text(), id);
    }
    if (const auto at = m_firstGroupEnd->find(text(), id))
        return textAfterChecked(*at);
    // Meet the brace groups in the order the lookup meets them, up to the first that
    // holds the id; a group left open at the end is left out, as a match on it yields
    // the empty text.
    for (;;) {
        const std::string_view all = text();
        const std::size_t open =
            m_indexed >= all.size() ? std::string_view::npos : all.find('{', m_indexed);
        const std::size_t close = open == std::string_view::npos ? open : all.find('}', open + 1);
        if (close == std::string_view::npos) {
            // The group, or the next one, may lie in what is not read yet.
            if (open == std::string_view::npos)
                m_indexed = std::max(m_indexed, all.size());
            const More more = readMore();
            if (more == More::Reread)
                return std::nullopt;
            if (more == More::Read)
                continue;
        }
        if (endsBefore(close == std::string_view::npos ? all.size() : close + 1))
            continue;
        if (close == std::string_view::npos) {
            m_indexed = all.size();
            return std::string();
        }
        m_indexed = close + 1;
        const std::string_view content = all.substr(open + 1, close - open - 1);
        if (!indexedId(content))
            continue;
        // An id met before keeps its first position; `id` itself was not met before.
        m_firstGroupEnd->insert(all, open + 1, content.size(), close + 1);
        if (content == id)
            return textAfterChecked(close + 1);
    }
}

} // namespace zantor
