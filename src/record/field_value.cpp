// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/field_value.h"

#include "common/error.h"
#include "common/numbers.h"

#include <climits>

namespace zantor {

namespace {

// The text is compared with a stored number's decimal text. For a field refreshed by
// DefaultAmmoName, the form shows "0" in its place, and typing it stores 0.
constexpr std::string_view kDefaultAmmoMarker = "17821695";

// A position for a number, or -1 beyond `size` (0: no fixed size) or the int range.
int positionWithin(std::int64_t value, std::int64_t size) {
    // For example, (5, 5) gives -1 and (5, 0) gives 5, since 0 sets no upper bound. Any negative
    // gives -1. The INT32_MAX test keeps the cast below in range.
    if (value < 0 || (size > 0 && value >= size) || value > INT32_MAX)
        return -1;
    return static_cast<int>(value);
}

// The largest number a field's bytes hold, and the smallest.
std::int64_t largestFitting(const Field& f) {
    // The bound follows the bytes the field occupies. One byte holds up to 0xFF. ListCoded and
    // ProjectileId keep their number in the three bytes after a leading byte, so 0xFFFFFF.
    // AttackMode is one nibble of a header byte.
    switch (f.kind) {
    case FieldKind::Byte:
    case FieldKind::ListByte:
    case FieldKind::ProjectileFile:
    case FieldKind::ItemType:
        return 0xFF;
    case FieldKind::ListCoded:
    case FieldKind::ProjectileId:
        return 0xFFFFFF;
    case FieldKind::AttackMode:
        return 0x0F;
    default:
        return INT32_MAX;
    }
}

// Only the full-width kinds take negative numbers; every narrower kind starts at 0.
std::int64_t smallestFitting(const Field& f) {
    return largestFitting(f) == INT32_MAX ? INT32_MIN : 0;
}

} // namespace

// ListCoded and ProjectileId skip their leading byte at f.offset and read the 3 bytes after it.
// AttackMode takes the nibble that nibbleShift selects from the header byte at kAttackModeOffset.
std::int64_t storedNumber(const ItemRecord& r, const Field& f) {
    switch (f.kind) {
    case FieldKind::ListCoded:
    case FieldKind::ProjectileId:
        return readField(r, f.section, f.offset + 1, 3);
    case FieldKind::AttackMode:
        return (r.header[kAttackModeOffset] >> f.nibbleShift) & 0x0F;
    default:
        return readField(r, f.section, f.offset, f.width);
    }
}

int positionOfStored(const Field& f, std::int64_t v) {
    switch (f.kind) {
    case FieldKind::Statistic: {
        // With withMinEntry set, -2 maps to the last entry. For example, listSize 5: -2 gives 4,
        // -1 gives 0 ("None"), 2 gives 3, and 3 gives positionWithin(4, 4) = -1.
        if (f.withMinEntry && v == -2)
            return f.listSize - 1;
        // Only "None" and the statistics themselves: a number that would land on "Min
        // value of stat 2" has no entry, so that it is kept rather than turned into -2.
        const int statEntries = f.withMinEntry ? f.listSize - 1 : f.listSize;
        return v >= -1 ? positionWithin(v + 1, statEntries) : -1;
    }
    case FieldKind::Addiction: {
        // addictionPosition answers "None" for a code of no entry; here that is no entry.
        if (v < INT32_MIN || v > INT32_MAX)
            return -1;
        // The position is taken back to its code, and kept only when that code is the stored one.
        const int p = addictionPosition(static_cast<std::int32_t>(v));
        return addictionCodeAt(p) == v ? p : -1;
    }
    default: {
        // Without a list size, the bytes bound the positions. A Byte field has 256, so 300 gives
        // -1.
        const std::int64_t size = f.listSize > 0 ? f.listSize : largestFitting(f) + 1;
        return positionWithin(v, size);
    }
    }
}

// This is the inverse of positionOfStored. A Statistic position p stores p - 1, so position 0
// stores -1, and the last entry with a min entry stores -2.
std::int64_t storedOfPosition(const Field& f, int p) {
    switch (f.kind) {
    case FieldKind::Statistic:
        return f.withMinEntry && p == f.listSize - 1 ? -2 : p - 1;
    case FieldKind::Addiction:
        return addictionCodeAt(p);
    default:
        return p;
    }
}

// A position is accepted only if it lies below entryCount (0 sets no limit) and survives the trip
// to a stored number and back. For example, an Addiction position whose code maps to another
// position is refused, with the typed text and the control named.
int checkedPosition(const Field& f, std::string_view typed, std::int64_t p,
                    std::size_t entryCount) {
    const bool inList =
        p >= 0 && p <= INT32_MAX && (entryCount == 0 || static_cast<std::uint64_t>(p) < entryCount);
    if (!inList || positionOfStored(f, storedOfPosition(f, static_cast<int>(p))) != p)
        throw Error("'" + std::string(typed) + "' is not an entry of " + std::string(f.control));
    return static_cast<int>(p);
}

bool isDefaultAmmoMarker(std::string_view text) {
    return text == kDefaultAmmoMarker;
}

std::string_view markerShownAs(const Field& f, std::string_view text) {
    return f.after == Refresh::DefaultAmmoName && isDefaultAmmoMarker(text) ? "0" : "";
}

std::string shownText(const ItemRecord& r, const Field& f) {
    std::string text = std::to_string(storedNumber(r, f));
    if (const std::string_view shown = markerShownAs(f, text); !shown.empty())
        return std::string(shown);
    return text;
}

std::int32_t parsedEdit(const Field& f, std::string_view typed) {
    // toInt parses first, so its error comes before the length check. Characters are counted as
    // UTF-8 code points by skipping 10xxxxxx continuation bytes: "é5" is 3 bytes but 2 characters.
    // A maxLength of 0 sets no limit.
    const std::int32_t value = toInt(typed);
    std::size_t characters = 0;
    for (const char c : typed)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    if (f.maxLength > 0 && characters > static_cast<std::size_t>(f.maxLength))
        throw Error("'" + std::string(typed) + "' is longer than the " +
                    std::to_string(f.maxLength) + " characters that " + std::string(f.control) +
                    " takes");
    return value;
}

void requireFits(const Field& f, std::int64_t value) {
    // For example, a Byte field given 256 throws "... 256 is out of range (0 to 255)".
    const std::int64_t low = smallestFitting(f);
    const std::int64_t high = largestFitting(f);
    if (value < low || value > high)
        throw Error(std::string(f.label) + " (" + std::string(f.control) +
                    "): " + std::to_string(value) + " is out of range (" + std::to_string(low) +
                    " to " + std::to_string(high) + ")");
}

std::int64_t storedOfEdit(const Field& f, std::string_view typed) {
    // A typed marker becomes 0 before the range check, so it never reaches the record as its own
    // number.
    std::int64_t value = parsedEdit(f, typed);
    if (!markerShownAs(f, typed).empty())
        value = 0;
    requireFits(f, value);
    return value;
}

void storeField(ItemRecord& r, const Field& f, std::int64_t stored) {
    const auto value = static_cast<std::int32_t>(stored);
    switch (f.kind) {
    case FieldKind::ItemType: // chooses the page; never written
        return;
    case FieldKind::Byte:
    case FieldKind::ListByte:
    case FieldKind::ProjectileFile:
        storeByte(r, f.section, value, f.offset);
        return;
    case FieldKind::ListCoded:
        // ListCoded passes f.typeCode as the leading byte's value, where the plain kinds pass -1.
        storeValue(r, f.section, value, f.offset, f.typeCode);
        return;
    case FieldKind::ProjectileId:
        // The projectile file byte above the number is a field of its own.
        storeValue(r, f.section, value, f.offset,
                   static_cast<int>(readField(r, f.section, f.offset, 1)));
        return;
    case FieldKind::AttackMode: {
        // For example, with nibbleShift 4 the mask is 0xF0. Header byte 0x21 given value 3 gives
        // 0x01 | 0x30 = 0x31, and the other nibble stays as it was.
        const int mask = 0x0F << f.nibbleShift;
        const int byte = (r.header[kAttackModeOffset] & ~mask) | ((value & 0x0F) << f.nibbleShift);
        storeByte(r, Section::Header, byte, kAttackModeOffset);
        return;
    }
    default:
        storeValue(r, f.section, value, f.offset, -1);
        return;
    }
}

// Changes are stored in order, so of two changes to one field, the later one stands.
void applyChanges(ItemRecord& record, const std::vector<FieldChange>& changes) {
    for (const FieldChange& c : changes)
        storeField(record, *c.field, c.stored);
}

} // namespace zantor
