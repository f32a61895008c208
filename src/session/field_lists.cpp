// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/field_lists.h"

#include "common/error.h"
#include "record/field_value.h"
#include "session/reference_names.h"
#include "texts/art.h"
#include "texts/encoding.h"
#include "texts/references.h"

#include <charconv>

namespace zantor {

// Returns at once for each list with a fixed source (constant tables, projectile files by index,
// addiction names, stat.msg); e stays empty only for kinds with no list, such as edit fields.
std::vector<std::string> listEntries(const Field& f, const DerivedPaths& paths) {
    std::vector<std::string> e;
    switch (f.kind) {
    case FieldKind::ItemType:
        return {kItemTypeNames.begin(), kItemTypeNames.end()};
    case FieldKind::AttackMode:
        return {kAttackModeNames.begin(), kAttackModeNames.end()};
    case FieldKind::ListByte:
        return {kLooksNames.begin(), kLooksNames.end()};
    case FieldKind::ProjectileFile:
        for (int i = 0; i < kProjectileFileCount; ++i)
            e.emplace_back(projectileFileName(i));
        return e;
    case FieldKind::Addiction:
        for (const auto& a : kAddictions)
            e.emplace_back(a.name);
        return e;
    case FieldKind::Statistic:
        return statEntries(paths.statMsg, f.withMinEntry);
    case FieldKind::ListWhole:
    case FieldKind::ListCoded:
        // A list control that an art list file fills takes that file's lines; any other whole or
        // coded list takes the calibres of proto.msg.
        if (const std::string* file = artListFile(f.control, paths))
            return readListFile(*file);
        return calibreEntries(paths.protoMsg);
    default:
        return e;
    }
}

// Text is tried first: one entry matching ignoring case wins. Only when no entry matches is the
// input read as a stored number.
int positionForInput(const Field& f, std::string_view typed,
                     const std::vector<std::string>& entries, CodePage page) {
    int found = -1;
    int matches = 0;
    const TextCodePage& texts = TextCodePage::of(page);
    // The text is compared in the list's code page, as the entries are stored.
    const std::string bytes = texts.encode(typed);
    // Text that does not survive the encode and decode round trip holds characters the page cannot
    // hold, so it cannot equal any entry and goes straight to the number reading.
    if (texts.decode(bytes) == typed) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // The post-increment keeps the first matching index while counting on, so "knife"
            // against entries "Knife" and "KNIFE" gives matches 2 and throws below instead of
            // picking one.
            if (texts.equalIgnoringCase(entries[i], bytes) && matches++ == 0)
                found = static_cast<int>(i);
        }
    }
    if (matches > 1)
        throw Error("'" + std::string(typed) + "' is ambiguous: " + std::to_string(matches) +
                    " entries of " + std::string(f.control) + " read so");
    if (matches == 1)
        return found;
    // The number path is reached only when no entry matched.
    std::int64_t stored = 0;
    const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), stored);
    // The whole input must be a number: "" or "12x" (end stops before "x") gives -1, and
    // checkedPosition decides what -1 or an out-of-range position means.
    const int p = typed.empty() || ec != std::errc() || end != typed.data() + typed.size()
                      ? -1
                      : positionOfStored(f, stored);
    return checkedPosition(f, typed, p, entries.size());
}

} // namespace zantor
