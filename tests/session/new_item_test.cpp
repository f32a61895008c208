// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/files.h"
#include "record/item_file.h"
#include "session/edit_session.h"
#include "session/new_item.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace zantor;
using namespace zantor::test;

namespace {

// An item folder and the folder of its pro_item.msg.
struct ItemFolder {
    TempDir dir;
    // pro_item.msg goes in files, apart from the items folder that FolderNumbers scans.
    ItemFolder() {
        std::filesystem::create_directories(dir.path() / "items");
        std::filesystem::create_directories(dir.path() / "files");
    }
    std::string items() const { return dir.file("items"); }
    std::string item(const std::string& name) const { return dir.file("items/" + name); }
    std::string msg() const { return dir.file("files/pro_item.msg"); }
    void writeMsg(const std::string& text) const { dir.write("files/pro_item.msg", text); }
    // An item of a type byte with its item ID and text ID.
    std::string add(const std::string& name, std::int32_t id, std::int32_t textId,
                    int typeByte = 3) const {
        // Weapons are 122 bytes and any other type byte gets the header plus 24 bytes; offset 0
        // takes the item ID and offset 4 the text ID.
        Bytes b = makeItem(typeByte, typeByte == 3 ? 122 : kHeaderSize + 24, 7);
        put32(b, 0, id);
        put32(b, 4, textId);
        return dir.write("items/" + name, b);
    }
    FolderNumbers numbers() const { return FolderNumbers(items(), msg()); }
    struct Numbered {
        const char* name;
        std::int32_t id;
        std::int32_t textId;
    };
    // An empty pro_item.msg and weapons of these numbers.
    static std::unique_ptr<ItemFolder> with(std::initializer_list<Numbered> items) {
        auto f = std::make_unique<ItemFolder>();
        f->writeMsg("");
        for (const Numbered& i : items)
            f->add(i.name, i.id, i.textId);
        return f;
    }
    DerivedPaths paths() const {
        DerivedPaths p;
        p.setMsgFolder(dir.file("files"));
        return p;
    }
};

} // namespace

TEST(NewItemNumbers, theNextItemIdFillsTheFirstGapAfterItsStart) {
    // Item IDs 1, 2 and 4 are used, and cut.pro adds 5. nextItemId returns the first unused ID
    // above its start: from 1 or 0 it passes 1 and 2 and gives 3, from 4 it passes 5 and gives 6,
    // and from 40 it gives 41.
    const auto f = ItemFolder::with({{"a.pro", 1, 100}, {"b.pro", 2, 200}, {"c.pro", 4, 300}});
    // Too short to open, but its header's ID is the game's to read: not free either.
    Bytes cut = makeItem(3, 60, 2);
    put32(cut, 0, 5);
    f->dir.write("items/cut.pro", cut);
    const FolderNumbers n = f->numbers();
    EXPECT_EQ(n.nextItemId(1), 3);
    EXPECT_EQ(n.nextItemId(0), 3);
    EXPECT_EQ(n.nextItemId(4), 6);
    EXPECT_EQ(n.nextItemId(40), 41);
}

#ifndef _WIN32
// Off Windows these are three distinct files, so IDs 1 to 3 and text IDs 100, 200 and 400 all
// count: from 100 the next text ID passes 200 to reach 300, and from 300 it passes 400 to reach
// 500.
TEST(NewItemNumbers, caseTwinsOfAnItemFileCountWithTheirOwnNumbers) {
    const auto f =
        ItemFolder::with({{"sword.pro", 1, 100}, {"SWORD.PRO", 2, 200}, {"Sword.Pro", 3, 400}});
    const FolderNumbers n = f->numbers();
    EXPECT_EQ(n.nextItemId(1), 4);
    EXPECT_EQ(n.nextTextId("100"), "300");
    EXPECT_EQ(n.nextTextId("300"), "500");
}
#endif

TEST(NewItemNumbers, aTextIdIsFreeOnlyWhenNeitherEntryIsUsedAnywhere) {
    ItemFolder f;
    // Text ID N owns entry N for its name and N+1 for its description; an item's text ID counts as
    // used even where the table has no entry for it.
    f.writeMsg("{100}{}{Rope}\r\n{101}{}{A coil.}\r\n"
               "{300}{}{Name alone}\r\n"
               "{401}{}{Description alone}\r\n"
               "{500}{}{}\r\n"
               "{800}{}{Lamp}\r\n{801}{}{Bright.}\r\n");
    f.add("rope.pro", 1, 100);
    f.add("twohundred.pro", 2, 200); // no entries, but the item uses the id
    f.add("odd.pro", 3, 599);        // its description is entry 600
    f.add("lamp.pro", 4, 701);       // its name is entry 701, beside 700's description
    const FolderNumbers n = f.numbers();
    struct Case {
        const char* id;
        bool free;
    };
    // Each of 100 to 800 is taken: 300 by its name alone, 400 because 401 is there, 500 by an
    // entry with empty text, 600 because odd.pro's description is entry 600, and 700 because
    // lamp.pro owns entry 701. "0900" is the same free number as 900.
    const Case cases[] = {{"100", false}, {"200", false}, {"300", false}, {"400", false},
                          {"500", false}, {"600", false}, {"700", false}, {"800", false},
                          {"900", true},  {"1000", true}, {"0900", true}};
    for (const Case& c : cases)
        EXPECT_EQ(n.textIdFree(c.id), c.free) << c.id;
    // Up from a text ID steps by its own rule, passing every used one.
    EXPECT_EQ(n.nextTextId("100"), "900");
    // From 100 the steps of 100 pass 200 through 800 to reach 900; from 150 the step is also 100,
    // and 250 with 251 is unused.
    EXPECT_EQ(n.nextTextId("150"), "250");
}

TEST(NewItemNumbers, noFreeNumberLeftIsRefusedByName) {
    ItemFolder f;
    f.writeMsg("{2147483600}{}{Last}\r\n");
    f.add("top.pro", 2147483647, 100);
    // Item ID 2147483647 is the largest 32-bit signed value, so nothing is left above 2147483646;
    // text IDs step by 100 from 2147483500, 2147483600 is used, and 2147483700 would not fit in 32
    // bits.
    const FolderNumbers n = f.numbers();
    EXPECT_EQ(errorOf([&] { n.nextItemId(2147483646); }),
              "no free item ID is left after 2147483646");
    EXPECT_EQ(errorOf([&] { n.nextTextId("2147483500"); }),
              "no free text ID is left above 2147483500");
}

TEST(NewItemNames, theNextFreeNameKeepsThePatternCaseAndWidth) {
    ItemFolder f;
    for (const char* name : {"WEAPON07.pro", "weapon08.PRO", "Knife.PRO", "AMMO0099.pro", "w9.pro"})
        f.dir.write(std::string("items/") + name, "x");
    std::filesystem::create_directories(f.dir.path() / "items" / "WEAPON09.pro");
    struct Case {
        const char* pattern;
        const char* name;
    };
    // Each name keeps the pattern's letters, extension case and digit width, raising the trailing
    // number while a file or folder of that name exists in any letter case: weapon08.PRO blocks 08
    // and the folder blocks 09, giving WEAPON10. A name with no digits gets 2, 99 in four digits
    // becomes 0100, w9 widens to w10, and an unused pattern comes back unchanged.
    const Case cases[] = {
        {"WEAPON07.pro", "WEAPON10.pro"}, // 08 is there in other letters, 09 is a folder
        {"Knife.PRO", "Knife2.PRO"},      {"AMMO0099.pro", "AMMO0100.pro"}, {"w9.pro", "w10.pro"},
        {"new01.pro", "new01.pro"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(freeFileName(f.items(), c.pattern), c.name) << c.pattern;
}

TEST(NewItemBlank, eachFieldTakesTheValueMostItemsOfTheTypeHold) {
    ItemFolder f;
    f.writeMsg("");
    // Prices 5, 5, 9 and weights 9, 7, 7 make 5 and 7 the most common values; the ID at offset 0
    // is their product, so no two items share one.
    for (const auto& [name, price, weight] :
         {std::tuple{"a.pro", 5, 9}, std::tuple{"b.pro", 5, 7}, std::tuple{"c.pro", 9, 7}}) {
        Bytes b = makeItem(3, 122, 3);
        put32(b, 48, price);
        put32(b, 44, weight);
        put32(b, 0, price * weight);
        f.dir.write(std::string("items/") + name, b);
    }
    const FolderNumbers n = f.numbers();
    const NewItemStart weapon = blankItem(n.items(), *itemTypeByName("weapon"));
    // The blank takes price 5 and weight 7 but ID 0, not any item's ID; byte 35 holds type 3 and
    // the name is built from the type.
    const Bytes bytes = itemFileBytes(weapon.record);
    ASSERT_EQ(bytes.size(), 122u);
    EXPECT_EQ(get32(bytes, 48), 5);
    EXPECT_EQ(get32(bytes, 44), 7);
    EXPECT_EQ(get32(bytes, 0), 0);
    EXPECT_EQ(bytes[35], 3);
    EXPECT_EQ(weapon.name, "New weapon");
    // No armor in the folder: zeros, with the type codes the pictures and looks imply.
    const NewItemStart armor = blankItem(n.items(), *itemTypeByName("armor"));
    // With no armor to count, every byte is zero except the three that the armor type sets.
    Bytes expected(kHeaderSize + 72, 0);
    expected[52] = 7;
    expected[121] = 1;
    expected[125] = 1;
    EXPECT_EQ(itemFileBytes(armor.record), expected);
    // A misc item is never too short to be opened.
    EXPECT_EQ(itemFileBytes(blankItem(n.items(), *itemTypeByName("misc")).record).size(),
              kHeaderSize + 4);
}

TEST(NewItem, aCopyKeepsEveryByteButItsNumbersAndGetsItsTexts) {
    ItemFolder f;
    f.writeMsg("{100}{}{Rope}\r\n{101}{}{A coil.}\r\n");
    const std::string source = f.add("ROPE01.pro", 10, 100);
    EditSession s;
    s.setPaths(f.paths());
    s.open(source);
    // ROPE01.pro is taken, so the free name is ROPE02.pro.
    const std::string target = f.item(freeFileName(f.items(), "ROPE01.pro"));
    EXPECT_EQ(target, f.item("ROPE02.pro"));
    // The copy takes the next free item ID after 10 and the next free text ID after 100;
    // createItem then opens the target and leaves the session saved.
    const NewItem made = s.createItem(s.copyOfOpenItem(), target);
    EXPECT_EQ(made.itemId, 11);
    EXPECT_EQ(made.textId, "200");
    EXPECT_EQ(s.openPath(), target);
    EXPECT_TRUE(s.saved());
    // Apart from the IDs at offsets 0 and 4 the new file is the source byte for byte, and the
    // table gains entries 200 and 201 with the source's texts.
    Bytes expected = readAll(source);
    put32(expected, 0, 11);
    put32(expected, 4, 200);
    EXPECT_EQ(readAll(target), expected);
    EXPECT_EQ(readText(f.msg()),
              "{100}{}{Rope}\r\n{101}{}{A coil.}\r\n{200}{}{Rope}\r\n{201}{}{A coil.}\r\n");
}

TEST(NewItem, theEntriesGoInIdOrderWhenTheFileKeepsItElseAtTheEnd) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    // The description's newline is stored as CRLF inside the one entry.
    const std::string ours = "{200}{}{Hook}\r\n{201}{}{Line one\r\nline two}\r\n";
    // The new entries go before the first higher ID when the table's IDs rise; otherwise, or when
    // every ID is lower, they go at the end. Comments, blank lines, a bare LF and a missing final
    // line break are kept, and a text running over lines, even one starting with '{', stays one
    // entry.
    const Case cases[] = {
        {"ordered, with comments and blank lines kept",
         "# items\r\n{100}{}{Rope}\r\n{101}{}{A coil.}\n\r\n{300}{}{Lamp}\r\n{301}{}{Lit.}",
         "# items\r\n{100}{}{Rope}\r\n{101}{}{A coil.}\n\r\n" + ours +
             "{300}{}{Lamp}\r\n{301}{}{Lit.}"},
        {"ordered, all lower", "{100}{}{Rope}\r\n{101}{}{A coil.}\r\n",
         "{100}{}{Rope}\r\n{101}{}{A coil.}\r\n" + ours},
        {"unordered", "{300}{}{Lamp}\r\n{301}{}{Lit.}\r\n{100}{}{Rope}\r\n{101}{}{A coil.}\r\n",
         "{300}{}{Lamp}\r\n{301}{}{Lit.}\r\n{100}{}{Rope}\r\n{101}{}{A coil.}\r\n" + ours},
        {"ordered, a description over two lines",
         "{100}{}{Rope}\r\n{101}{}{A coil\r\n{of hemp}.}\r\n{900}{}{Anchor}\r\n",
         "{100}{}{Rope}\r\n{101}{}{A coil\r\n{of hemp}.}\r\n" + ours + "{900}{}{Anchor}\r\n"},
    };
    for (const Case& c : cases) {
        ItemFolder f;
        f.writeMsg(c.before);
        const std::string source = f.add("rope.pro", 1, 100);
        EditSession s;
        s.setPaths(f.paths());
        s.open(source);
        NewItemStart start = s.copyOfOpenItem();
        start.name = "Hook";
        start.description = "Line one\nline two";
        const NewItem made = s.createItem(start, f.item("hook.pro"));
        EXPECT_EQ(made.textId, "200") << c.name;
        EXPECT_EQ(readText(f.msg()), c.after) << c.name;
    }
}

// With the Windows-1250 code page set in the paths, the copy's texts come out of the table as
// UTF-8 and go back in the table's own bytes.
TEST(NewItem, aCopyTakesItsTextsInTheTablesCodePage) {
    ItemFolder f;
    // "Żelazny amulet" and "Ciężki." in Windows-1250.
    f.writeMsg("{100}{}{\xAF"
               "elazny amulet}\r\n{101}{}{Ci\xEA\xBF"
               "ki.}\r\n");
    const std::string source = f.add("amulet.pro", 1, 100);
    EditSession s;
    DerivedPaths paths = f.paths();
    paths.codePage = CodePage::Windows1250;
    s.setPaths(paths);
    s.open(source);
    const NewItemStart copy = s.copyOfOpenItem();
    EXPECT_EQ(copy.name, "\u017Belazny amulet");
    EXPECT_EQ(copy.description, "Ci\u0119\u017Cki.");
    const NewItem made = s.createItem(copy, f.item("amulet2.pro"));
    EXPECT_NE(readText(f.msg()).find("{" + made.textId +
                                     "}{}{\xAF"
                                     "elazny amulet}\r\n"),
              std::string::npos);
}

TEST(NewItem, aTargetThatIsThereInAnyLetterCaseIsRefusedAndNothingIsWritten) {
    ItemFolder f;
    const std::string msg = "{100}{}{Rope}\r\n{101}{}{A coil.}\r\n";
    f.writeMsg(msg);
    const std::string source = f.add("rope.pro", 1, 100);
    f.add("HOOK.PRO", 2, 300);
    EditSession s;
    s.setPaths(f.paths());
    s.open(source);
    const Bytes hook = readAll(f.item("HOOK.PRO"));
    // On Windows the two names are one file; elsewhere hook.pro is a distinct name but is still
    // refused because HOOK.PRO differs from it only in letter case. Either way the table, the
    // existing item and the open path stay.
    for (const std::string& name : {std::string("HOOK.PRO"), std::string("hook.pro")}) {
        const std::string error = errorOf([&] { s.createItem(s.copyOfOpenItem(), f.item(name)); });
#ifdef _WIN32
        // Both names are the one file there, refused as existing under the name asked for.
        EXPECT_NE(error.find(f.item(name) + " exists"), std::string::npos) << error;
#else
        EXPECT_NE(error.find("HOOK.PRO"), std::string::npos) << error;
#endif
        EXPECT_EQ(readText(f.msg()), msg);
        EXPECT_EQ(readAll(f.item("HOOK.PRO")), hook);
        EXPECT_EQ(s.openPath(), source);
    }
    // A name the game's tables cannot store is refused before anything is written too.
    NewItemStart start = s.copyOfOpenItem();
    // A '}' cannot sit inside an entry's braces, so this name is refused as well.
    start.name = "Hook}";
    EXPECT_NE(errorOf([&] { s.createItem(start, f.item("new.pro")); }), "no error");
    EXPECT_FALSE(std::filesystem::exists(f.item("new.pro")));
    EXPECT_EQ(readText(f.msg()), msg);
}

TEST(NewItem, withoutTheFolderOfProItemMsgNoItemIsMade) {
    ItemFolder f;
    f.writeMsg("");
    const std::string source = f.add("rope.pro", 1, 100);
    // With writeTexts false, createItem refuses, since the new item's name and description need
    // entries of their own; the braced start holds the record, name and description.
    EditSession s(SavePolicy{.writeTexts = false});
    s.setPaths(f.paths());
    s.open(source);
    EXPECT_EQ(errorOf([&] {
                  s.createItem({s.record(), "x", "y"}, f.item("new.pro"));
              }),
              "a new item needs the folder of pro_item.msg for its name and description");
}
