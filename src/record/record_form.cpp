// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/record_form.h"

#include "common/numbers.h"
#include "record/field_value.h"

#include <vector>

namespace zantor {

namespace {

// The attack-mode code a list stands for; a list without a selection keeps the code read.
int chosenAttackCode(const ItemRecord& r, const RecordForm& form, const Field& f) {
    const int p = form.position(f.control);
    return p < 0 ? static_cast<int>(storedNumber(r, f)) : p;
}

void storeNumber(ItemRecord& r, const Field& f, const RecordForm& form, std::size_t offset) {
    storeValue(r, f.section, toInt(form.text(f.control)), offset, -1);
}

void applyAttackModeRule(ItemRecord& r, const RecordForm& form, AttackModeRule rule) {
    const auto fields = sectionFields(Section::Weapon);
    const Field* modes[2] = {};
    std::vector<const Field*> rows; // range1, range2, ap1, ap2
    for (const auto& f : fields) {
        if (f.kind == FieldKind::AttackMode)
            modes[f.nibbleShift == 0 ? 0 : 1] = &f;
        else if (f.kind == FieldKind::AttackRow)
            rows.push_back(&f);
    }
    const int m1 = chosenAttackCode(r, form, *modes[0]);
    const int m2 = chosenAttackCode(r, form, *modes[1]);
    const bool swap = rule == AttackModeRule::Save ? (m1 < m2 && m1 != 0) : (m1 > m2);
    const int high = swap ? m1 : m2;
    const int low = swap ? m2 : m1;
    storeByte(r, Section::Header, 16 * high + low, kAttackModeOffset);
    // Each row pair (range, then AP): the first row's field is at the lower offset.
    for (std::size_t i = 0; i + 1 < rows.size(); i += 2) {
        const Field& first = *rows[i];
        const Field& second = *rows[i + 1];
        if (swap) {
            storeNumber(r, second, form, first.offset);
            storeNumber(r, first, form, second.offset);
        } else {
            storeNumber(r, first, form, first.offset);
            storeNumber(r, second, form, second.offset);
        }
    }
}

void updateField(ItemRecord& r, const RecordForm& form, const Field& f, AttackModeRule rule) {
    switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::Byte: // one byte keeps the low 8 bits of the number typed
    case FieldKind::ProjectileId:
        storeField(r, f, toInt(form.text(f.control)));
        break;
    case FieldKind::ListWhole:
    case FieldKind::ListCoded:
    case FieldKind::ListByte:
    case FieldKind::ProjectileFile:
    case FieldKind::Statistic: {
        // A list without a selection stores back the value that was read (with the type
        // code the field implies).
        const int p = form.position(f.control);
        storeField(r, f, p < 0 ? storedNumber(r, f) : storedOfPosition(f, p));
        break;
    }
    case FieldKind::Addiction:
        storeField(r, f, r.addictionCode);
        break;
    case FieldKind::AttackMode:
        if (f.nibbleShift == 0)
            applyAttackModeRule(r, form, rule);
        break;
    case FieldKind::AttackRow: // stored by the attack-mode rule
    case FieldKind::ItemType:  // never written by the editor
        break;
    }
}

} // namespace

bool isListField(const Field& f) {
    switch (f.kind) {
    case FieldKind::Number:
    case FieldKind::Byte:
    case FieldKind::ProjectileId:
    case FieldKind::AttackRow:
        return false;
    default:
        return true;
    }
}

int displayedPosition(const ItemRecord& r, const Field& f) {
    if (f.kind == FieldKind::Addiction) // the window shows "None" for a code of no entry
        return addictionPosition(static_cast<std::int32_t>(storedNumber(r, f)));
    return isListField(f) ? positionOfStored(f, storedNumber(r, f)) : -1;
}

std::string displayedText(const ItemRecord& r, const Field& f) {
    return std::to_string(storedNumber(r, f));
}

void recordDisplay(ItemRecord& record, RecordForm& form) {
    auto show = [&](const Field& f) {
        if (f.kind == FieldKind::Addiction) {
            record.addictionCode = static_cast<std::int32_t>(storedNumber(record, f));
            form.setPosition(f.control, 0);
            form.setPosition(f.control, addictionPosition(record.addictionCode));
        } else if (isListField(f)) {
            form.setPosition(f.control, displayedPosition(record, f));
        } else {
            form.setText(f.control, displayedText(record, f));
        }
        if (f.after != Refresh::None)
            form.refresh(f.after);
    };
    for (const auto& f : commonFields())
        show(f);
    for (const auto& f : sectionFields(record.section()))
        show(f);
    form.refresh(Refresh::Enabling);
}

void recordUpdate(ItemRecord& record, const RecordForm& form, AttackModeRule rule) {
    for (const auto& f : commonFields())
        updateField(record, form, f, rule);
    for (const auto& f : sectionFields(record.section()))
        updateField(record, form, f, rule);
}

} // namespace zantor
