// SPDX-License-Identifier: GPL-3.0-or-later
#include "compare/item_compare.h"
#include "compare/message_merge.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"
#include "texts/message_lookup.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

// A weapon whose bytes no field shows at 12 onwards are known, fields set by offset.
Bytes weapon() {
    // Only this item's section is set; the comment above describes the layout the tests rely on.
    return makeItemShowing(Section::Weapon);
}

ItemDifference differenceOf(const Bytes& a, const Bytes& b) {
    // Both sides use only the fixed lists, so names such as "Baton" and "Armor" come from lists
    // built into the program.
    const TableTexts& texts = TableTexts::fixedListsOnly();
    return compareItems(loadItem(a), loadItem(b), texts, texts, false);
}

std::string asString(const Bytes& b) {
    // Copies the bytes one char each, so message text compares directly as a string.
    return std::string(b.begin(), b.end());
}

} // namespace

TEST(CompareItems, namesEachChangedFieldByItsLabelAndReportsBytesNoFieldShows) {
    const Bytes a = weapon();
    Bytes b = a;
    // Price is a 32-bit value at offset 48, and the Looks list reads the single byte at 60.
    put32(b, 48, 66); // Price
    b[60] = 2;        // Looks: Baton
    b[13] ^= 0xFF;    // no field shows byte 13
    const ItemDifference d = differenceOf(a, b);
    // Only the two labelled fields appear as values, in form order. The flipped byte 13 is
    // reported separately, with a's old byte.
    ASSERT_EQ(d.values.size(), 2u);
    EXPECT_EQ(d.values[0].label, "Price");
    EXPECT_EQ(d.values[0].b, "66");
    EXPECT_EQ(d.values[1].label, "Looks");
    EXPECT_EQ(d.values[1].b, "Baton");
    ASSERT_EQ(d.bytes.size(), 1u);
    EXPECT_EQ(d.bytes[0].offset, 13u);
    EXPECT_EQ(d.bytes[0].a, Bytes{a[13]});
    // Identical bytes give an empty difference.
    EXPECT_TRUE(differenceOf(a, a).empty());
}

TEST(CompareItems, aLongerFileAndAnotherTypeShowAsSuch) {
    const Bytes a = weapon();
    Bytes longer = a;
    longer.push_back(9);
    const ItemDifference d = differenceOf(a, longer);
    ASSERT_EQ(d.bytes.size(), 1u);
    // One extra byte shows as a byte difference at a's length, with nothing on a's side.
    EXPECT_EQ(d.bytes[0].offset, a.size());
    EXPECT_TRUE(d.bytes[0].a.empty());

    const Bytes armor = makeItemShowing(Section::Armor);
    const ItemDifference t = differenceOf(a, armor);
    // Finds a change by its control name, or returns null when that control did not change.
    const auto field = [&](std::string_view control) {
        for (const ValueChange& v : t.values)
            if (v.control == control)
                return &v;
        return static_cast<const ValueChange*>(nullptr);
    };
    ASSERT_NE(field("iTypeList"), nullptr);
    EXPECT_EQ(field("iTypeList")->b, "Armor");
    ASSERT_NE(field("ACfield"), nullptr);
    // A field that only one type has shows with no value on the side that lacks it.
    EXPECT_FALSE(field("ACfield")->a.has_value()); // a weapon has no armor class
}

TEST(ItemAsText, isOneFieldALineAndTheSameForTheSameBytes) {
    Bytes a = weapon();
    put32(a, 48, 40);
    const std::string text = itemAsText(a);
    EXPECT_NE(text.find("\nPrice: 40\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Item type: Weapon\n"), std::string::npos);
    EXPECT_NE(text.find("Bytes no field shows at 12: "), std::string::npos);
    EXPECT_EQ(itemAsText(a), text);
    const std::string broken = itemAsText(Bytes(10, 1));
    EXPECT_EQ(broken, "Not an item file: Read beyond end of file\n"
                      "Bytes at 0: 01 01 01 01 01 01 01 01 01 01\n");
}

TEST(MergeItems, takesEachSidesFieldsAndConflictsOnTheSameFieldChangedDifferently) {
    const Bytes base = weapon();
    Bytes ours = base;
    put32(ours, 48, 66);
    Bytes theirs = base;
    put32(theirs, 44, 5);             // Weight
    theirs[13] = 0x42;                // a byte no field shows
    // The attack-mode byte holds two modes, one in each half. theirs sets only the high half and
    // ours only the low one.
    theirs[kAttackModeOffset] = 0x60; // attack mode 2 alone
    ours[kAttackModeOffset] = 0x04;   // attack mode 1 alone

    MergeResult r = mergeItems(base, ours, theirs);
    EXPECT_TRUE(r.conflicts.empty());
    Bytes expected = base;
    put32(expected, 48, 66);
    put32(expected, 44, 5);
    expected[13] = 0x42;
    // 0x64 takes the high half 0x60 from theirs and the low half 0x04 from ours, so the byte is
    // merged half by half rather than as a whole.
    expected[kAttackModeOffset] = 0x64;
    EXPECT_EQ(r.merged, expected);

    // The same change on both sides is none to merge.
    EXPECT_TRUE(mergeItems(base, ours, ours).conflicts.empty());

    Bytes clash = theirs;
    // Both sides now change Price, to different values: 66 in ours, 70 in clash. That is one
    // conflict.
    put32(clash, 48, 70);
    r = mergeItems(base, ours, clash);
    ASSERT_EQ(r.conflicts.size(), 1u);
    EXPECT_NE(r.conflicts[0].find("Price: base "), std::string::npos) << r.conflicts[0];
    EXPECT_NE(r.conflicts[0].find("ours 66, theirs 70"), std::string::npos) << r.conflicts[0];
    // The conflict keeps ours, and theirs' unrelated weight change is still merged.
    EXPECT_EQ(get32(r.merged, 48), 66); // ours kept in the conflict
    EXPECT_EQ(get32(r.merged, 44), 5);  // their other change still taken

    // Another type on one side while the other changed too: ours whole.
    r = mergeItems(base, ours, makeItemShowing(Section::Armor));
    // With theirs of another type while ours changed too, the result is ours unchanged, with one
    // conflict.
    EXPECT_EQ(r.merged, ours);
    EXPECT_EQ(r.conflicts.size(), 1u);
}

// One message merge case: what it tests, the three inputs, the expected result and the expected
// number of conflicts.
struct MessageMergeCase {
    const char* what;
    std::string base, ours, theirs, merged;
    std::size_t conflicts;
};

TEST(MergeMessages, mergesEntryByEntryKeepingEverythingElseOfOurs) {
    // Each entry is a line "{id}{}{text}", and the comment line before them belongs to the file,
    // not to an entry.
    const std::string base = "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{200}{}{Spear}\r\n";
    const MessageMergeCase cases[] = {
        {"different entries changed", base,
         "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{200}{}{Spear}\r\n",
         "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{200}{}{Pike}\r\n",
         "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{200}{}{Pike}\r\n", 0},
        {"entries added on both sides, in id order", base, base + "{300}{}{Club}\r\n",
         "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{150}{}{Axe}\r\n{200}{}{Spear}\r\n"
         "{400}{}{Rock}\r\n",
         "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{150}{}{Axe}\r\n{200}{}{Spear}\r\n"
         "{300}{}{Club}\r\n{400}{}{Rock}\r\n",
         0},
        {"the same id changed differently keeps ours", base,
         "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{200}{}{Spear}\r\n",
         "# items\r\n{100}{}{Blade}\r\n{101}{}{Sharp.}\r\n{200}{}{Pike}\r\n",
         "# items\r\n{100}{}{Dagger}\r\n{101}{}{Sharp.}\r\n{200}{}{Pike}\r\n", 1},
        {"removed on one side", base, "# items\r\n{100}{}{Knife}\r\n{200}{}{Spear}\r\n",
         "# items\r\n{100}{}{Knife}\r\n{101}{}{Sharp.}\r\n{200}{}{Spear!}\r\n",
         "# items\r\n{100}{}{Knife}\r\n{200}{}{Spear!}\r\n", 0},
        {"line feeds, bytes above 127, a text over two lines and a Ctrl-Z tail",
         "{1}{}{Caf\xe9}\n{2}{}{One\ntwo}\n\x1aold", "{1}{}{Caf\xe9!}\n{2}{}{One\ntwo}\n\x1aold",
         "{1}{}{Caf\xe9}\n{2}{}{One\nthree}\n{3}{}{New}\n\x1anew",
         "{1}{}{Caf\xe9!}\n{2}{}{One\nthree}\n{3}{}{New}\n\x1aold", 0},
    };
    for (const MessageMergeCase& c : cases) {
        const MergeResult r = mergeMessages(c.base, c.ours, c.theirs);
        // The description identifies the failing case.
        EXPECT_EQ(asString(r.merged), c.merged) << c.what;
        EXPECT_EQ(r.conflicts.size(), c.conflicts) << c.what;
        // Every entry of the result reads as the lookup reads it.
        for (const char* id : {"100", "200", "300", "400"}) {
            // Only ids present in the expected text are looked up. Each must read the same from
            // the merged bytes as from the expected text.
            if (c.merged.find(std::string("{") + id + "}") != std::string::npos) {
                EXPECT_EQ(lookupMessageIn(asString(r.merged), id), lookupMessageIn(c.merged, id));
            }
        }
    }
    // Case 2 is the one with a conflict, on id 100, and its message names that entry.
    const MergeResult conflict = mergeMessages(cases[2].base, cases[2].ours, cases[2].theirs);
    EXPECT_NE(conflict.conflicts[0].find("{100}"), std::string::npos);
}
