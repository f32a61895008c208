// SPDX-License-Identifier: GPL-3.0-or-later
#include "record/fields.h"

#include "record/controls.h"

#include <vector>

namespace zantor {

namespace {

using K = FieldKind;
using R = Refresh;
using S = Section;

// The statistic ids run from 100 to 137, so 38 statistics. The drug lists add "None" to get 39
// entries, and the first list adds "Min value of stat 2" as well to get 40.
constexpr int kStatCount = kStatLastId - kStatFirstId + 1;
// The calibre ids run from 300 to 318, so the ammo type list has 19 entries.
constexpr int kCalibreCount = kCalibreLastId - kCalibreFirstId + 1;
// Shared hint for the edits stepped with the arrow keys: damage type, projectile ID, ammo type ID
// and default ammo ID.
constexpr std::string_view kStepHint = "Use UP and DOWN keys to change values.";
// Shared by both EMP edits, the resistance one and the threshold one.
constexpr std::string_view kEmpHint = "Electro-Magnetic Pulse.";

// Every table is in the order in which the record display fills the controls.
const Field kCommon[] = {
    {.section = S::Header,
     .offset = 0,
     .control = ctl::itemIDfield,
     .label = "ID:",
     .maxLength = 11},
    {.section = S::Header,
     .offset = 4,
     .control = ctl::textIDfield,
     .label = "Text ID:",
     .after = R::NameAndDescription,
     .maxLength = 11,
     .hint = "Use UP and DOWN keys to change value."},
    {.section = S::Header,
     .offset = 8,
     .kind = K::ListWhole,
     .control = ctl::groundArtList,
     .label = "Pic on ground:",
     .after = R::GroundPreview},
    {.section = S::Header,
     .offset = 36,
     .control = ctl::materialIDfield,
     .label = "Material ID:",
     .after = R::MaterialName,
     .maxLength = 11,
     .hint = "Use UP and DOWN keys to change value"},
    {.section = S::Header,
     .offset = 44,
     .control = ctl::weightField,
     .label = "Weight:",
     .maxLength = 11},
    {.section = S::Header,
     .offset = 48,
     .control = ctl::priceField,
     .label = "Price:",
     .maxLength = 11},
    {.section = S::Header,
     .offset = 52,
     .kind = K::ListCoded,
     .control = ctl::invenArtList,
     .label = "Pic in inventory:",
     .typeCode = 7,
     .after = R::InventoryPreview},
    {.section = S::Header,
     .offset = 35,
     .width = 1,
     .kind = K::ItemType,
     .control = ctl::iTypeList,
     .label = "Item type:",
     .listSize = 7,
     .after = R::PageStep},
};

// The armor section holds 4-byte numbers from 57 to 113 in steps of 4: AC, then seven resistances,
// then seven thresholds. Labels repeat between the two rows, so only `group` tells "Normal:"
// resistance from "Normal:" threshold. Both looks lists are ListCoded with type code 1, so storing
// one writes the byte 1 above its 3-byte number.
const Field kArmor[] = {
    {.section = S::Armor,
     .offset = 57,
     .control = ctl::ACfield,
     .label = "AC:",
     .maxLength = 3,
     .hint = "Armor Class. It IS possible to set this over 999, but that will only slow the game, "
             "because in combat, you can't have more than 999 AC."},
    {.section = S::Armor,
     .offset = 61,
     .control = ctl::DRnormalField,
     .label = "Normal:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 65,
     .control = ctl::DRlaserField,
     .label = "Laser:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 69,
     .control = ctl::DRfireField,
     .label = "Fire:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 73,
     .control = ctl::DRplasmaField,
     .label = "Plasma:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 77,
     .control = ctl::DRelectricField,
     .label = "Electric:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 81,
     .control = ctl::DRempField,
     .label = "EMP:",
     .maxLength = 3,
     .hint = kEmpHint,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 85,
     .control = ctl::DRexpField,
     .label = "Explosions:",
     .maxLength = 3,
     .group = "resistance"},
    {.section = S::Armor,
     .offset = 89,
     .control = ctl::DTnormalField,
     .label = "Normal:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 93,
     .control = ctl::DTlaserField,
     .label = "Laser:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 97,
     .control = ctl::DTfireField,
     .label = "Fire:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 101,
     .control = ctl::DTplasmaField,
     .label = "Plasma:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 105,
     .control = ctl::DTelectricField,
     .label = "Electric:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 109,
     .control = ctl::DTempField,
     .label = "EMP:",
     .maxLength = 3,
     .hint = kEmpHint,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 113,
     .control = ctl::DTexpField,
     .label = "Explosions:",
     .maxLength = 3,
     .group = "threshold"},
    {.section = S::Armor,
     .offset = 121,
     .kind = K::ListCoded,
     .control = ctl::maleLooksList,
     .label = "Male looks:",
     .typeCode = 1,
     .after = R::MaleLooks},
    {.section = S::Armor,
     .offset = 125,
     .kind = K::ListCoded,
     .control = ctl::femaleLooksList,
     .label = "Female looks:",
     .typeCode = 1,
     .after = R::FemaleLooks},
};

// A container section has a single field: the 4-byte capacity at 57.
const Field kContainer[] = {
    {.section = S::Container,
     .offset = 57,
     .control = ctl::containerCapacity,
     .label = "Capacity (lbs):",
     .maxLength = 11},
};

// The three statistic lists come first (57, 61, 65), then the effect numbers from 69 to 109. These
// are grouped by statistic and by term, with the mid and long times between them. Only Stat 1 sets
// withMinEntry, which is why its listSize is one larger. The addiction list's 7 entries match
// kAddictions.
const Field kDrug[] = {
    {.section = S::Drug,
     .offset = 57,
     .kind = K::Statistic,
     .control = ctl::statList1,
     .label = "Stat 1:",
     .listSize = kStatCount + 2,
     .withMinEntry = true},
    {.section = S::Drug,
     .offset = 61,
     .kind = K::Statistic,
     .control = ctl::statList2,
     .label = "Stat 2:",
     .listSize = kStatCount + 1},
    {.section = S::Drug,
     .offset = 65,
     .kind = K::Statistic,
     .control = ctl::statList3,
     .label = "Stat 3:",
     .listSize = kStatCount + 1},
    {.section = S::Drug,
     .offset = 69,
     .control = ctl::effectField11,
     .label = "Immediately:",
     .maxLength = 11,
     .group = "stat 1"},
    {.section = S::Drug,
     .offset = 73,
     .control = ctl::effectField12,
     .label = "Immediately:",
     .maxLength = 11,
     .group = "stat 2"},
    {.section = S::Drug,
     .offset = 77,
     .control = ctl::effectField13,
     .label = "Immediately:",
     .maxLength = 11,
     .group = "stat 3"},
    {.section = S::Drug,
     .offset = 81,
     .control = ctl::midTermField,
     .label = "Mid-time:",
     .maxLength = 11,
     .hint = "After how many minutes will the Mid-term effect take place"},
    {.section = S::Drug,
     .offset = 85,
     .control = ctl::effectField21,
     .label = "Mid-term:",
     .maxLength = 11,
     .group = "stat 1"},
    {.section = S::Drug,
     .offset = 89,
     .control = ctl::effectField22,
     .label = "Mid-term:",
     .maxLength = 11,
     .group = "stat 2"},
    {.section = S::Drug,
     .offset = 93,
     .control = ctl::effectField23,
     .label = "Mid-term:",
     .maxLength = 11,
     .group = "stat 3"},
    {.section = S::Drug,
     .offset = 97,
     .control = ctl::longTermField,
     .label = "Long-time:",
     .maxLength = 11,
     .hint = "After how many minutes will the Long-term effect take place"},
    {.section = S::Drug,
     .offset = 101,
     .control = ctl::effectField31,
     .label = "Long-term:",
     .maxLength = 11,
     .group = "stat 1"},
    {.section = S::Drug,
     .offset = 105,
     .control = ctl::effectField32,
     .label = "Long-term:",
     .maxLength = 11,
     .group = "stat 2"},
    {.section = S::Drug,
     .offset = 109,
     .control = ctl::effectField33,
     .label = "Long-term:",
     .maxLength = 11,
     .group = "stat 3"},
    {.section = S::Drug,
     .offset = 113,
     .control = ctl::addictionField,
     .label = "Addiction chance (%):",
     .maxLength = 11},
    {.section = S::Drug,
     .offset = 117,
     .kind = K::Addiction,
     .control = ctl::addList,
     .label = "Addiction type:",
     .listSize = 7},
    {.section = S::Drug,
     .offset = 121,
     .control = ctl::withdrawField,
     .label = "Withdraw time:",
     .maxLength = 11},
};

// The two attack-mode entries belong to the Header section but live in this table, so only weapons
// show and store them. They share byte 27: nibbleShift 0 is the low 4 bits and 4 is the high.
// applyAttackModeRule collects the AttackRow fields in this table's order and pairs them two by
// two (range1 with range2, ap1 with ap2). Reordering these rows would pair the wrong fields.
// Projectile file (1 byte) and projectile ID (4 bytes) both start at 81; the ID's `linked` names
// the file list.
const Field kWeapon[] = {
    {.section = S::Header,
     .offset = 27,
     .width = 1,
     .kind = K::AttackMode,
     .control = ctl::atkMode1List,
     .label = "Attack mode 1:",
     .listSize = 9},
    {.section = S::Header,
     .offset = 27,
     .width = 1,
     .kind = K::AttackMode,
     .control = ctl::atkMode2List,
     .label = "Attack mode 2:",
     .listSize = 9,
     .nibbleShift = 4},
    {.section = S::Weapon,
     .offset = 60,
     .width = 1,
     .kind = K::ListByte,
     .control = ctl::looksList,
     .label = "Looks:",
     .listSize = 11},
    {.section = S::Weapon,
     .offset = 61,
     .control = ctl::minDmgField,
     .label = "Min. damage:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 65,
     .control = ctl::maxDmgField,
     .label = "Max. damage:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 72,
     .width = 1,
     .kind = K::Byte,
     .control = ctl::damageTypeIDfield,
     .label = "Damage type ID:",
     .after = R::DamageTypeName,
     .maxLength = 11,
     .hint = kStepHint},
    {.section = S::Weapon,
     .offset = 73,
     .kind = K::AttackRow,
     .control = ctl::range1Field,
     .label = "Range:",
     .maxLength = 3,
     .group = "attack 1"},
    {.section = S::Weapon,
     .offset = 77,
     .kind = K::AttackRow,
     .control = ctl::range2Field,
     .label = "Range:",
     .maxLength = 3,
     .group = "attack 2"},
    {.section = S::Weapon,
     .offset = 81,
     .width = 1,
     .kind = K::ProjectileFile,
     .control = ctl::fireFileList,
     .label = "Projectile file:",
     .listSize = kProjectileFileCount,
     .after = R::ProjectileName},
    {.section = S::Weapon,
     .offset = 81,
     .kind = K::ProjectileId,
     .control = ctl::fireArtIDField,
     .label = "Projectile ID:",
     .maxLength = 11,
     .hint = kStepHint,
     .linked = ctl::fireFileList},
    {.section = S::Weapon,
     .offset = 85,
     .control = ctl::minSTfield,
     .label = "Min. ST:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 89,
     .kind = K::AttackRow,
     .control = ctl::ap1field,
     .label = "AP:",
     .maxLength = 11,
     .group = "attack 1"},
    {.section = S::Weapon,
     .offset = 93,
     .kind = K::AttackRow,
     .control = ctl::ap2field,
     .label = "AP:",
     .maxLength = 11,
     .group = "attack 2"},
    {.section = S::Weapon,
     .offset = 97,
     .control = ctl::reloadAP,
     .label = "Reload AP:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 105,
     .control = ctl::burstAmmoField,
     .label = "Burst amount:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 109,
     .control = ctl::ammoTypeIDfield,
     .label = "Ammo type ID:",
     .after = R::AmmoTypeName,
     .maxLength = 11,
     .hint = kStepHint},
    {.section = S::Weapon,
     .offset = 113,
     .control = ctl::ammoIDfield,
     .label = "Default ammo ID:",
     .after = R::DefaultAmmoName,
     .maxLength = 11,
     .hint = kStepHint},
    {.section = S::Weapon,
     .offset = 117,
     .control = ctl::capacityField,
     .label = "Capacity:",
     .maxLength = 11},
    {.section = S::Weapon,
     .offset = 121,
     .width = 1,
     .kind = K::Byte,
     .control = ctl::fireSoundIDfield,
     .label = "Fire sound ID:",
     .maxLength = 3},
};

// The ammo type list is ListWhole, so its position is the whole 4-byte number at 57, with one
// position for each of the 19 calibres.
const Field kAmmo[] = {
    {.section = S::Ammo,
     .offset = 57,
     .kind = K::ListWhole,
     .control = ctl::ammoTypeList,
     .label = "Ammo type:",
     .listSize = kCalibreCount},
    {.section = S::Ammo,
     .offset = 61,
     .control = "ammo_capacity",
     .label = "Ammo per magazine:",
     .maxLength = 11},
    {.section = S::Ammo,
     .offset = 65,
     .control = ctl::ACmodField,
     .label = "AC modifier:",
     .maxLength = 11},
    {.section = S::Ammo,
     .offset = 69,
     .control = ctl::DRmodField,
     .label = "DR modifier:",
     .maxLength = 11},
    {.section = S::Ammo,
     .offset = 73,
     .control = ctl::ACdmgMod,
     .label = "AC damage modifier:",
     .maxLength = 11},
    {.section = S::Ammo,
     .offset = 77,
     .control = ctl::DRdmgMod,
     .label = "DR damage modifier:",
     .maxLength = 11},
};

// Built once, on the first call, as a function-local static. The pointers point into the static
// tables above, so they stay valid for the whole run. The order is common, weapon, armor,
// container, drug, ammo, and fieldByControl returns the first match in that order.
const std::vector<const Field*>& allFieldList() {
    static const std::vector<const Field*> all = [] {
        std::vector<const Field*> v;
        // Each array is viewed as a span so that the six tables of different lengths can share one
        // loop.
        for (auto table : {std::span<const Field>(kCommon), std::span<const Field>(kWeapon),
                           std::span<const Field>(kArmor), std::span<const Field>(kContainer),
                           std::span<const Field>(kDrug), std::span<const Field>(kAmmo)})
            for (const auto& f : table)
                v.push_back(&f);
        return v;
    }();
    return all;
}

} // namespace

// The header table, ending with the item type list, which recordUpdate never writes.
std::span<const Field> commonFields() {
    return kCommon;
}

// Callers such as recordDisplay and recordUpdate pass record.section(), so a misc or key item
// walks only the common header. The attack-mode fields, though marked Header, come only through
// the Weapon table.
std::span<const Field> sectionFields(Section section) {
    switch (section) {
    case Section::Armor:
        return kArmor;
    case Section::Container:
        return kContainer;
    case Section::Drug:
        return kDrug;
    case Section::Weapon:
        return kWeapon;
    case Section::Ammo:
        return kAmmo;
    case Section::Header:
    case Section::Misc:
    case Section::Key:
        break;
    }
    // Header, Misc and Key have no table of their own and get an empty span. With no default
    // label, a compiler's switch warning can flag a Section added without a case.
    return {};
}

// The span views the static vector, so it stays valid after the call returns.
std::span<const Field* const> allFields() {
    return allFieldList();
}

// Linear search over every field; the empty name and unknown names give nullptr.
const Field* fieldByControl(std::string_view control) {
    for (const Field* f : allFieldList())
        if (f->control == control)
            return f;
    return nullptr;
}

// Drops one trailing colon only: "Price:" becomes "Price", and a label without a colon is returned
// as is. The result views the static label. Names repeat across groups ("Normal" appears twice in
// the armor table), so a name alone does not identify a field.
std::string_view fieldName(const Field& field) {
    std::string_view label = field.label;
    if (label.ends_with(':'))
        label.remove_suffix(1);
    return label;
}

// Any position outside 0-6, including -1 for no selection, gives 0, the same code as "None". For
// example, position 6 gives 70 and position 5 gives 57.
std::int32_t addictionCodeAt(int position) {
    if (position < 0 || position >= static_cast<int>(kAddictions.size()))
        return 0;
    return kAddictions[static_cast<std::size_t>(position)].code;
}

// Linear search over the seven codes: 55 gives 3, 70 gives 6. A code missing from the table, such
// as 58, also gives 0, so it reads back as "None" and is indistinguishable from code 0.
int addictionPosition(std::int32_t code) {
    for (std::size_t i = 0; i < kAddictions.size(); ++i)
        if (kAddictions[i].code == code)
            return static_cast<int>(i);
    return 0;
}

// Only three of the 256 file list positions have a name. All the others show empty text but remain
// valid positions for the one-byte field.
std::string_view projectileFileName(int position) {
    switch (position) {
    case 1:
        return "pro_crit.msg";
    case 5:
        return "pro_misc.msg";
    case 255:
        return "None";
    default:
        return "";
    }
}

} // namespace zantor
