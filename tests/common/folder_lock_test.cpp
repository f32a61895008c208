// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/folder_lock.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>

using namespace zantor;
using namespace zantor::test;
using namespace std::chrono_literals;

TEST(FolderLocks, aSecondWriterWaitsThenGivesUpNamingTheFolderAndGetsTheLockOnceItIsFree) {
    TempDir items;
    TempDir texts;
    const std::vector<std::string> files{items.file("a.pro"), texts.file("pro_item.msg"),
                                         items.file("b.pro")};
    {
        const FolderLocks first(files);
        // The second lock asks for a file in texts' folder while the first still holds it. After
        // its 50ms wait it gives up, with a message naming that folder.
        const std::string error = errorOf([&] { FolderLocks second({texts.file("x")}, 50ms); });
        EXPECT_NE(error.find("another Zantor is saving there; tried for 1 s"), std::string::npos)
            << error;
        EXPECT_NE(error.find(texts.path().filename().string()), std::string::npos) << error;
    }
    // Leaving the scope released the first locks, so the same set can be taken again, and the lock
    // file stays in the folder.
    EXPECT_EQ(errorOf([&] { FolderLocks again(files, 50ms); }), "no error");
    EXPECT_TRUE(std::filesystem::exists(items.path() / kLockFileName));
}

TEST(FolderLocks, aFolderWhereNoLockFileCanBeMadeIsNotWaitedFor) {
    TempDir dir;
    // A missing folder cannot hold a lock file, so construction returns at once without an error.
    EXPECT_EQ(errorOf([&] { FolderLocks locks({dir.file("missing/a.pro")}, 50ms); }), "no error");
}
