// SPDX-License-Identifier: GPL-3.0-or-later
// The file operations on Windows: system error codes, the read-only attribute, and
// replacing files.
#include "common/error.h"
#include "common/files.h"
#include "common/windows/system_error.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <windows.h>

using namespace zantor;
using zantor::test::errorOf;
using zantor::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Returns the raw Windows attribute bits of a path; the tests call it only on files they have just
// written, so the failure value of GetFileAttributesW never reaches the masks below.
DWORD attributes(const std::string& path) {
    return ::GetFileAttributesW(fs::path(path).c_str());
}

// Counts every entry of a folder, files and subfolders alike, by walking a directory_iterator to
// its end. The tests use the count to show that no temporary file is left beside the targets.
std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

} // namespace

// Several codes share one message: path-not-found and a bad name both read "Invalid filename", and
// sharing violation and write protection both read "File access denied". A code with no message of
// its own, such as ERROR_CRC, is reported as "I/O error" followed by a number.
TEST(WindowsFiles, systemErrorCodesGiveTheRunTimeMessages) {
    const std::pair<DWORD, std::string> cases[] = {
        {ERROR_FILE_NOT_FOUND, "File not found"},
        {ERROR_PATH_NOT_FOUND, "Invalid filename"},
        {ERROR_INVALID_NAME, "Invalid filename"},
        {ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
        {ERROR_ACCESS_DENIED, "File access denied"},
        {ERROR_SHARING_VIOLATION, "File access denied"},
        {ERROR_WRITE_PROTECT, "File access denied"},
        {ERROR_DISK_FULL, "Disk full"},
        {ERROR_HANDLE_DISK_FULL, "Disk full"},
        {ERROR_CRC, "I/O error 23"},
    };
    // errorOf runs the lambda and returns the message it throws. Streaming err names the failing
    // code when an expectation does not hold.
    for (const auto& [err, text] : cases)
        EXPECT_EQ(errorOf([&] { throwSystemError(err); }), text) << err;
}

TEST(WindowsFiles, readingMissingFilesAndFoldersFailsWithTheirMessages) {
    TempDir dir;
    EXPECT_EQ(errorOf([&] { readFile(dir.file("none.pro")); }), "File not found");
    // The "nodir" folder does not exist, so this is the path-not-found case rather than
    // file-not-found, and it gives a different message.
    EXPECT_EQ(errorOf([&] { readFile(dir.file("nodir/none.pro")); }), "Invalid filename");
    fs::create_directory(dir.path() / "folder.pro");
    // A folder in place of a file is refused as access denied, and fileExists does not count it as
    // a file.
    EXPECT_EQ(errorOf([&] { readFile(dir.file("folder.pro")); }), "File access denied");
    EXPECT_FALSE(fileExists(dir.file("folder.pro")));
}

TEST(WindowsFiles, aFileLockedByAnotherProgramIsAccessDenied) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("bytes"));
    // A share mode of 0 denies every other open of the file while this handle stays open, so
    // readFile meets a sharing violation.
    HANDLE locked = ::CreateFileW(fs::path(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    // ASSERT ends the test if the lock could not be taken, because the expectation after it would
    // then read the file normally and prove nothing.
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(errorOf([&] { readFile(path); }), "File access denied");
    ::CloseHandle(locked);
    // Once the handle is closed the same path reads normally, which shows the refusal came only
    // from the lock.
    EXPECT_EQ(readFile(path), test::toBytes("bytes"));
}

TEST(WindowsFiles, pathsUseBackslashesAndTheFileSystemIgnoresCase) {
    // joinPath puts a backslash between the parts even after an empty folder, and even after a
    // folder that already ends in one. So "C:\a\" with "b" gives a doubled separator.
    EXPECT_EQ(joinPath("", "pro_item.msg"), "\\pro_item.msg");
    EXPECT_EQ(joinPath("C:\\a\\", "b"), "C:\\a\\\\b");
    TempDir dir;
    // The file is written with one mix of upper and lower case and looked up with two others. On
    // Windows both fileExists and readFile still find it.
    dir.write("Files/PRO_CRIT.MSG", std::string("x"));
    EXPECT_TRUE(fileExists(dir.file("files/pro_Crit.msg")));
    EXPECT_EQ(readFile(dir.file("FILES/pro_crit.msg")), test::toBytes("x"));
}

TEST(WindowsFiles, readOnlyIsTheAttributeAndOtherAttributesStay) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("x"));
    // Hidden is set first so the test can show that setWritable changes only the read-only bit and
    // keeps the others.
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    setWritable(path, false);
    EXPECT_TRUE(isReadOnly(path));
    // Archive is expected alongside hidden and read-only, so setWritable must add its bit to the
    // current attributes instead of replacing them.
    EXPECT_EQ(attributes(path) & 0x27,
              DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    setWritable(path, true);
    EXPECT_FALSE(isReadOnly(path));
    EXPECT_EQ(attributes(path) & 0x27, DWORD(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    // isReadOnly answers false for a missing file rather than throwing.
    EXPECT_FALSE(isReadOnly(dir.file("none.pro")));
}

TEST(WindowsFiles, atomicWriteReplacesContentKeepsAttributesAndLeavesNothingBehind) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("old content"));
    // The hidden bit set here must survive the replacement below, so the atomic write carries the
    // old file's attributes over to the new content.
    ASSERT_TRUE(::SetFileAttributesW(fs::path(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    writeFileAtomic(path, test::toBytes("new"));
    EXPECT_EQ(test::readAll(path), test::toBytes("new"));
    EXPECT_TRUE(attributes(path) & FILE_ATTRIBUTE_HIDDEN);
    // A target that does not exist yet is created by the same call.
    writeFileAtomic(dir.file("b.pro"), test::toBytes("fresh"));
    EXPECT_EQ(test::readAll(dir.file("b.pro")), test::toBytes("fresh"));
    // The two entries are a.pro and b.pro, so neither write left a temporary file behind.
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(WindowsFiles, refusedAtomicWritesChangeNothing) {
    TempDir dir;
    // A missing folder is refused with its system message before anything is created.
    EXPECT_EQ(errorOf([&] { writeFileAtomic(dir.file("nodir/a.pro"), test::toBytes("x")); }),
              "Invalid filename");
    fs::create_directory(dir.path() / "folder.pro");
    EXPECT_EQ(errorOf([&] { writeFileAtomic(dir.file("folder.pro"), test::toBytes("x")); }),
              "File access denied");
    // The read-only file is both the target of the refused writes and the proof that they changed
    // nothing.
    const std::string locked = dir.write("locked.pro", std::string("old"));
    setWritable(locked, false);
    // The loop runs twice, once with an empty message and once with a custom one. The custom
    // message replaces the system one, while the empty one leaves "File access denied".
    for (const std::string& cannotCreate : {std::string(), std::string("Cannot create file")})
        EXPECT_EQ(errorOf([&] {
                      // The fifth FileWrite field carries the message used when the file cannot be
                      // created; the last field is the check, left empty here.
                      commitFiles({FileWrite{
                          locked, {"new"}, FileWrite::Mode::Keep, true, cannotCreate, {}}});
                  }),
                  cannotCreate.empty() ? "File access denied" : cannotCreate);
    EXPECT_EQ(test::readAll(locked), test::toBytes("old"));
    // The two entries are the folder and locked.pro, so the refused writes left no temporary file.
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(WindowsFiles, saveInPlaceReplacesAReadOnlyFileAndLeavesItReadOnly) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("old"));
    setWritable(path, false);
    // Mode::ReadOnly lets a read-only target be replaced, and read-only is set again afterwards.
    commitFiles({FileWrite{path, {"new"}, FileWrite::Mode::ReadOnly, false, {}, {}}});
    EXPECT_EQ(test::readAll(path), test::toBytes("new"));
    EXPECT_TRUE(isReadOnly(path));
    EXPECT_EQ(entries(dir.path()), 1u) << "no temporary file is left";
}

TEST(WindowsFiles, twoFilesAreWrittenAllOrNothing) {
    TempDir dir;
    const std::string item = dir.write("a.pro", std::string("old item"));
    const std::string texts = dir.write("pro_item.msg", std::string("old texts"));
    setWritable(texts, false);
    // texts is read-only, so its write is refused. item's own write would succeed, yet item must
    // stay as it was: commitFiles writes all of the files or none of them.
    EXPECT_EQ(errorOf([&] {
                  commitFiles({FileWrite{texts, {"new texts"}, FileWrite::Mode::Keep, true, {}, {}},
                               FileWrite{item, {"new item"}, FileWrite::Mode::Keep, true, {}, {}}});
              }),
              "File access denied");
    EXPECT_EQ(test::readAll(item), test::toBytes("old item"));
    setWritable(texts, true);
    // With texts writable again, the same pair of writes commits in full.
    commitFiles({FileWrite{texts, {"new texts"}, FileWrite::Mode::Keep, true, {}, {}},
                 FileWrite{item, {"new item"}, FileWrite::Mode::Keep, true, {}, {}}});
    EXPECT_EQ(test::readAll(item), test::toBytes("new item"));
    EXPECT_EQ(test::readAll(texts), test::toBytes("new texts"));
    // Only the two targets remain after the commit.
    EXPECT_EQ(entries(dir.path()), 2u);
}

TEST(WindowsFiles, aContentInPartsIsCheckedAsWrittenAndARefusalChangesNothing) {
    TempDir dir;
    const std::string item = dir.write("a.pro", std::string("old item"));
    const std::string texts = dir.write("pro_item.msg", std::string("old texts"));
    // The content comes as three parts, one of them empty. The check receives them joined, as "new
    // texts".
    FileWrite parts{texts, {"new ", "", "texts"}, FileWrite::Mode::Keep, true, {}, {}};
    // An Error thrown by the check becomes the error of the whole commit, with its message
    // unchanged.
    parts.check = [](std::string_view written) { throw Error("refused " + std::string(written)); };
    EXPECT_EQ(errorOf([&] {
                  commitFiles(
                      {FileWrite{item, {"new item"}, FileWrite::Mode::Keep, true, {}, {}}, parts});
              }),
              "refused new texts");
    // item is listed before the refused file, yet it also keeps its old content.
    EXPECT_EQ(test::readAll(item), test::toBytes("old item"));
    EXPECT_EQ(test::readAll(texts), test::toBytes("old texts"));
    EXPECT_EQ(entries(dir.path()), 2u);
    std::string seen;
    parts.check = [&](std::string_view written) { seen = written; };
    // With an accepting check, the same parts commit and the check has seen the full joined text.
    commitFiles({parts});
    EXPECT_EQ(seen, "new texts");
    EXPECT_EQ(test::readAll(texts), test::toBytes("new texts"));
}

TEST(WindowsFiles, aTemporaryLeftByAKilledWriterIsRemovedByTheNextWrite) {
    TempDir dir;
    // ".zt-AbC123" is taken for the temporary of an interrupted writer and is removed by the next
    // atomic write into the folder. ".zt-longer-name" has the same prefix but is left alone.
    dir.write(".zt-AbC123", std::string("half written"));
    dir.write(".zt-longer-name", std::string("not ours"));
    writeFileAtomic(dir.file("a.pro"), test::toBytes("x"));
    EXPECT_FALSE(fs::exists(dir.path() / ".zt-AbC123"));
    EXPECT_TRUE(fs::exists(dir.path() / ".zt-longer-name"));
}

TEST(WindowsFiles, folderListingsLeaveOutFoldersAndMissingFoldersListNothing) {
    TempDir dir;
    dir.write("items/a.pro", std::string("x"));
    dir.write("items/B.PRO", std::string("x"));
    fs::create_directory(dir.path() / "items" / "folder.pro");
    // folderFileNames returns only file names, in no promised order, hence the sort. Byte order
    // puts "B.PRO" before "a.pro", and the subfolder folder.pro is absent.
    auto names = folderFileNames(dir.file("items"));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.PRO", "a.pro"}));
    // A folder that does not exist lists as empty instead of throwing.
    EXPECT_TRUE(folderFileNames(dir.file("none")).empty());
    unsigned char header[4];
    // readRegularFileStart refuses a folder with nullopt. For a file it returns the number of
    // bytes read: here 1, because a.pro holds one byte although 4 were asked for.
    EXPECT_EQ(readRegularFileStart(dir.file("items/folder.pro"), header, 4), std::nullopt);
    EXPECT_EQ(readRegularFileStart(dir.file("items/a.pro"), header, 4),
              std::optional<std::size_t>(1));
}
