// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "record/field_value.h"
#include "record/item_file.h"
#include "record/value_form.h"
#include "support/item_bytes.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// An item record read from the given bytes, and the form the record display filled.
struct Shown {
    ItemRecord record;
    ValueForm form;
};

// Reads the bytes into the record, then lets the record display fill the form from it.
Shown show(const Bytes& file) {
    Shown s;
    readItemBytes(file, s.record);
    recordDisplay(s.record, s.form);
    return s;
}

// Stores the form back into the record under the given rule and returns the bytes a save would
// write.
Bytes updated(Shown& s, AttackModeRule rule = AttackModeRule::Save) {
    recordUpdate(s.record, s.form, rule);
    return itemFileBytes(s.record);
}

// Records every call the record display makes, in order.
class RecordingForm : public ValueForm {
public:
    // Control names in the order they were set, with "<n>" entries marking each refresh.
    std::vector<std::string> calls;
    void setText(std::string_view c, const std::string& t) override {
        calls.emplace_back(c);
        // Forwards to the base so the form still holds the values the display sets.
        ValueForm::setText(c, t);
    }
    void setPosition(std::string_view c, int p) override {
        calls.emplace_back(c);
        ValueForm::setPosition(c, p);
    }
    // A refresh is only recorded, not forwarded to the base.
    void refresh(Refresh what) override { calls.push_back("<" + std::to_string(int(what)) + ">"); }
};

std::string ref(Refresh r) {
    // Builds the same marker refresh records, for the expected list.
    return "<" + std::to_string(int(r)) + ">";
}

} // namespace

TEST(RecordForm, weaponDisplayRunsEachRefreshRightAfterItsField) {
    Bytes file = makeItem(3, 122);
    ItemRecord record;
    readItemBytes(file, record);
    RecordingForm form;
    recordDisplay(record, form);
    using R = Refresh;
    // Each refresh comes right after the field it depends on, e.g. MaterialName after
    // materialIDfield. Enabling comes last, after every field.
    const std::vector<std::string> expected{"itemIDfield",
                                            "textIDfield",
                                            ref(R::NameAndDescription),
                                            "groundArtList",
                                            ref(R::GroundPreview),
                                            "materialIDfield",
                                            ref(R::MaterialName),
                                            "weightField",
                                            "priceField",
                                            "invenArtList",
                                            ref(R::InventoryPreview),
                                            "iTypeList",
                                            ref(R::PageStep),
                                            "atkMode1List",
                                            "atkMode2List",
                                            "looksList",
                                            "minDmgField",
                                            "maxDmgField",
                                            "damageTypeIDfield",
                                            ref(R::DamageTypeName),
                                            "range1Field",
                                            "range2Field",
                                            "fireFileList",
                                            ref(R::ProjectileName),
                                            "fireArtIDField",
                                            "minSTfield",
                                            "ap1field",
                                            "ap2field",
                                            "reloadAP",
                                            "burstAmmoField",
                                            "ammoTypeIDfield",
                                            ref(R::AmmoTypeName),
                                            "ammoIDfield",
                                            ref(R::DefaultAmmoName),
                                            "capacityField",
                                            "fireSoundIDfield",
                                            ref(R::Enabling)};
    EXPECT_EQ(form.calls, expected);
}

TEST(RecordForm, armorDisplayDescribesEachLooksRightAfterItsList) {
    ItemRecord record;
    readItemBytes(makeItem(0, 129), record);
    RecordingForm form;
    recordDisplay(record, form);
    const auto& c = form.calls;
    ASSERT_GE(c.size(), 5u);
    // Only the last five calls are compared: each looks list is followed by its own refresh, then
    // Enabling.
    EXPECT_EQ(std::vector<std::string>(c.end() - 5, c.end()),
              (std::vector<std::string>{"maleLooksList", ref(Refresh::MaleLooks), "femaleLooksList",
                                        ref(Refresh::FemaleLooks), ref(Refresh::Enabling)}));
}

TEST(RecordForm, attackModeRowsFollowTheRuleOfSaveAndOfSaveAs) {
    struct Case {
        int m1, m2;
        AttackModeRule rule;
        std::uint8_t byte27;
        bool swapped;
    };
    // Byte 27 holds mode 1 in the low half and mode 2 in the high half: m1 6, m2 7 gives 0x76.
    // Save turns it into 0x67 and swaps the rows, SaveAs keeps it. Mode pair 5,0 is the other way
    // round: SaveAs makes 0x50 and swaps. Equal modes never swap.
    const Case cases[] = {
        {6, 7, AttackModeRule::Save, 0x67, true},  {6, 7, AttackModeRule::SaveAs, 0x76, false},
        {0, 5, AttackModeRule::Save, 0x50, false}, {0, 5, AttackModeRule::SaveAs, 0x50, false},
        {5, 0, AttackModeRule::Save, 0x05, false}, {5, 0, AttackModeRule::SaveAs, 0x50, true},
        {3, 3, AttackModeRule::Save, 0x33, false}, {8, 8, AttackModeRule::SaveAs, 0x88, false},
    };
    for (const auto& c : cases) {
        Bytes file = makeItem(3, 122);
        file[27] = static_cast<unsigned char>(c.m2 * 16 + c.m1);
        // Ranges at 73 and 77 and AP values at 89 and 93 are all set to distinct numbers, so a
        // swap of the two rows shows in the bytes.
        put32(file, 73, 11); // range 1
        put32(file, 77, 22); // range 2
        put32(file, 89, 3);  // AP 1
        put32(file, 93, 4);  // AP 2
        Shown s = show(file);
        EXPECT_EQ(s.form.position("atkMode1List"), c.m1);
        EXPECT_EQ(s.form.position("atkMode2List"), c.m2);
        const Bytes out = updated(s, c.rule);
        EXPECT_EQ(out[27], c.byte27) << c.m1 << "," << c.m2;
        EXPECT_EQ(get32(out, 73), c.swapped ? 22 : 11);
        EXPECT_EQ(get32(out, 77), c.swapped ? 11 : 22);
        EXPECT_EQ(get32(out, 89), c.swapped ? 4 : 3);
        EXPECT_EQ(get32(out, 93), c.swapped ? 3 : 4);
        // Reopening shows the swapped pair in the exchanged rows.
        Shown again = show(out);
        // The reopened form shows range 22 in row 1 whenever the rows were swapped on save.
        EXPECT_EQ(again.form.text("range1Field"), c.swapped ? "22" : "11");
    }
}

TEST(RecordForm, attackModeCodesWithoutAnEntryAreKept) {
    Bytes file = makeItem(3, 122);
    file[27] = 0x9C; // 12 and 9: no list entry for either
    Shown s = show(file);
    // -1 means no entry is selected, and the update then writes the byte read, not a default.
    EXPECT_EQ(s.form.position("atkMode1List"), -1);
    EXPECT_EQ(updated(s, AttackModeRule::Save)[27], 0x9C);
}

TEST(RecordForm, statisticRule) {
    Bytes file = makeItem(2, 125);
    put32(file, 57, -2);
    put32(file, 61, -1);
    put32(file, 65, 37);
    Shown s = show(file);
    // -2 shows at 39, -1 at 0 and 37 at 38, so the stored values and the positions are not in the
    // same order.
    EXPECT_EQ(s.form.position("statList1"), 39); // "Min value of stat 2"
    EXPECT_EQ(s.form.position("statList2"), 0);  // "None"
    EXPECT_EQ(s.form.position("statList3"), 38); // message 137
    Bytes out = updated(s);
    EXPECT_EQ(get32(out, 57), -2);
    EXPECT_EQ(get32(out, 61), -1);
    EXPECT_EQ(get32(out, 65), 37);

    // Position 0 in list 1 stores -1, and position 1 in list 3 stores 0.
    s.form.setPosition("statList1", 0);
    s.form.setPosition("statList3", 1);
    out = updated(s);
    EXPECT_EQ(get32(out, 57), -1);
    EXPECT_EQ(get32(out, 65), 0);
}

TEST(RecordForm, statisticsWithoutAnEntryAreKeptNotTurnedIntoMinValue) {
    Bytes file = makeItem(2, 125);
    put32(file, 57, 38); // one past the last statistic: would land on "Min value of stat 2"
    put32(file, 61, -2); // the second list has no such entry
    put32(file, 65, 1000);
    Shown s = show(file);
    // All three lists show no selection, and the update keeps each value as read.
    EXPECT_EQ(s.form.position("statList1"), -1);
    EXPECT_EQ(s.form.position("statList2"), -1);
    EXPECT_EQ(s.form.position("statList3"), -1);
    const Bytes out = updated(s);
    EXPECT_EQ(get32(out, 57), 38);
    EXPECT_EQ(get32(out, 61), -2);
    EXPECT_EQ(get32(out, 65), 1000);
}

TEST(RecordForm, addictionCodeOutsideTheTableSurvivesUntilChosen) {
    Bytes file = makeItem(2, 125);
    put32(file, 117, 60);
    Shown s = show(file);
    // 60 is not in the table: the list shows position 0, but the record keeps the code and writes
    // 60 back.
    EXPECT_EQ(s.form.position("addList"), 0);
    EXPECT_EQ(s.record.addictionCode, 60);
    EXPECT_EQ(get32(updated(s), 117), 60);
    s.record.addictionCode = addictionCodeAt(0); // the user chooses "None"
    // Only a code picked from the table replaces it; position 0 stores 0.
    EXPECT_EQ(get32(updated(s), 117), 0);

    put32(file, 117, 70);
    // 70 is a table code and shows at position 6.
    EXPECT_EQ(show(file).form.position("addList"), 6);
}

TEST(RecordForm, oneByteFieldsKeepTheirLowEightBits) {
    Shown s = show(makeItem(3, 122));
    s.form.setText("damageTypeIDfield", "300");
    s.form.setText("fireSoundIDfield", "-1");
    const Bytes out = updated(s);
    // Only the low eight bits are stored: 300 becomes 44 (300-256), and -1 becomes 255.
    EXPECT_EQ(out[72], 44);
    EXPECT_EQ(out[121], 255);
}

TEST(RecordForm, negativeNumbersShowSignedAndWriteBackTheSameBytes) {
    Bytes file = makeItem(4, 81);
    put32(file, 77, -1);
    Shown s = show(file);
    EXPECT_EQ(s.form.text("DRdmgMod"), "-1");
    // A 32-bit -1 shows as "-1" and writes back the same four bytes, so the whole file is
    // unchanged.
    EXPECT_EQ(updated(s), file);
}

TEST(RecordForm, typeCodesAreRewrittenWhilePositionsStay) {
    Bytes file = makeItem(0, 129);
    file[52] = 0;
    file[121] = 9;
    file[125] = 0;
    put24(file, 53, 42);
    put24(file, 122, 5);
    // The 24-bit numbers after the type bytes set the positions, 42 and 5, while the type bytes
    // themselves read 0 or 9.
    Shown s = show(file);
    EXPECT_EQ(s.form.position("invenArtList"), 42);
    EXPECT_EQ(s.form.position("maleLooksList"), 5);
    const Bytes out = updated(s);
    // On update each type byte is rewritten with its fixed code, 7 at 52 and 1 at 121 and 125,
    // whatever the file held.
    EXPECT_EQ(out[52], 7);
    EXPECT_EQ(out[121], 1);
    EXPECT_EQ(out[125], 1);
}

TEST(RecordForm, projectileKeepsItsFileByteAsTheTopByte) {
    Bytes file = makeItem(3, 122);
    file[81] = 5;
    put24(file, 82, 12);
    Shown s = show(file);
    // Byte 81 picks the list entry, and the 24 bits after it give the art number.
    EXPECT_EQ(s.form.position("fireFileList"), 5);
    EXPECT_EQ(s.form.text("fireArtIDField"), "12");
    s.form.setPosition("fireFileList", 1);
    s.form.setText("fireArtIDField", "70000");
    const Bytes out = updated(s);
    // 70000 is 0x011170, written high byte first at 82 to 84, after the file byte 1 at 81.
    EXPECT_EQ(out[81], 1);
    EXPECT_EQ(out[82], 0x01);
    EXPECT_EQ(out[83], 0x11);
    EXPECT_EQ(out[84], 0x70);
}

TEST(RecordForm, listsWithoutASelectionStoreBackTheValueRead) {
    Bytes file = makeItem(4, 81);
    put32(file, 8, 5);   // ground picture
    // 19 is one past the calibre list, so no entry is selected.
    put32(file, 57, 19); // calibre: one past the list
    Shown s = show(file);
    EXPECT_EQ(s.form.position("ammoTypeList"), -1);
    // No selection in the art list still stores back the 5 that was read.
    s.form.setPosition("groundArtList", -1); // an art list shorter than the number
    const Bytes out = updated(s);
    EXPECT_EQ(get32(out, 8), 5);
    EXPECT_EQ(get32(out, 57), 19);
}

TEST(RecordForm, conversionStopsAtTheFirstBadFieldWithTheFieldsBeforeItStored) {
    Shown s = show(makeItem(1, 65));
    s.form.setText("itemIDfield", "77");
    s.form.setText("weightField", "12kg");
    s.form.setText("priceField", "99");
    s.form.setText("containerCapacity", "x");
    try {
        recordUpdate(s.record, s.form, AttackModeRule::Save);
        ADD_FAILURE();
    } catch (const Error& e) {
        // Fields convert in form order and stop at the first bad one, so "x" in containerCapacity
        // is never reached.
        EXPECT_STREQ(e.what(), "'12kg' is not a valid integer value");
    }
    // itemID, before the bad weight, is already stored; price, after it, is not.
    EXPECT_EQ(readInt32(s.record.header, 0), 77);
    EXPECT_NE(readInt32(s.record.header, 48), 99);
}

TEST(RecordForm, unknownTypesShowTheCommonFieldsOnly) {
    Shown s = show(makeItem(9, 80));
    EXPECT_EQ(s.record.typeName(), "");
    EXPECT_EQ(s.form.position("iTypeList"), -1);
    // For an unknown type the form holds exactly the common fields and the type list has no
    // selection.
    EXPECT_EQ(s.form.values().size(), commonFields().size());
}

TEST(RecordForm, storeValueOverridesTheHighByte) {
    ItemRecord r;
    // The last argument, when not -1, overrides the byte at the offset. -1 stores the whole 32-bit
    // value.
    storeValue(r, Section::Header, -2, 0, -1);
    // With 7 given, byte 52 becomes 7 and the low 24 bits of the value go to 53 to 55.
    storeValue(r, Section::Header, 0x00ABCDEF, 52, 7);
    // Offsets are file offsets: in the weapon area index 81-57 is written, and it gets the low
    // eight bits of 0x1FF.
    storeValue(r, Section::Weapon, 0x7F000001, 81, 0x1FF);
    EXPECT_EQ(readInt32(r.header, 0), -2);
    EXPECT_EQ(r.header[52], 7);
    EXPECT_EQ(readUInt24(r.header, 53), 0xABCDEFu);
    EXPECT_EQ(r.weapon[81 - 57], 0xFF);
    // The key section takes no store, so the key area stays zero.
    storeValue(r, Section::Key, 5, 57, -1); // no store into the key section
    EXPECT_EQ(r.key[0], 0);
}

// The positions worth trying for a list: around both ends of what it holds.
std::vector<std::int64_t> probeNumbers(const Field& f) {
    // The upper end is the list size, or 0xFFFFFF for coded lists with no size, or 6 otherwise. A
    // size of 19 probes 17 to 21, besides -3 to 2.
    const std::int64_t last = f.listSize > 0                   ? f.listSize
                              : f.kind == FieldKind::ListCoded ? 0xFFFFFF
                                                               : 6;
    std::vector<std::int64_t> v;
    for (std::int64_t i = -3; i <= 2; ++i)
        v.push_back(i);
    for (std::int64_t i = last - 2; i <= last + 2; ++i)
        v.push_back(i);
    return v;
}

TEST(RecordForm, everyListShowsAndSavesBackEveryStoredNumberAndEachEntryItsOwn) {
    // Every list field except the item type is tried, since changing the type would change which
    // fields exist.
    for (const Field* f : allFields()) {
        if (!isListField(*f) || f->kind == FieldKind::ItemType)
            continue;
        for (const std::int64_t v : probeNumbers(*f)) {
            ItemRecord probe;
            readItemBytes(makeItemShowing(f->section, 5), probe); // Save's rule swaps no rows
            storeField(probe, *f, v);
            // The value the record holds after storing; the checks use it rather than v.
            const std::int64_t stored = storedNumber(probe, *f);
            SCOPED_TRACE(std::string(f->control) + " = " + std::to_string(stored));
            Shown s{probe, {}};
            recordDisplay(s.record, s.form);
            updated(s);
            EXPECT_EQ(storedNumber(s.record, *f), stored); // shown, saved unchanged
            const int p = positionOfStored(*f, stored);
            // Only values that have a list entry must map to a position and back to themselves.
            if (p >= 0) {
                EXPECT_EQ(storedOfPosition(*f, p), stored);
                EXPECT_EQ(s.form.position(f->control), p);
            }
        }
        // Each entry the user picks stores the number that shows it again.
        ItemRecord probe;
        readItemBytes(makeItemShowing(f->section, 5), probe);
        // Lists with no size are tried on their first four entries.
        const int entries = f->listSize > 0 ? f->listSize : 4;
        for (int pick = 0; pick < entries; ++pick) {
            Shown e{probe, {}};
            recordDisplay(e.record, e.form);
            e.form.setPosition(f->control, pick);
            // The addiction list takes its code from the record rather than the form, so the pick
            // is set there directly.
            if (f->kind == FieldKind::Addiction)
                e.record.addictionCode = static_cast<std::int32_t>(storedOfPosition(*f, pick));
            updated(e);
            // Each pick stores a number that shows the same entry when read back.
            EXPECT_EQ(positionOfStored(*f, storedNumber(e.record, *f)), pick) << f->control;
        }
    }
}
