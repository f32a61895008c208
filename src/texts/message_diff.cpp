// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/message_diff.h"

#include "texts/message_bytes.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zantor {

using namespace message_bytes;

namespace {

// The contents of the brace groups that open in bytes[from, to), as the lookup meets
// them, with the group `from` lies in (when it does) and the one open at `to`, each
// as far as it goes.
void groupsWithin(std::string_view bytes, std::size_t from, std::size_t to,
                  std::unordered_set<std::string_view>& out) {
    std::size_t i = from;
    if (!opensGroup(bytes, from)) {
        const std::size_t lastClose =
            from == 0 ? std::string_view::npos : bytes.rfind('}', from - 1);
        i = bytes.find('{', lastClose == std::string_view::npos ? 0 : lastClose + 1);
    }
    while (i < bytes.size()) {
        const std::size_t open = bytes.find('{', i);
        if (open == std::string_view::npos || open >= to)
            return;
        const std::size_t close = bytes.find('}', open + 1);
        out.insert(
            bytes.substr(open + 1, close == std::string_view::npos ? close : close - open - 1));
        if (close == std::string_view::npos)
            return;
        i = close + 1;
    }
}

std::size_t lineStart(std::string_view bytes, std::size_t at) {
    const std::size_t lastBreak =
        at == 0 ? std::string_view::npos : bytes.find_last_of("\r\n", at - 1);
    return lastBreak == std::string_view::npos ? 0 : lastBreak + 1;
}

// Whether the id group the lookup finds first at `at` is an entry: it starts a line
// and its text closes on that line.
bool isEntry(std::string_view bytes, std::size_t at) {
    if (at == std::string_view::npos || lineStart(bytes, at) != at)
        return false;
    const std::size_t end = entryEndIn(bytes, at);
    return end != std::string_view::npos && end <= bytes.find_first_of("\r\n", at);
}

using FirstGroups = std::unordered_map<std::string_view, std::size_t>;

// Where the lookup finds each of `ids` first (npos for none), in one pass over the
// groups, so that the work stays linear however many ids there are.
FirstGroups firstGroups(std::string_view bytes, const std::unordered_set<std::string_view>& ids) {
    FirstGroups first;
    for (const std::string_view id : ids)
        first.emplace(id, std::string_view::npos);
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t open = bytes.find('{', i);
        const std::size_t close = open == std::string_view::npos ? open : bytes.find('}', open + 1);
        if (close == std::string_view::npos)
            break;
        const auto it = first.find(bytes.substr(open + 1, close - open - 1));
        if (it != first.end() && it->second == std::string_view::npos)
            it->second = open;
        i = close + 1;
    }
    return first;
}

// Where the lookup finds each of `ids` first in the file before a change and in the
// file after it, which share their bytes before `same` and from `beforeEnd` (before)
// and `afterEnd` (after) on, where both meet the bytes in the same state. A few ids
// are searched for once in what the two share and apart only where they differ.
std::pair<FirstGroups, FirstGroups>
firstGroupsOfBoth(std::string_view before, std::string_view after, std::size_t same,
                  std::size_t beforeEnd, std::size_t afterEnd,
                  const std::unordered_set<std::string_view>& ids) {
    constexpr std::size_t kSearchedIds = 16;
    if (ids.size() > kSearchedIds)
        return {firstGroups(before, ids), firstGroups(after, ids)};
    constexpr auto npos = std::string_view::npos;
    std::vector<std::string_view> searched;
    std::vector<std::string> patterns;
    FirstGroups old;
    FirstGroups now;
    for (const std::string_view id : ids) {
        if (auto pattern = groupPattern(id)) {
            searched.push_back(id);
            patterns.push_back(std::move(*pattern));
        } else {
            old.emplace(id, npos);
            now.emplace(id, npos);
        }
    }
    // A match that ends before `same` is the first one of both files.
    std::vector<std::size_t> inStart(patterns.size(), npos);
    detail::firstGroupsBetween(before, patterns, 0, same, inStart);
    std::vector<std::size_t> oldAt(patterns.size(), npos);
    std::vector<std::size_t> newAt(patterns.size(), npos);
    std::vector<std::size_t> inEnd(patterns.size(), 0); // npos: to be searched for
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        const std::size_t m = patterns[i].size();
        const std::size_t shared = same >= m ? same - m + 1 : 0;
        if (inStart[i] < shared) {
            oldAt[i] = newAt[i] = inStart[i];
            continue;
        }
        oldAt[i] = firstGroupBetween(before, patterns[i], shared, beforeEnd);
        newAt[i] = firstGroupBetween(after, patterns[i], shared, afterEnd);
        if (oldAt[i] == npos || newAt[i] == npos)
            inEnd[i] = npos;
    }
    // Searched for only where needed: the others hold a position already.
    detail::firstGroupsBetween(before, patterns, beforeEnd, before.size(), inEnd);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if ((oldAt[i] == npos || newAt[i] == npos) && inEnd[i] != npos) {
            if (oldAt[i] == npos)
                oldAt[i] = inEnd[i];
            if (newAt[i] == npos)
                newAt[i] = inEnd[i] - beforeEnd + afterEnd;
        }
        old.emplace(searched[i], oldAt[i]);
        now.emplace(searched[i], newAt[i]);
    }
    return {std::move(old), std::move(now)};
}

// How many bytes the two share at their start, up to `limit`, when their first
// `known` bytes are equal: whole blocks with memcmp first, as a byte loop over a large
// file costs more than its reading.
std::size_t commonPrefix(std::string_view a, std::string_view b, std::size_t limit,
                         std::size_t known) {
    constexpr std::size_t kBlock = 4096;
    std::size_t i = std::min(known, limit);
    while (i + kBlock <= limit && std::memcmp(a.data() + i, b.data() + i, kBlock) == 0)
        i += kBlock;
    while (i < limit && a[i] == b[i])
        ++i;
    return i;
}

// How many bytes the two share at their end, up to `limit`, when their last `known`
// bytes are equal.
std::size_t commonSuffix(std::string_view a, std::string_view b, std::size_t limit,
                         std::size_t known) {
    constexpr std::size_t kBlock = 4096;
    std::size_t n = std::min(known, limit);
    while (n + kBlock <= limit && std::memcmp(a.data() + a.size() - n - kBlock,
                                              b.data() + b.size() - n - kBlock, kBlock) == 0)
        n += kBlock;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

std::string textOfGroup(std::string_view bytes, std::size_t at, std::string_view id) {
    return at == std::string_view::npos ? std::string() : textAfter(bytes, at + id.size() + 2);
}

} // namespace

std::optional<ChangedEntry> changedEntry(const MessageText& oldText, const MessageText& newText,
                                         const std::function<bool(std::string_view)>& ignored,
                                         SharedEnds shared) {
    const std::string_view before = oldText.bytes();
    const std::string_view after = newText.bytes();
    const std::size_t shorter = std::min(before.size(), after.size());
    const std::size_t same = commonPrefix(before, after, shorter, shared.start);
    if (same == before.size() && same == after.size())
        return std::nullopt;
    // The files' shared end is the texts' too when both end as far before it, at the
    // same Ctrl-Z or at the end of both files.
    const std::size_t oldCut = oldText.fileBytes().size() - before.size();
    const std::size_t newCut = newText.fileBytes().size() - after.size();
    const std::size_t knownEnd = oldCut == newCut && oldCut <= shared.end ? shared.end - oldCut : 0;
    const std::size_t tail = commonSuffix(before, after, shorter - same, knownEnd);
    const std::size_t from = lineStart(before, same); // the same in both
    const std::size_t beforeEnd = before.size() - tail;
    const std::size_t afterEnd = after.size() - tail;

    // Bytes after the change are met in the same way only when both files leave it in
    // the same state, inside or outside a group.
    if (opensGroup(before, beforeEnd) != opensGroup(after, afterEnd)) {
        if (const std::size_t brace = before.find_first_of("{}", beforeEnd);
            brace != std::string_view::npos)
            return ChangedEntry{brace, true};
    }

    // An id can read differently only where its first group or its text lies in the
    // change. Entries close their text on their own line, so besides the groups of the
    // change only the entry that starts its first line can be touched.
    std::unordered_set<std::string_view> ids;
    groupsWithin(before, same, beforeEnd, ids);
    groupsWithin(after, same, afterEnd, ids);
    if (from < same && before[from] == '{') {
        const std::size_t close = before.find('}', from + 1);
        if (close != std::string_view::npos)
            ids.insert(before.substr(from + 1, close - from - 1));
    }
    std::erase_if(ids, ignored);
    const auto [old, now] = firstGroupsOfBoth(before, after, same, beforeEnd, afterEnd, ids);
    for (const std::string_view id : ids) {
        const std::size_t oldAt = old.at(id);
        const std::size_t newAt = now.at(id);
        const bool oldEntry = isEntry(before, oldAt);
        if (!oldEntry && !isEntry(after, newAt))
            continue;
        if (textOfGroup(before, oldAt, id) != textOfGroup(after, newAt, id))
            return oldEntry ? ChangedEntry{oldAt, true} : ChangedEntry{newAt, false};
    }
    return std::nullopt;
}

} // namespace zantor
