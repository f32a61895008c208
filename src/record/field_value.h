// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "record/fields.h"
#include "record/item_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zantor {

// The one set of rules between a field's stored number and what a user sees, types or
// picks: every front end (the window, zantor-cli, the folder table, CSV import, a paste,
// the folder check) converts through these and nothing else.

/// The number a field holds in the record: the 3-byte number under a type code, the
/// projectile number after its file byte, the 4-bit attack-mode code, else the field's
/// whole width.
std::int64_t storedNumber(const ItemRecord& record, const Field& field);

/// The list position that shows a stored number, or -1 when the list has no entry for
/// it ("no entry": the number is kept as it is). Statistics are offset by one ("None"
/// is -1) and only the first list ends in "Min value of stat 2" (-2); an addiction code
/// shows the entry of that code. Lists filled from files (no fixed size) take any
/// position the field's width holds.
int positionOfStored(const Field& field, std::int64_t stored);

/// The number a list stores for a position. Assumes positionOfStored's inverse exists
/// for it (see checkedPosition).
std::int64_t storedOfPosition(const Field& field, int position);

/// A position the user picked, checked against the list: Error "'%s' is not an entry
/// of %s" (the typed text and the control) when the field has no such entry, or when
/// the list has only `entryCount` entries (0: no count known, the field's rule alone).
int checkedPosition(const Field& field, std::string_view typed, std::int64_t position,
                    std::size_t entryCount = 0);

/// The text of an edit field as every front end shows it: decimal text, the default
/// ammunition marker as "0".
std::string shownText(const ItemRecord& record, const Field& field);

/// True for "17821695", the default ammunition marker that every front end shows as "0".
bool isDefaultAmmoMarker(std::string_view text);
/// The default ammunition marker: the text the field shows instead of `text` ("0" for
/// the marker in the default ammunition field), or "" when it shows `text` itself.
std::string_view markerShownAs(const Field& field, std::string_view text);

/// The number typed into an edit: Error "'%s' is not a valid integer value" when it is
/// no whole number, or "'%s' is longer than the N characters that %s takes".
std::int32_t parsedEdit(const Field& field, std::string_view typed);

/// What a bulk edit may store in a field: a number outside what the field's bytes hold
/// (a byte 0-255, a 3-byte number 0-16777215) is refused with "%s: %lld is out of range
/// (%lld to %lld)", naming the field's label and control. The window keeps its own rule
/// for one-byte fields (the low 8 bits of what is typed).
void requireFits(const Field& field, std::int64_t value);

/// The number a bulk edit stores for what was typed into an edit field: parsedEdit, the
/// default ammunition marker taken as the form takes it (as "0"), then requireFits.
std::int64_t storedOfEdit(const Field& field, std::string_view typed);

// One field's new stored number, as a bulk edit writes it.
struct FieldChange {
    const Field* field = nullptr;
    std::int64_t stored = 0;
};

/// Writes one field's stored number into the record, and nothing else of it: the field's
/// own bytes, with the type code that the field implies (the inventory picture's 7, the
/// looks' 1); an attack mode only its own 4 bits. The item type is never written.
void storeField(ItemRecord& record, const Field& field, std::int64_t stored);

/// Every change stored with storeField, in order.
void applyChanges(ItemRecord& record, const std::vector<FieldChange>& changes);

} // namespace zantor
