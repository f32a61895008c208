// SPDX-License-Identifier: GPL-3.0-or-later
#include "texts/references.h"

#include "common/numbers.h"
#include "record/fields.h"
#include "texts/message_cache.h"

#include <cstdint>

namespace zantor {

namespace {

// Turns reference numbers into shown names by building message ids from field text. Each id rule
// is written once as a template over a lookup callable, and the public overloads only wrap a path
// or a MessageSnapshot in a lambda and pass it in. The list functions fill fixed-length vectors by
// id range, and the step functions move number fields by one.
constexpr int kCritProjectiles = 1;
constexpr int kMiscProjectiles = 5;

// One reservation for both parts, so the append never reallocates.
std::string joined(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    return s.append(a).append(b);
}

// Each name's id rule, once, for a file read anew and for a snapshot alike.
template <class Lookup> std::string materialNameBy(const Lookup& lookup, std::string_view text) {
    std::string name = lookup(joined("10", text));
    // A negative text such as "-3" first asks for "10-3", and falls back to entry "10" only when
    // that is empty.
    if (name.empty() && text.starts_with('-'))
        name = lookup("10");
    return name;
}

template <class Lookup> std::string damageTypeNameBy(const Lookup& lookup, std::string_view text) {
    return lookup(joined("25", text));
}

template <class Lookup> std::string ammoTypeNameBy(const Lookup& lookup, std::string_view text) {
    // The text "5" gives "305" and "12" gives "312", so one- and two-character texts both land in
    // the 300s.
    return lookup(joined(text.size() == 1 ? "30" : "3", text));
}

template <class Lookup> std::string defaultAmmoNameBy(const Lookup& lookup, std::string_view text) {
    return lookup(joined(text, "00"));
}

template <class Crit, class Misc>
std::string projectileNameBy(const Crit& crit, const Misc& misc, int fireFilePosition,
                             std::string_view text) {
    if (fireFilePosition == kCritProjectiles)
        return crit(joined(text, "00"));
    if (fireFilePosition == kMiscProjectiles)
        return misc(joined(text, "00"));
    // Any position other than 1 or 5 returns here without calling either lookup, so no file is
    // read.
    return {};
}

auto fileLookup(const std::string& path) {
    // The lambda holds `path` by reference, so it must not outlive the caller's string; each call
    // reads through lookupMessage.
    return [&path](const std::string& id) { return lookupMessage(path, id); };
}

auto snapshotLookup(const MessageSnapshot& file) {
    // It holds the snapshot by reference, so every id is answered from that one snapshot and its
    // index.
    return [&file](const std::string& id) { return file.lookup(id); };
}

} // namespace

std::string materialName(const std::string& protoMsg, std::string_view text) {
    return materialNameBy(fileLookup(protoMsg), text);
}

std::string damageTypeName(const std::string& protoMsg, std::string_view text) {
    return damageTypeNameBy(fileLookup(protoMsg), text);
}

std::string ammoTypeName(const std::string& protoMsg, std::string_view text) {
    return ammoTypeNameBy(fileLookup(protoMsg), text);
}

std::string defaultAmmoName(const std::string& proItemMsg, std::string_view text) {
    return defaultAmmoNameBy(fileLookup(proItemMsg), text);
}

std::string projectileName(const std::string& critMsg, const std::string& miscMsg,
                           int fireFilePosition, std::string_view text) {
    return projectileNameBy(fileLookup(critMsg), fileLookup(miscMsg), fireFilePosition, text);
}

std::string materialName(const MessageSnapshot& proto, std::string_view text) {
    return materialNameBy(snapshotLookup(proto), text);
}

std::string damageTypeName(const MessageSnapshot& proto, std::string_view text) {
    return damageTypeNameBy(snapshotLookup(proto), text);
}

std::string ammoTypeName(const MessageSnapshot& proto, std::string_view text) {
    return ammoTypeNameBy(snapshotLookup(proto), text);
}

std::string defaultAmmoName(const MessageSnapshot& proItem, std::string_view text) {
    return defaultAmmoNameBy(snapshotLookup(proItem), text);
}

std::string projectileName(const MessageSnapshot& crit, const MessageSnapshot& misc,
                           int fireFilePosition, std::string_view text) {
    return projectileNameBy(snapshotLookup(crit), snapshotLookup(misc), fireFilePosition, text);
}

std::vector<std::string> messageEntries(const std::string& path, int firstId, int lastId) {
    std::vector<std::string> entries;
    // An empty range returns before the file is opened.
    if (firstId > lastId)
        return entries;
    const auto file = currentMessages(path);
    // The count is computed in 64 bits, so `lastId - firstId + 1` cannot overflow int.
    entries.reserve(static_cast<std::size_t>(std::int64_t{lastId} - firstId + 1));
    // A 64-bit counter lets `lastId == INT_MAX` end the loop instead of overflowing `++id`.
    for (std::int64_t id = firstId; id <= lastId; ++id)
        entries.push_back(file->lookup(std::to_string(id)));
    return entries;
}

std::vector<std::string> calibreEntries(const std::string& protoMsg) {
    return messageEntries(protoMsg, kCalibreFirstId, kCalibreLastId);
}

std::vector<std::string> statEntries(const std::string& statMsg, bool withMinEntry) {
    // "None" takes position 0, so stat id 100 sits at index 1.
    std::vector<std::string> entries{std::string(kStatNone)};
    for (std::string& text : messageEntries(statMsg, kStatFirstId, kStatLastId))
        entries.push_back(std::move(text));
    if (withMinEntry)
        entries.emplace_back(kStatMinOfStat2);
    return entries;
}

std::string stepNumber(std::string_view text, bool up) {
    // The text is passed along so that addChecked can name it in its error.
    return std::to_string(addChecked(toInt(text), up ? 1 : -1, text));
}

std::string stepMaterial(std::string_view text, bool up) {
    // Going down, "1" becomes "0", then "", then "-1", then "-2" through stepNumber; going up,
    // "-1" skips "0" and goes straight to "".
    if (up && text.empty())
        return "1";
    if (up && text == "-1")
        return "";
    if (!up && text == "0")
        return "";
    if (!up && text.empty())
        return "-1";
    return stepNumber(text, up);
}

} // namespace zantor
