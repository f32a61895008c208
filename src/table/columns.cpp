// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/columns.h"

#include "common/ascii.h"
#include "record/controls.h"
#include "record/item_record.h"
#include "record/record_form.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace zantor {

namespace {

// The read-only names that the form shows beside reference numbers.
struct ReferenceName {
    Refresh refresh;
    std::string_view key;
    std::string_view label;
};
// Each entry pairs a Refresh value with the control key and caption of the name shown beside the
// number; referenceAfter searches the entries in this order.
constexpr ReferenceName kReferenceNames[] = {
    {Refresh::MaterialName, ctl::materialNameField, "Material:"},
    {Refresh::DamageTypeName, ctl::damageTypeNameField, "Damage type:"},
    {Refresh::AmmoTypeName, ctl::ammoTypeNameFIeld, "Ammo type:"},
    {Refresh::DefaultAmmoName, ctl::ammoNameField, "Default ammo:"},
    {Refresh::ProjectileName, ctl::fireArtNameField, "Projectile:"},
};

// The name that stands beside a field's number: the projectile's beside its number,
// not beside the file list that also refreshes it.
const ReferenceName* referenceAfter(const Field& f) {
    // The first matching entry wins. For ProjectileName the match goes by the field's kind, not
    // its after value, so a field whose after is ProjectileName but whose kind is not ProjectileId
    // gets no reference column.
    for (const auto& r : kReferenceNames) {
        if (r.refresh == Refresh::ProjectileName ? f.kind == FieldKind::ProjectileId
                                                 : (f.after == r.refresh))
            return &r;
    }
    // The field's number has no name beside it.
    return nullptr;
}

// Each field adds its own column and then, if it names a reference, a read-only column right after
// it. Both carry the field's slot, so the reference column knows which number it names; type is
// empty for the common fields.
void addFields(std::vector<Column>& columns, std::span<const Field> fields, std::string_view type) {
    for (const Field& f : fields) {
        columns.push_back(
            {ColumnKind::Field, f.control, f.label, type, &f, Refresh::None, fieldSlot(f)});
        if (const ReferenceName* r = referenceAfter(f))
            columns.push_back(
                {ColumnKind::Reference, r->key, r->label, type, nullptr, r->refresh, fieldSlot(f)});
    }
}

const std::vector<Column>& columnList() {
    // The list is built once, on first use, and never changed afterwards, so the spans and
    // string_views taken from it stay valid for the rest of the program.
    static const std::vector<Column> columns = [] {
        // These four columns have no field and keep the defaults: no reference and slot -1.
        std::vector<Column> c{
            {ColumnKind::File, "file", "File", ""},
            {ColumnKind::Type, "type", "Type", ""},
            {ColumnKind::Name, ctl::nameField, "Name:", ""},
            {ColumnKind::Description, ctl::descField, "Description:", ""},
        };
        addFields(c, commonFields(), "");
        for (const ItemType& t : kItemTypes)
            addFields(c, sectionFields(t.section), t.name);
        return c;
    }();
    return columns;
}

} // namespace

// The user may change Name, Description and each field column except an ItemType field; File, Type
// and Reference columns are display only.
bool Column::editable() const {
    switch (kind) {
    case ColumnKind::Name:
    case ColumnKind::Description:
        return true;
    case ColumnKind::Field:
        return field->kind != FieldKind::ItemType;
    default:
        return false;
    }
}

// A field column is either a number or a list; any column that is not a field column is neither.
bool Column::isNumber() const {
    return kind == ColumnKind::Field && !isListField(*field);
}

bool Column::isList() const {
    return kind == ColumnKind::Field && isListField(*field);
}

std::span<const Column> tableColumns() {
    return columnList();
}

// The keys are string_views into the static column list, so they outlive the map; if a key appears
// twice, emplace keeps the first column.
int columnIndex(std::string_view key) {
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        const auto& c = columnList();
        for (std::size_t i = 0; i < c.size(); ++i)
            m.emplace(c[i].key, static_cast<int>(i));
        return m;
    }();
    const auto it = index.find(key);
    return it == index.end() ? -1 : it->second;
}

// A first pass strips the colon and adds the field's group; a second pass adds the item type to
// any text that still occurs more than once. Two "Range:" fields in different groups are told
// apart by the first pass. Two group-less "Ammo type:" fields in different types each count 2, so
// each gets its type added.
const std::string& columnHeader(int column) {
    static const std::vector<std::string> headers = [] {
        const auto& columns = columnList();
        std::vector<std::string> h;
        std::map<std::string, int> uses;
        for (const Column& c : columns) {
            std::string_view label = c.label;
            if (label.ends_with(':'))
                label.remove_suffix(1);
            std::string text(label);
            if (c.field && !c.field->group.empty())
                text += " (" + std::string(c.field->group) + ")";
            // Counting uses lets the second pass find the texts that are still shared.
            ++uses[text];
            h.push_back(std::move(text));
        }
        // Labels still alike belong to different item types.
        for (std::size_t i = 0; i < h.size(); ++i)
            if (uses[h[i]] > 1)
                h[i] += " (" + std::string(columns[i].type) + ")";
        return h;
    }();
    // There is no range check, so column must be a valid index into tableColumns().
    return headers[static_cast<std::size_t>(column)];
}

// The key is tried first, so a CSV headed with control keys reads back exactly; only then is the
// header compared, lowercased, against columnHeader's texts.
int columnOfHeader(std::string_view header) {
    if (const int c = columnIndex(header); c >= 0)
        return c;
    static const std::map<std::string, int> byHeader = [] {
        std::map<std::string, int> m;
        for (std::size_t i = 0; i < columnList().size(); ++i)
            m.emplace(asciiLowered(columnHeader(static_cast<int>(i))), static_cast<int>(i));
        return m;
    }();
    const auto it = byHeader.find(asciiLowered(header));
    return it == byHeader.end() ? -1 : it->second;
}

// Lookup is by address, so only a Field that lives in allFields() is found; slots.at throws
// std::out_of_range for any other object, such as a copy.
int fieldSlot(const Field& field) {
    static const std::unordered_map<const Field*, int> slots = [] {
        std::unordered_map<const Field*, int> m;
        const auto all = allFields();
        for (std::size_t i = 0; i < all.size(); ++i)
            m.emplace(all[i], static_cast<int>(i));
        return m;
    }();
    return slots.at(&field);
}

// Lookup is by control name instead: an unknown name gives -1, and a name shared by two fields
// gives the first one's position.
int fieldSlot(std::string_view control) {
    static const std::unordered_map<std::string_view, int> slots = [] {
        std::unordered_map<std::string_view, int> m;
        const auto all = allFields();
        for (std::size_t i = 0; i < all.size(); ++i)
            m.emplace(all[i]->control, static_cast<int>(i));
        return m;
    }();
    const auto it = slots.find(control);
    return it == slots.end() ? -1 : it->second;
}

} // namespace zantor
