// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/reference_names.h"

#include "record/controls.h"
#include "record/field_value.h"
#include "texts/art.h"
#include "texts/item_texts.h"
#include "texts/references.h"

namespace zantor {

// Only the default ammo refresh can need a correction. An empty result from markerShownAs means
// the field's text needs none.
std::optional<std::string> markerCorrection(Refresh what, const RecordForm& form) {
    if (what != Refresh::DefaultAmmoName)
        return std::nullopt;
    const Field& ammo = *fieldByControl(ctl::ammoIDfield);
    const std::string_view shown = markerShownAs(ammo, form.text(ammo.control));
    return shown.empty() ? std::nullopt : std::optional<std::string>(shown);
}

// The pointer is into `paths`, so it is valid only as long as `paths` lives. Both looks lists read
// the critters list.
const std::string* artListFile(std::string_view control, const DerivedPaths& paths) {
    if (control == ctl::groundArtList)
        return &paths.itemsLst;
    if (control == ctl::invenArtList)
        return &paths.invenLst;
    if (control == ctl::maleLooksList || control == ctl::femaleLooksList)
        return &paths.crittersLst;
    return nullptr;
}

namespace {

// A table as the editor reads it: by path, read afresh as each lookup goes, so a change
// on disk shows at once.
struct PathTables {
    const std::string* proto = nullptr;
    const std::string* proItem = nullptr;
    const std::string* crit = nullptr;
    const std::string* misc = nullptr;
};

std::string itemName(const std::string& proItemMsg, std::string_view textId) {
    return lookupName(proItemMsg, textId);
}
std::string itemName(const MessageSnapshot& proItem, std::string_view textId) {
    return proItem.lookup(textId);
}
std::string itemDescription(const std::string& proItemMsg, std::string_view textId) {
    return lookupDescription(proItemMsg, textId);
}
// With a snapshot, the description is looked up under descriptionId of the text ID, as
// lookupDescription does for a file.
std::string itemDescription(const MessageSnapshot& proItem, std::string_view textId) {
    return proItem.lookup(descriptionId(textId));
}

// The one mapping from each name refresh to its table, its lookup and the control that
// shows the name, for tables read by path and tables read once alike.
template <class Tables>
void namesAfter(Refresh what, std::string_view text, int fireFilePosition, const Tables& t,
                const std::function<void(const ShownReference&)>& show) {
    // Each case checks only the tables its lookup uses. A missing table skips the refresh without
    // a call to show. The name is shown before the description.
    switch (what) {
    case Refresh::NameAndDescription:
        if (t.proItem) {
            show({ctl::nameField, itemName(*t.proItem, text)});
            show({ctl::descField, itemDescription(*t.proItem, text)});
        }
        break;
    case Refresh::MaterialName:
        if (t.proto)
            show({ctl::materialNameField, materialName(*t.proto, text)});
        break;
    case Refresh::DamageTypeName:
        if (t.proto)
            show({ctl::damageTypeNameField, damageTypeName(*t.proto, text)});
        break;
    case Refresh::AmmoTypeName:
        if (t.proto)
            show({ctl::ammoTypeNameFIeld, ammoTypeName(*t.proto, text)});
        break;
    case Refresh::DefaultAmmoName:
        if (t.proItem)
            show({ctl::ammoNameField, defaultAmmoName(*t.proItem, text)});
        break;
    case Refresh::ProjectileName:
        // A projectile name needs both the critter and misc tables.
        if (t.crit && t.misc)
            show({ctl::fireArtNameField, projectileName(*t.crit, *t.misc, fireFilePosition, text)});
        break;
    default:
        break;
    }
}

} // namespace

void lookUpNames(Refresh what, std::string_view text, int fireFilePosition,
                 const NameTables& tables, const std::function<void(const ShownReference&)>& show) {
    namesAfter(what, text, fireFilePosition, tables, show);
}

void lookUpNames(Refresh what, std::string_view text, int fireFilePosition,
                 const DerivedPaths& paths,
                 const std::function<void(const ShownReference&)>& show) {
    // The pointers are into `paths` and are used only during this call.
    const PathTables tables{.proto = &paths.protoMsg,
                            .proItem = &paths.proItemMsg,
                            .crit = &paths.proCritMsg,
                            .misc = &paths.proMiscMsg};
    namesAfter(what, text, fireFilePosition, tables, show);
}

void lookUpReferences(Refresh what, const RecordForm& form, const DerivedPaths& paths,
                      const std::function<void(const ShownReference&)>& show) {
    // These lambdas read the form when called, not before. A field that show fills in one case is
    // seen by a later read.
    const auto text = [&](std::string_view control) { return form.text(control); };
    const auto entry = [&](std::string_view control) { return form.listEntry(control); };
    const PathTables tables{.proto = &paths.protoMsg,
                            .proItem = &paths.proItemMsg,
                            .crit = &paths.proCritMsg,
                            .misc = &paths.proMiscMsg};
    // The fire file position defaults to -1. Only the projectile refresh passes a real one.
    const auto names = [&](std::string_view source, int fireFilePosition = -1) {
        namesAfter(what, text(source), fireFilePosition, tables, show);
    };
    switch (what) {
    case Refresh::NameAndDescription:
        names(ctl::textIDfield);
        break;
    case Refresh::GroundPreview:
        // A preview is a file path marked as a picture, built from the list's folder and its
        // chosen entry.
        show({ctl::groundPic, previewFile(paths.itemsLstFolder, entry(ctl::groundArtList)), true});
        break;
    case Refresh::InventoryPreview:
        show({ctl::invPic, previewFile(paths.invenLstFolder, entry(ctl::invenArtList)), true});
        break;
    case Refresh::MaterialName:
        names(ctl::materialIDfield);
        break;
    case Refresh::DamageTypeName:
        names(ctl::damageTypeIDfield);
        break;
    case Refresh::AmmoTypeName:
        names(ctl::ammoTypeIDfield);
        break;
    case Refresh::DefaultAmmoName:
        // The marker shows as "0", and so does its name.
        namesAfter(what, markerCorrection(what, form).value_or(text(ctl::ammoIDfield)), -1, tables,
                   show);
        break;
    case Refresh::ProjectileName:
        // A projectile name depends on the projectile file list's position as well as the ID.
        names(ctl::fireArtIDField, form.position(ctl::fireFileList));
        break;
    case Refresh::MaleLooks:
        show({ctl::maleLooksDesc, looksDescription(entry(ctl::maleLooksList))});
        break;
    case Refresh::FemaleLooks:
        show({ctl::femaleLooksDesc, looksDescription(entry(ctl::femaleLooksList))});
        break;
    // These refreshes look nothing up, so show is not called.
    case Refresh::None:
    case Refresh::PageStep:
    case Refresh::Enabling:
        break;
    }
}

} // namespace zantor
