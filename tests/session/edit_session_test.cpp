// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "record/field_value.h"
#include "record/fields.h"
#include "record/item_file.h"
#include "record/value_form.h"
#include "session/edit_session.h"
#include "session/reference_names.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

using namespace zantor;
using namespace zantor::test;

namespace {

// Entries are {id}{}{text} lines ended by CRLF: 100 and 101 are the name and description of text
// ID 100, and 000 is the entry the ammunition lookup shows for the marker.
constexpr const char* kMsg = "{100}{}{Knife}\r\n{101}{}{A small knife.}\r\n{000}{}{No ammo}\r\n";

// A weapon with text id 100 and the default ammunition marker, beside its pro_item.msg.
struct World {
    TempDir dir;
    std::string item;
    std::string msg;
    EditSession session;
    ValueForm form;

    // The order matters: paths are set before open so the session finds pro_item.msg in the
    // temporary folder, display fills the form the tests edit, and rememberName gives the name
    // that a refused save must leave in place.
    explicit World(SavePolicy policy = {}) : session(policy) {
        // makeItem(3, 122) gives a 122-byte weapon; offset 4 takes text ID 100 and offset 113 the
        // value the form later shows in ammoIDfield.
        Bytes bytes = makeItem(3, 122);
        put32(bytes, 4, 100);
        put32(bytes, 113, 17821695);
        item = dir.write("weapon.pro", bytes);
        msg = dir.write("pro_item.msg", std::string(kMsg));
        DerivedPaths paths;
        paths.setMsgFolder(dir.path().string());
        session.setPaths(paths);
        session.open(item);
        session.display(form);
        session.rememberName("Knife");
    }
};

} // namespace

TEST(EditSession, aFieldThatIsNotANumberStopsSaveBeforeEitherFileIsWritten) {
    // Both save kinds parse every form field before any write, so after the refusal the item,
    // pro_item.msg and the SaveAs target are as they were.
    for (const SaveKind kind : {SaveKind::Save, SaveKind::SaveAs}) {
        World w;
        const Bytes before = readAll(w.item);
        w.form.setText("priceField", "12x");
        const ItemTextsEdit texts{"100", "Blade", "Sharp."};
        const std::string target = w.dir.file("copy.pro");
        EXPECT_EQ(errorOf([&] { w.session.save(kind, w.form, &texts, target); }),
                  "'12x' is not a valid integer value");
        EXPECT_EQ(readText(w.msg), kMsg);
        EXPECT_EQ(readAll(w.item), before);
        EXPECT_FALSE(std::filesystem::exists(target));
        EXPECT_EQ(w.session.rememberedName(), "Knife");
    }
}

TEST(EditSession, saveWritesTheTextsThenTheItemAndRemembersTheName) {
    World w;
    w.form.setText("priceField", "77");
    // Marking the session unsaved first lets saved() after the call show that a successful save
    // clears the flag.
    w.session.markUnsaved();
    const ItemTextsEdit texts{"100", "Caf\u00E9 blade", "Sharp."};
    w.session.save(SaveKind::Save, w.form, &texts);
    // The texts reach pro_item.msg in the table's single-byte form, with the é as byte 0xE9; the
    // description replaces entry 101 and entry 000 is untouched.
    EXPECT_EQ(readText(w.msg), "{100}{}{Caf\xE9 blade}\r\n{101}{}{Sharp.}\r\n{000}{}{No ammo}\r\n");
    EXPECT_EQ(get32(readAll(w.item), 48), 77);
    // The in-memory record header carries the new price too, not only the file.
    EXPECT_EQ(get32(Bytes(w.session.record().header.begin(), w.session.record().header.end()), 48),
              77);
    EXPECT_EQ(w.session.rememberedName(), "Caf\xE9 blade");
    EXPECT_TRUE(w.session.saved());
    EXPECT_TRUE(isReadOnly(w.item));
}

TEST(EditSession, withoutTextsThePolicyLeavesProItemMsgAlone) {
    // Texts are passed, but writeTexts false makes save leave the table alone.
    World w(SavePolicy{.writeTexts = false});
    const ItemTextsEdit texts{"100", "Blade", "Sharp."};
    w.session.save(SaveKind::Save, w.form, &texts);
    EXPECT_EQ(readText(w.msg), kMsg);
}

TEST(EditSession, namesThatCannotBeStoredAreRefusedBeforeAnythingIsWritten) {
    // One name breaks the one-line entry format and the other holds a character outside the
    // table's code page; each is refused with no file touched.
    const std::pair<ItemTextsEdit, const char*> cases[] = {
        {{"100", "Two\nlines", ""}, "The name is one line: it cannot hold a line break"},
        {{"100", "\u4E00", ""},
         "The name holds characters that the game's text tables cannot store: \u4E00"},
    };
    for (const auto& [texts, error] : cases) {
        World w;
        const Bytes before = readAll(w.item);
        EXPECT_EQ(errorOf([&] { w.session.save(SaveKind::Save, w.form, &texts); }), error);
        EXPECT_EQ(readText(w.msg), kMsg);
        EXPECT_EQ(readAll(w.item), before);
    }
}

TEST(EditSession, aFailedOpenKeepsTheOpenItem) {
    World w;
    // A copy of the record taken before the failing open shows that the loaded data, not only the
    // path, survives.
    const ItemRecord before = w.session.record();
    // A 60-byte weapon is shorter than the read needs, so open fails partway and the session must
    // keep the item it had.
    EXPECT_EQ(errorOf([&] { w.session.open(w.dir.write("short.pro", makeItem(3, 60))); }),
              "Read beyond end of file");
    EXPECT_EQ(w.session.openPath(), w.item);
    EXPECT_EQ(w.session.record().header, before.header);
}

TEST(ReferenceNames, theDefaultAmmunitionMarkerShowsAsZeroAndNamesEntryZero) {
    World w;
    // The marker stored at offset 113 is corrected to "0" only for the default-ammunition refresh;
    // other refreshes, such as the material name, get no correction.
    EXPECT_EQ(markerCorrection(Refresh::DefaultAmmoName, w.form), "0");
    EXPECT_EQ(markerCorrection(Refresh::MaterialName, w.form), std::nullopt);
    std::map<std::string, std::string> shown;
    // The callback gets one ShownReference per control filled; the marker resolves to entry 000,
    // so only ammoNameField is shown, with "No ammo".
    lookUpReferences(Refresh::DefaultAmmoName, w.form, w.session.paths(),
                     [&](const ShownReference& r) { shown[std::string(r.control)] = r.text; });
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"ammoNameField", "No ammo"}}));
    // One more than the marker is an ordinary ID and needs no correction.
    w.form.setText("ammoIDfield", "17821696");
    EXPECT_EQ(markerCorrection(Refresh::DefaultAmmoName, w.form), std::nullopt);
}

TEST(EditSession, saveRefusesAFileChangedSinceItWasReadUntilTheUserTookThatVersion) {
    TempDir dir;
    const Bytes first = makeItem(1, 65);
    Bytes other = first;
    put32(other, 48, 99);
    const std::string item = dir.write("c.pro", first);
    EditSession session(SavePolicy{false});
    session.open(item);
    ValueForm form;
    session.display(form);
    EXPECT_EQ(session.diskChange(), DiskChange::Same);

    dir.write("c.pro", other);
    EXPECT_EQ(session.diskChange(), DiskChange::Changed);
    // The save is refused with a message naming the change on disk, and the other writer's bytes
    // stay.
    EXPECT_NE(errorOf([&] { session.save(SaveKind::Save, form, nullptr); }).find("changed on disk"),
              std::string::npos);
    EXPECT_EQ(readAll(item), other);

    // Accepting the disk version lets the next save write the session's own record over it;
    // afterwards diskChange is Same because the session knows the bytes it wrote itself.
    session.acceptDiskVersion(); // "Keep mine"
    session.save(SaveKind::Save, form, nullptr);
    EXPECT_EQ(readAll(item), first);
    EXPECT_EQ(session.diskChange(), DiskChange::Same); // our own write
}

// Another writer changed the item between our read and our save: a bulk edit puts its
// own fields over the newer file, and refuses a field both writers changed.
TEST(EditSession, aBulkEditLandsOnTheNewerFileAndRefusesAFieldBothChanged) {
    const Field& price = *fieldByControl("priceField");
    const Field& weight = *fieldByControl("weightField");
    struct Case {
        const Field* theirs;
        std::int64_t theirValue;
        std::string error; // empty: both edits kept
    };
    // Three cases: the other writer changed weight, changed price to the same 5 this patch sets,
    // or changed price to 9; only the last is a conflict.
    for (const Case& c :
         {Case{&weight, 9, ""}, Case{&price, 5, ""},
          Case{&price, 9, "Price was changed by another writer meanwhile (to 9)"}}) {
        TempDir dir;
        const std::string item = dir.write("c.pro", makeItem(1, 65));
        EditSession session(SavePolicy{false});
        session.open(item);
        ItemRecord other = session.record();
        storeField(other, *c.theirs, c.theirValue);
        const Bytes theirs = itemFileBytes(other);
        dir.write("c.pro", theirs);

        const std::string error = errorOf([&] {
            // The patch sets only price to 5; errorOf returns "no error" when nothing is thrown.
            session.savePatch(ItemPatch{{{&price, 5}}, {}, {}}, SaveKind::Save);
        });
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(readAll(item), theirs);
            continue;
        }
        EXPECT_EQ(error, "no error");
        const Bytes saved = readAll(item);
        EXPECT_EQ(storedNumber(session.record(), price), 5);
        EXPECT_EQ(get32(saved, 48), 5);
        storeField(other, price, 5);
        // The saved file equals their record with price 5 laid over it, so their field survives
        // the patch.
        EXPECT_EQ(saved, itemFileBytes(other)); // their field kept
        EXPECT_EQ(session.diskChange(), DiskChange::Same);
    }
}
