// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "record/item_file.h"
#include "record/value_form.h"
#include "support/error_of.h"
#include "support/item_bytes.h"
#include "support/item_saves.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;

namespace {

std::string readError(const std::string& path, ItemRecord& record) {
    // Returns the message readItem throws, or errorOf's text when nothing is thrown.
    return errorOf([&] { readItem(path, record); });
}

// Opens, shows, updates with the given rule and writes back, as the editor does
// for an item left unchanged: through a file on disk, or in memory (the bytes that
// reading and saving the file take and give) where the file adds nothing to the test.
enum class Through { Disk, Memory };
// The memory path skips the file; the disk path writes a temporary file, reads it, saves over it
// and reads it back. For an unchanged item both paths must return the input bytes.
Bytes saveUnchanged(const Bytes& file, Through through = Through::Memory,
                    AttackModeRule rule = AttackModeRule::Save) {
    ItemRecord record;
    ValueForm form;
    const auto showAndUpdate = [&] {
        recordDisplay(record, form);
        recordUpdate(record, form, rule);
    };
    // Memory reuses the same display and update steps, so both paths differ only in where the
    // bytes come from and go.
    if (through == Through::Memory) {
        readItemBytes(file, record);
        showAndUpdate();
        return itemFileBytes(record);
    }
    TempDir dir;
    const std::string path = dir.write("item.pro", file);
    readItem(path, record);
    showAndUpdate();
    saveItem(path, record);
    return readAll(path);
}

// A type byte, a file size valid for that type, and the name the record then reports.
struct TypeCase {
    int typeByte;
    std::size_t fileSize;
    const char* typeName;
};

} // namespace

TEST(ItemFile, everyTypeReadsAndWritesBackByteExact) {
    // Type bytes 9 and 200 have no known section and report an empty name. Misc is tried at two
    // sizes because its remainder has no fixed length.
    const TypeCase cases[] = {
        {0, 129, "armor"}, {1, 65, "container"}, {2, 125, "drug"}, {3, 122, "weapon"},
        {4, 81, "ammo"},   {5, 70, "misc"},      {5, 312, "misc"}, {6, 61, "key"},
        {9, 200, ""},      {200, 61, ""},
    };
    for (const auto& c : cases) {
        // One round trip of each type through its file on disk; the other seeds in memory.
        for (std::uint32_t seed = 1; seed <= 20; ++seed) {
            // The seed varies the content so that each of the 20 files differs. Seed 1 goes
            // through a file on disk, and the others stay in memory.
            const Bytes file = makeItem(c.typeByte, c.fileSize, seed);
            ItemRecord record;
            readItemBytes(file, record);
            EXPECT_EQ(record.typeName(), c.typeName);
            EXPECT_EQ(saveUnchanged(file, seed == 1 ? Through::Disk : Through::Memory), file)
                << "type " << c.typeByte << " seed " << seed;
        }
    }
}

TEST(ItemFile, miscRemainderIsKeptWholeAtAnyLength) {
    // Misc keeps everything after the first 57 bytes: 70 gives 13 bytes and 5000 gives 4943, each
    // written back whole.
    for (std::size_t size : {61u, 70u, 312u, 313u, 5000u}) {
        const Bytes file = makeItem(5, size);
        ItemRecord record;
        readItemBytes(file, record);
        EXPECT_EQ(record.misc.size(), size - 57);
        EXPECT_EQ(saveUnchanged(file), file) << size;
    }
}

TEST(ItemFile, bytesBeyondTheSectionAreDroppedOnSave) {
    const Bytes file = makeItem(3, 130);
    const Bytes saved = saveUnchanged(file);
    // A weapon file ends at 122 bytes, so 8 of the 130 bytes are not saved.
    EXPECT_EQ(saved, Bytes(file.begin(), file.begin() + 122));
}

TEST(ItemFile, shortFilesAreRefusedAndChangeNothing) {
    TempDir dir;
    ItemRecord record;
    readItem(dir.write("ok.pro", makeItem(4, 81, 7)), record);
    // The earlier good ammo read is kept so the test can show that failed reads change nothing in
    // the record.
    const ItemRecord before = record;
    // Each short file is one byte or more below its type's size, e.g. 60 for a key of 61 and 128
    // for armor of 129; an empty file is refused too.
    const std::pair<Bytes, const char*> cases[] = {
        {makeItem(6, 60), "Read beyond end of file"},
        {Bytes(), "Read beyond end of file"},
        {makeItem(3, 100), "Read beyond end of file"},
        {makeItem(0, 128), "Read beyond end of file"},
        {makeItem(2, 124), "Read beyond end of file"},
    };
    for (const auto& [bytes, message] : cases) {
        EXPECT_EQ(readError(dir.write("bad.pro", bytes), record), message);
        EXPECT_EQ(record.header, before.header);
        EXPECT_EQ(record.typeName(), "ammo");
        EXPECT_EQ(record.ammo, before.ammo);
    }
    // Missing files and folders fail with the system messages and also leave the record alone.
    EXPECT_EQ(readError(dir.file("none.pro"), record), "File not found");
    EXPECT_EQ(readError(dir.file("nodir/none.pro"), record), "Invalid filename");
    EXPECT_EQ(record.header, before.header);
}

TEST(ItemFile, readingLeavesTheOtherTypesAreasAlone) {
    ItemRecord record;
    readItemBytes(makeItem(3, 122, 1), record);
    const auto weapon = record.weapon;
    readItemBytes(makeItem(0, 129, 2), record);
    EXPECT_EQ(record.typeName(), "armor");
    // Each type's area is kept separately in the record, and reading armor does not clear the
    // weapon area filled before.
    EXPECT_EQ(record.weapon, weapon);
}

TEST(ItemFile, aReadOnlyFileOpensAndSaveLeavesItReadOnly) {
    TempDir dir;
    const std::string path = dir.write("a.pro", makeItem(6, 61));
    setWritable(path, false);
    ItemRecord record;
    readItem(path, record);
    EXPECT_EQ(record.typeName(), "key");
    saveItem(path, record);
    EXPECT_TRUE(isReadOnly(path));
    // A second save onto the again read-only file must still succeed and leave the bytes
    // unchanged.
    saveItem(path, record); // twice in a row
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(readAll(path), makeItem(6, 61));
}

TEST(ItemFile, saveAsOntoAReadOnlyFileIsRefusedAndLeavesItWhole) {
    TempDir dir;
    ItemRecord record;
    readItem(dir.write("a.pro", makeItem(4, 81)), record);
    const std::string target = dir.write("b.pro", std::string("keep me"));
    setWritable(target, false);
    try {
        // Unlike saveItem, saveItemAs refuses a read-only target and leaves its content as it was.
        saveItemAs(target, record);
        ADD_FAILURE() << "wrote a read-only file";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_EQ(readAll(target), toBytes("keep me"));

    const std::string fresh = dir.file("c.pro");
    saveItemAs(fresh, record);
    EXPECT_EQ(readAll(fresh), makeItem(4, 81));
    // A newly created file is not made read-only.
    EXPECT_FALSE(isReadOnly(fresh));
}

TEST(ItemFile, writingIntoAMissingFolderFailsWithInvalidFilename) {
    TempDir dir;
    ItemRecord record;
    readItem(dir.write("a.pro", makeItem(4, 81)), record);
    // Both save functions fail the same way when the folder is missing.
    for (auto save : {&saveItem, &saveItemAs}) {
        try {
            save(dir.file("nodir/a.pro"), record);
            ADD_FAILURE();
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), "Invalid filename");
        }
    }
}
