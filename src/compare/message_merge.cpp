// SPDX-License-Identifier: GPL-3.0-or-later
#include "compare/message_merge.h"

#include "texts/message_lookup.h"

#include <algorithm>
#include <charconv>
#include <memory_resource>
#include <optional>
#include <unordered_map>

namespace zantor {

namespace {

// A line of a message file, or the lines of an entry whose text runs over several.
struct Unit {
    std::size_t begin = 0;
    std::size_t end = 0; // after its line break
    bool entry = false;  // the first entry of its id
    bool tail = false;   // what follows a Ctrl-Z
    std::size_t entryBegin = 0;
    std::size_t entryEnd = 0; // after the "}" that closes its text
    std::string_view id = {};
};

// A message file cut into lines and entries as the lookup reads them; what follows a
// Ctrl-Z is one last unit that is no entry.
struct Parsed {
    explicit Parsed(std::string_view fileBytes);
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;

    std::string_view bytes;
    std::vector<Unit> units;
    // The index's nodes side by side in blocks of their own, freed at once: a table of a
    // hundred thousand items holds twice as many entries.
    std::pmr::monotonic_buffer_resource nodes;
    std::pmr::unordered_map<std::string_view, std::size_t> byId{&nodes};
    // Where the last entry was found: the versions of one file mostly hold their entries in
    // the same order, so the next one is looked for just after it before the index is asked.
    mutable std::size_t cursor = 0;

    std::string_view entryOf(const Unit& u) const {
        return bytes.substr(u.entryBegin, u.entryEnd - u.entryBegin);
    }
    const Unit* find(std::string_view id) const {
        for (std::size_t i = cursor; i < units.size() && i < cursor + 4; ++i) {
            if (units[i].entry && units[i].id == id) {
                cursor = i + 1;
                return &units[i];
            }
        }
        const auto at = byId.find(id);
        if (at == byId.end())
            return nullptr;
        cursor = at->second + 1;
        return &units[at->second];
    }
    std::optional<std::string_view> entry(std::string_view id) const {
        const Unit* u = find(id);
        return u ? std::optional(entryOf(*u)) : std::nullopt;
    }
};

std::size_t afterLine(std::string_view bytes, std::size_t from) {
    const std::size_t newline = bytes.find('\n', from);
    return newline == std::string_view::npos ? bytes.size() : newline + 1;
}

Parsed::Parsed(std::string_view fileBytes) : bytes(fileBytes) {
    Parsed& p = *this;
    p.units.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 2);
    p.byId.reserve(p.units.capacity());
    const MessageText text(bytes);
    const std::size_t textEnd = text.bytes().size();
    for (std::size_t at = 0; at < textEnd;) {
        Unit u{.begin = at, .end = std::min(afterLine(bytes, at), textEnd)};
        const std::size_t first = bytes.find_first_not_of(" \t", at);
        if (first < u.end && bytes[first] == '{') {
            const std::size_t close = bytes.find('}', first);
            const std::size_t end = messageEntryEnd(text, first);
            if (close < textEnd && end != std::string_view::npos) {
                u.entryBegin = first;
                u.entryEnd = end;
                u.end = std::min(afterLine(bytes, end), textEnd);
                u.id = bytes.substr(first + 1, close - first - 1);
                u.entry = p.byId.try_emplace(u.id, p.units.size()).second;
            }
        }
        p.units.push_back(u);
        at = u.end;
    }
    if (textEnd < bytes.size())
        p.units.push_back({.begin = textEnd, .end = bytes.size(), .tail = true});
}

// An id's place in the order of ids: numbers by their value, before any id that is no
// number; worked out once per id, not at every comparison of a sort.
struct IdKey {
    std::optional<long long> number;
    std::string_view id;

    explicit IdKey(std::string_view text) : id(text) {
        long long n = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size())
            number = n;
    }
    bool operator<(const IdKey& other) const {
        if (number && other.number)
            return *number != *other.number ? *number < *other.number : id < other.id;
        if (number || other.number)
            return number.has_value();
        return id < other.id;
    }
};

std::string_view lineEndOf(std::string_view bytes) {
    const std::size_t newline = bytes.find('\n');
    return newline != std::string_view::npos && newline > 0 && bytes[newline - 1] == '\r' ? "\r\n"
                                                                                          : "\n";
}

// A unit's bytes without its line break.
std::string_view withoutLineEnd(std::string_view unit) {
    if (unit.ends_with('\n'))
        unit.remove_suffix(1);
    if (unit.ends_with('\r'))
        unit.remove_suffix(1);
    return unit;
}

} // namespace

MergeResult mergeMessages(std::string_view base, std::string_view ours, std::string_view theirs) {
    const auto bytesOf = [](std::string_view s) { return Bytes(s.begin(), s.end()); };
    if (ours == theirs || theirs == base)
        return {bytesOf(ours), {}};
    if (ours == base)
        return {bytesOf(theirs), {}};
    const Parsed o(base);
    const Parsed a(ours);
    const Parsed b(theirs);
    MergeResult result;
    const auto conflict = [&](std::string_view id, std::string_view what) {
        result.conflicts.push_back("Entry {" + std::string(id) + "}: " + std::string(what) +
                                   ": ours kept");
    };

    // What becomes of each of our entries: kept, replaced by theirs, or removed.
    enum class Fate { Keep, Theirs, Drop };
    std::vector<Fate> fates(a.units.size(), Fate::Keep);
    for (std::size_t i = 0; i < a.units.size(); ++i) {
        const Unit& u = a.units[i];
        if (!u.entry)
            continue;
        const std::string_view mine = a.entryOf(u);
        const auto was = o.entry(u.id);
        const auto their = b.entry(u.id);
        if (!was) {
            if (their && *their != mine)
                conflict(u.id, "added differently on both sides");
        } else if (!their) {
            if (mine == *was)
                fates[i] = Fate::Drop;
            else
                conflict(u.id, "removed on one side, changed on the other");
        } else if (*their != *was && *their != mine) {
            if (mine == *was)
                fates[i] = Fate::Theirs;
            else
                conflict(u.id, "changed differently on both sides");
        }
    }

    // Their new entries, each placed after our entry of the next lower id.
    std::vector<std::pair<IdKey, const Unit*>> added;
    for (const Unit& u : b.units) {
        if (!u.entry || a.find(u.id))
            continue;
        if (const auto was = o.entry(u.id)) {
            if (*was != b.entryOf(u))
                conflict(u.id, "removed on one side, changed on the other");
            continue;
        }
        added.emplace_back(IdKey(u.id), &u);
    }
    const auto byKey = [](const auto& x, const auto& y) { return x.first < y.first; };
    std::sort(added.begin(), added.end(), byKey);
    std::vector<std::pair<IdKey, std::size_t>> anchors; // our ids and their units
    for (std::size_t i = 0; i < a.units.size(); ++i)
        if (a.units[i].entry)
            anchors.emplace_back(IdKey(a.units[i].id), i);
    if (!std::is_sorted(anchors.begin(), anchors.end(), byKey))
        std::sort(anchors.begin(), anchors.end(), byKey);
    // after[i]: the added entries that follow our unit i; a.units.size(): before our first entry.
    std::unordered_map<std::size_t, std::vector<const Unit*>> after;
    std::size_t firstEntry = a.units.size();
    for (std::size_t i = 0; i < a.units.size() && firstEntry == a.units.size(); ++i)
        if (a.units[i].entry)
            firstEntry = i;
    for (const auto& [key, u] : added) {
        const auto next =
            std::lower_bound(anchors.begin(), anchors.end(), key,
                             [](const auto& anchor, const IdKey& k) { return anchor.first < k; });
        after[next == anchors.begin() ? a.units.size() : std::prev(next)->second].push_back(u);
    }

    const std::string_view lineEnd = lineEndOf(ours);
    std::string out;
    out.reserve(ours.size() + theirs.size() / 8);
    const auto addEntries = [&](std::size_t key) {
        const auto found = after.find(key);
        if (found == after.end())
            return;
        for (const Unit* u : found->second) {
            if (!out.empty() && !out.ends_with('\n'))
                out += lineEnd;
            out += withoutLineEnd(theirs.substr(u->begin, u->end - u->begin));
            out += lineEnd;
        }
    };
    // A file of no entries takes the new ones where its text ends, before any Ctrl-Z.
    const bool hasTail = !a.units.empty() && a.units.back().tail;
    for (std::size_t i = 0; i < a.units.size(); ++i) {
        const Unit& u = a.units[i];
        if (i == firstEntry || (firstEntry == a.units.size() && u.tail))
            addEntries(a.units.size());
        switch (fates[i]) {
        case Fate::Keep:
            out += ours.substr(u.begin, u.end - u.begin);
            break;
        case Fate::Theirs:
            out += ours.substr(u.begin, u.entryBegin - u.begin);
            out += b.entry(u.id).value();
            out += ours.substr(u.entryEnd, u.end - u.entryEnd);
            break;
        case Fate::Drop:
            break;
        }
        addEntries(i);
    }
    if (firstEntry == a.units.size() && !hasTail)
        addEntries(a.units.size());
    result.merged.assign(out.begin(), out.end());
    return result;
}

} // namespace zantor
