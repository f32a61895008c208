// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/error.h"
#include "common/files.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zantor;
using zantor::test::errorOf;
using zantor::test::TempDir;

// EACCES, EPERM and EISDIR all map to "File access denied". An errno with no message of its own,
// such as EIO, shows its number, as in "I/O error 5". ENOENT depends on the folder: if the parent
// exists the file is not found; if not, the name is invalid.
TEST(Files, errnoValuesGiveTheRunTimeMessages) {
    TempDir dir;
    const std::string inDir = dir.file("x.pro");
    const std::string noDir = dir.file("missing/x.pro");
    const std::pair<int, std::string> cases[] = {
        {EACCES, "File access denied"}, {EPERM, "File access denied"},
        {EISDIR, "File access denied"}, {EMFILE, "Too many open files"},
        {ENOSPC, "Disk full"},          {EIO, "I/O error 5"},
    };
    for (const auto& [err, text] : cases)
        EXPECT_EQ(errorOf([&] { throwIoError(err, inDir); }), text) << err;
    EXPECT_EQ(errorOf([&] { throwIoError(ENOENT, inDir); }), "File not found");
    EXPECT_EQ(errorOf([&] { throwIoError(ENOENT, noDir); }), "Invalid filename");
}

// Reading a folder fails as EISDIR does, with "File access denied".
TEST(Files, readingMissingFilesAndFoldersFailsWithTheirMessages) {
    TempDir dir;
    EXPECT_EQ(errorOf([&] { readFile(dir.file("none.pro")); }), "File not found");
    EXPECT_EQ(errorOf([&] { readFile(dir.file("nodir/none.pro")); }), "Invalid filename");
    std::filesystem::create_directory(dir.path() / "folder.pro");
    EXPECT_EQ(errorOf([&] { readFile(dir.file("folder.pro")); }), "File access denied");
}

TEST(Files, pathsAreFoundWhateverTheirLetterCase) {
    TempDir dir;
    const std::string real = dir.write("Files/PRO_CRIT.MSG", std::string("x"));
    // Each path component is matched regardless of letter case, so "files/pro_Crit.msg" resolves
    // to the real "Files/PRO_CRIT.MSG".
    EXPECT_EQ(resolvePath(dir.file("files/pro_Crit.msg")).string(), real);
    EXPECT_TRUE(fileExists(dir.file("FILES/pro_crit.msg")));
    // A path with no match comes back as written.
    EXPECT_EQ(resolvePath(dir.file("files/none.msg")).string(), dir.file("files/none.msg"));
    // fileExists is false for a folder, even though the folder exists.
    EXPECT_FALSE(fileExists(dir.file("files")));
}

TEST(Files, joinPathAddsExactlyOneSeparator) {
    // The separator is always added and never merged: an empty base gives a leading "/", and "/a/"
    // gives "/a//b".
    EXPECT_EQ(joinPath("", "pro_item.msg"), "/pro_item.msg");
    EXPECT_EQ(joinPath("/a/", "b"), "/a//b");
    EXPECT_EQ(joinPath("a", "b"), "a/b");
}

TEST(Files, atomicWriteReplacesContentAndKeepsPermissions) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("old content"));
    ::chmod(path.c_str(), 0640);
    writeFileAtomic(path, test::toBytes("new"));
    EXPECT_EQ(test::readAll(path), test::toBytes("new"));
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The 0640 mode set before the write survives the replacement.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Nothing but the target is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, failedAtomicWriteLeavesNoFileBehind) {
    TempDir dir;
    // A missing folder gives "Invalid filename" and a folder as target gives "File access denied".
    // Afterwards only folder.pro is in the folder, so neither failure leaves a temporary.
    EXPECT_EQ(errorOf([&] { writeFileAtomic(dir.file("nodir/a.pro"), test::toBytes("x")); }),
              "Invalid filename");
    std::filesystem::create_directory(dir.path() / "folder.pro");
    EXPECT_EQ(errorOf([&] { writeFileAtomic(dir.file("folder.pro"), test::toBytes("x")); }),
              "File access denied");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, writableAndReadOnlyMapToTheWriteBits) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("x"));
    ::chmod(path.c_str(), 0664);
    // Turning writing off clears every write bit: 0664 becomes 0444.
    setWritable(path, false);
    EXPECT_TRUE(isReadOnly(path));
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    // Turning it back on sets only the owner's write bit, giving 0644, so the group bit from 0664
    // does not come back.
    setWritable(path, true);
    EXPECT_FALSE(isReadOnly(path));
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// A file over its kind's limit is refused by its size, before any of it is read: a
// sparse file of 2 GB costs neither the time nor the memory of reading it.
TEST(Files, aFileOverItsLimitIsRefusedByItsSizeBeforeItIsRead) {
    TempDir dir;
    const SizeLimit limit{1000, "a test file"};
    const std::string sparse = dir.write("sparse.bin", std::string());
    // 2 << 30 is 2147483648 bytes, and the error names that size, the limit's description and its
    // maximum.
    std::filesystem::resize_file(sparse, std::uintmax_t{2} << 30);
    EXPECT_EQ(errorOf([&] { readFileWithin(sparse, limit); }),
              sparse + ": 2147483648 bytes, too large for a test file (at most 1000)");
    // The limit is inclusive: 1001 bytes throws FileTooLarge, while exactly 1000 bytes is read in
    // full.
    EXPECT_THROW(readFileWithin(dir.write("over.bin", std::string(1001, 'x')), limit),
                 FileTooLarge);
    EXPECT_EQ(readFileWithin(dir.write("full.bin", std::string(1000, 'x')), limit).size(), 1000u);
    // A missing file gives the same "File not found" as readFile.
    EXPECT_EQ(errorOf([&] { readFileWithin(dir.file("missing.bin"), limit); }), "File not found");
}
