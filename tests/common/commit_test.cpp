// SPDX-License-Identifier: GPL-3.0-or-later
// Writing files together: links, permissions, hard links, special files, a full disk
// and the temporaries a killed writer leaves.
#include "common/commit_journal.h"
#include "common/error.h"
#include "common/file_commit.h"
#include "common/files.h"
#include "common/folder_lock.h"
#include "support/error_of.h"
#include "support/temp_dir.h"

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace zantor;
using namespace zantor::test;
namespace fs = std::filesystem;

namespace {

// Uses lstat, so for a link this reports the link itself rather than its target. If the call
// fails, the zero-initialised struct comes back, and a missing path reads as mode 0 and inode 0.
struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// Every name in the folder, sorted.
std::vector<std::string> names(const fs::path& dir) {
    // The folder iterator leaves out only "." and "..", so dot-named temporaries and journals are
    // listed too. Sorting lets the tests compare against literal vectors: ".zt-live01" sorts
    // before "a.pro" because '.' is below 'a'.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Wraps the bytes as a single part, defaulting to Mode::Keep with the permission check on, and
// leaves the last two members empty.
FileWrite writeOf(const std::string& path, std::string_view bytes,
                  FileWrite::Mode mode = FileWrite::Mode::Keep, bool needsPermission = true) {
    return FileWrite{path, {bytes}, mode, needsPermission, {}, {}};
}

// Runs `f` in a child process and returns what it wrote to its pipe ("" or an error).
std::string inChild(const std::function<std::string()>& f) {
    // The child runs `f` and writes its result into the pipe. It ends with _exit, so no
    // test-framework teardown or atexit handler runs in the forked copy. Anything `f` changes,
    // such as the user id or the mount namespace, never reaches the test process.
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string out = f();
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    // The parent has closed its write end, so read returns 0 once the child exits and the loop
    // collects everything in 512-byte chunks. The exit status collected by waitpid is not used.
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

} // namespace

// Each case builds its path, and the first "%s" in its message is replaced by that path. A refused
// commit must throw exactly that message and keep the folder listing, the path's mode and its
// inode as they were. For the link cases, the mode and inode are those of the link itself.
TEST(Commit, refusesWhatItShouldNotWriteAndLeavesEveryFileAsItWas) {
    TempDir dir;
    const std::string old = "old";
    struct Case {
        const char* what;
        std::function<std::string()> make; // the path to write, with its folder set up
        std::string message;               // "%s" stands for the path's real file
    };
    const std::vector<Case> cases{
        {"dangling link",
         [&] {
             fs::create_symlink(dir.file("none.pro"), dir.file("dangling.pro"));
             return dir.file("dangling.pro");
         },
         "Cannot save through the link %s: it points to nothing"},
        {"link to a device",
         [&] {
             fs::create_symlink("/dev/null", dir.file("null.pro"));
             return dir.file("null.pro");
         },
         "Cannot save through the link %s: it does not point to a regular file"},
        {"link to a FIFO",
         [&] {
             ::mkfifo(dir.file("fifo").c_str(), 0644);
             fs::create_symlink(dir.file("fifo"), dir.file("fifo.pro"));
             return dir.file("fifo.pro");
         },
         "Cannot save through the link %s: it does not point to a regular file"},
        {"link to a folder",
         [&] {
             fs::create_directory(dir.file("sub"));
             fs::create_symlink(dir.file("sub"), dir.file("sub.pro"));
             return dir.file("sub.pro");
         },
         "Cannot save through the link %s: it does not point to a regular file"},
        {"a FIFO itself",
         [&] {
             ::mkfifo(dir.file("TRAP.pro").c_str(), 0644);
             return dir.file("TRAP.pro");
         },
         "%s is not a regular file"},
        {"a file with another hard link",
         [&] {
             const std::string a = dir.write("a.pro", old);
             fs::create_hard_link(a, dir.file("b.pro"));
             return a;
         },
         "%s has other hard links; saving would split it from them, so it is not saved"},
        {"a read-only file", [&] { return dir.write("ro.pro", old); }, "File access denied"},
    };
    for (const auto& c : cases) {
        const std::string path = c.make();
        // The read-only case sets its mode only after make has written the file, because the write
        // needs the file to be writable.
        if (std::string(c.what) == "a read-only file")
            ::chmod(path.c_str(), 0444);
        const auto before = names(dir.path());
        const struct stat st = statOf(path);
        std::string message = c.message;
        if (const auto at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, path);
        EXPECT_EQ(errorOf([&] { commitFiles({writeOf(path, "new")}); }), message) << c.what;
        EXPECT_EQ(names(dir.path()), before) << c.what;
        EXPECT_EQ(statOf(path).st_mode, st.st_mode) << c.what;
        EXPECT_EQ(statOf(path).st_ino, st.st_ino) << c.what;
    }
    // /dev/null must still be a character device: the refused write through the link did not
    // replace it.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    // The hard-link case's file keeps its old content, so its other name still shares it.
    EXPECT_EQ(readText(dir.file("a.pro")), old);
}

// The target lives in a subfolder and is reached through a link. Only root can chown, so owner and
// group are set to 65534 only when running as root. After the commit the link must still point at
// the same target, and the target must hold the new bytes with the same mode, owner and group. The
// subfolder must contain nothing but the target.
TEST(Commit, writesThroughALinkIntoItsTargetAndKeepsOwnerGroupAndMode) {
    TempDir dir;
    fs::create_directory(dir.file("real"));
    const std::string target = dir.write("real/ITEM.PRO", std::string("old"));
    ::chmod(target.c_str(), 0640);
    fs::create_symlink(target, dir.file("item.pro"));
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    const struct stat before = statOf(target);
    commitFiles({writeOf(dir.file("item.pro"), "new")});
    EXPECT_TRUE(fs::is_symlink(dir.file("item.pro")));
    EXPECT_EQ(fs::read_symlink(dir.file("item.pro")), target);
    EXPECT_EQ(readText(target), "new");
    const struct stat after = statOf(target);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(names(dir.file("real")), std::vector<std::string>{"ITEM.PRO"});
}

// Mode 0464 gives group write but not owner write. With Mode::ReadOnly and the permission check
// off, the file is replaced anyway and ends at 0444, so the group write bit is cleared too.
TEST(Commit, saveInPlaceReplacesTheUsersReadOnlyFileAndLeavesItReadOnly) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("old"));
    ::chmod(path.c_str(), 0464);
    commitFiles({writeOf(path, "new", FileWrite::Mode::ReadOnly, false)});
    EXPECT_EQ(readText(path), "new");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0444u);
    // A name of 250 bytes leaves no room for a temporary named after it.
    const std::string longName = std::string(246, 'l') + ".pro";
    // 246 letters plus ".pro" make a name of 250 bytes, yet the commit still succeeds.
    const std::string longPath = dir.write(longName, std::string("old"));
    commitFiles({writeOf(longPath, "new", FileWrite::Mode::ReadOnly, false)});
    EXPECT_EQ(readText(longPath), "new");
}

// Root creates the file as its own, then a child drops to uid and gid 65534 before committing.
// setgid must come first, since after setuid the process may no longer change its group. The
// folder is 0777, so the child could create and rename entries there, but the file's own mode 0644
// still has to make the commit refuse.
TEST(Commit, aFileTheUserCannotWriteIsRefusedEvenInAWritableFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";
    TempDir dir;
    ::chmod(dir.path().c_str(), 0777);
    const std::string path = dir.write("root.pro", std::string("old"));
    ::chmod(path.c_str(), 0644);
    const std::string result = inChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("cannot drop privileges");
        return errorOf(
            [&] { commitFiles({writeOf(path, "new", FileWrite::Mode::ReadOnly, false)}); });
    });
    EXPECT_EQ(result, "File access denied");
    EXPECT_EQ(readText(path), "old");
    EXPECT_EQ(statOf(path).st_uid, 0u);
    EXPECT_EQ(names(dir.path()), std::vector<std::string>{"root.pro"});
}

// The first write is fine and the second targets a read-only file with the permission check on.
// The whole commit must fail, the first file must keep its old content, and no temporary may be
// left.
TEST(Commit, nothingIsRenamedWhenOneFileFails) {
    TempDir dir;
    const std::string msg = dir.write("pro_item.msg", std::string("old msg"));
    const std::string item = dir.write("a.pro", std::string("old item"));
    ::chmod(item.c_str(), 0444);
    FileWrite second = writeOf(item, "new item");
    EXPECT_EQ(errorOf([&] {
                  commitFiles({writeOf(msg, "new msg"), second});
              }),
              "File access denied");
    EXPECT_EQ(readText(msg), "old msg");
    EXPECT_EQ(readText(item), "old item");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"a.pro", "pro_item.msg"}));
}

// The parts "new ", "", "m" and "sg" are joined into "new msg", and the check sees that whole
// content exactly once.
TEST(Commit, aContentInPartsIsCheckedAsWrittenAndARefusalChangesNothing) {
    TempDir dir;
    const std::string msg = dir.write("pro_item.msg", std::string("old msg"));
    const std::string item = dir.write("a.pro", std::string("old item"));
    std::vector<std::string> seen;
    FileWrite parts = writeOf(msg, "");
    parts.parts = {"new ", "", "m", "sg"};
    parts.check = [&](std::string_view written) { seen.emplace_back(written); };
    commitFiles({parts, writeOf(item, "new item")});
    EXPECT_EQ(seen, std::vector<std::string>{"new msg"});
    EXPECT_EQ(readText(msg), "new msg");

    // Refused after the other file's temporary was written: neither file changes.
    parts.parts = {"newer ", "msg"};
    // Here the item is listed before the message, so the item's temporary exists when the check on
    // the message throws. Both files must still hold their earlier contents, and no temporary may
    // be left behind.
    parts.check = [&](std::string_view written) { throw Error("refused " + std::string(written)); };
    EXPECT_EQ(errorOf([&] {
                  commitFiles({writeOf(item, "newer item"), parts});
              }),
              "refused newer msg");
    EXPECT_EQ(readText(msg), "new msg");
    EXPECT_EQ(readText(item), "new item");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"a.pro", "pro_item.msg"}));

    // With no parts the check is still called, with an empty string, and the file is emptied.
    parts.parts = {};
    parts.check = [&](std::string_view written) { seen.emplace_back(written); };
    commitFiles({parts});
    EXPECT_EQ(seen, (std::vector<std::string>{"new msg", ""}));
    EXPECT_EQ(readText(msg), "");
}

// In the child, unshare gives a private mount namespace, and the recursive MS_PRIVATE mount keeps
// the new mount from spreading to the host. A 64 KiB tmpfs then covers the temporary folder.
// Writing 256 KiB must fail with "Disk full".
TEST(Commit, aFullDiskNamesItsCauseAndChangesNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root for a small file system of its own";
    TempDir dir;
    const std::string result = inChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("skip");
        const std::string msg = dir.write("pro_item.msg", std::string("old msg"));
        const std::string item = dir.write("a.pro", std::string("old item"));
        const std::string big(256 * 1024, 'x');
        std::string out = errorOf([&] {
            commitFiles({writeOf(msg, "new msg"), writeOf(item, big)});
        });
        // The error, both contents and the entry count are packed with "|" into one string so the
        // parent can check them. A count of 2 means no temporary was left on the full disk.
        out += "|" + readText(msg) + "|" + readText(item) + "|" +
               std::to_string(names(dir.path()).size());
        return out;
    });
    if (result == "skip")
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(result, "Disk full|old msg|old item|2");
}

// Three temporary-like names are set up. ".zt-dead01" holds no lock and must be removed.
// ".zt-live01" is held with flock through a separate descriptor; flock locks belong to the open
// file description, so the commit sees the lock even though this same process holds it.
// "keep.zt-x" does not start with ".zt-" and must be left alone.
TEST(Commit, temporariesOfAKilledWriterAreRemovedByTheNextWriteButNotThoseInUse) {
    TempDir dir;
    const std::string path = dir.write("a.pro", std::string("old"));
    dir.write(".zt-dead01", std::string("left by a kill"));
    const std::string live = dir.write(".zt-live01", std::string("being written"));
    const int fd = ::open(live.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    dir.write("keep.zt-x", std::string("not ours"));
    commitFiles({writeOf(path, "new")});
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".zt-live01", "a.pro", "keep.zt-x"}));
    ::close(fd);
}

// A reader clears leftovers without the folder's lock: it must never take a temporary
// in the moment between its creation and its lock for a killed writer's.
TEST(Commit, clearingLeftoversAtTheSameTimeAsWritesNeverLosesAWrite) {
    // A second thread keeps calling removeStaleTemporaries while the main thread commits two files
    // for up to 1000 rounds. The loop stops at the first failure.
    TempDir dir;
    const std::string a = dir.write("a.pro", std::string("0"));
    const std::string b = dir.write("b.pro", std::string("0"));
    std::atomic<bool> done{false};
    std::jthread clearer([&] {
        while (!done)
            platform::removeStaleTemporaries(dir.path());
    });
    for (int round = 1; round <= 1000 && !HasFailure(); ++round)
        EXPECT_NO_THROW(
            commitFiles({writeOf(a, std::to_string(round)), writeOf(b, std::to_string(round))}))
            << "round " << round;
    done = true;
    clearer.join();
    // After the last round only the two targets remain, with no temporary, journal or lock file.
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"a.pro", "b.pro"}));
}

// Opening a FIFO for reading would block until a writer appears. readFile must refuse both the
// FIFO and the link to /dev/zero by type. readRegularFileStart returns a falsy result for them,
// and for a 60-byte file it reads only the 56 bytes the buffer holds.
TEST(Commit, readingTakesOnlyRegularFilesWithoutBlocking) {
    TempDir dir;
    const std::string fifo = dir.file("TRAP.pro");
    ::mkfifo(fifo.c_str(), 0644);
    fs::create_symlink("/dev/zero", dir.file("ZERO.pro"));
    EXPECT_EQ(errorOf([&] { readFile(fifo); }), fifo + " is not a regular file");
    EXPECT_EQ(errorOf([&] { readFile(dir.file("ZERO.pro")); }),
              dir.file("ZERO.pro") + " is not a regular file");
    unsigned char header[56];
    EXPECT_FALSE(readRegularFileStart(fifo, header, sizeof header));
    EXPECT_FALSE(readRegularFileStart(dir.file("ZERO.pro"), header, sizeof header));
    dir.write("REAL.pro", std::string(60, 'x'));
    EXPECT_EQ(readRegularFileStart(dir.file("REAL.pro"), header, sizeof header), 56u);
    // The scan's listing passes over the FIFO before it is opened.
    auto listed = folderFileNames(dir.path());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"REAL.pro", "ZERO.pro"}));
    // A 300-byte name component is too long for one name. Listing that folder or reading below it
    // fails with "Invalid filename". A missing folder lists as empty rather than throwing.
    const std::string tooLong = dir.path().string() + "/" + std::string(300, 'd');
    EXPECT_EQ(errorOf([&] { folderFileNames(tooLong); }), "Invalid filename");
    EXPECT_EQ(errorOf([&] { readFile(tooLong + "/x.msg"); }), "Invalid filename");
    EXPECT_TRUE(folderFileNames(dir.file("missing")).empty());

    // Read through the folder held open: what the listing called a regular file may be
    // something else by the time it is read, and is then passed over without blocking
    // (a FIFO with no writer reads as empty).
    dir.write("GONE.pro", std::string(60, 'x'));
    dir.write("LATE.pro", std::string(60, 'x'));
    // The listing is taken when FolderFiles is constructed, so GONE.pro and LATE.pro stay in
    // names() after being swapped. GONE.pro becomes a folder and reads as nullopt. LATE.pro
    // becomes a FIFO and reads as 0 bytes without blocking.
    FolderFiles files(dir.path());
    fs::remove(dir.file("GONE.pro"));
    fs::create_directory(dir.file("GONE.pro"));
    fs::remove(dir.file("LATE.pro"));
    ::mkfifo(dir.file("LATE.pro").c_str(), 0644);
    // A map keyed by name makes the comparison independent of the listing order.
    std::map<std::string, std::optional<std::size_t>> read;
    for (std::size_t i = 0; i < files.names().size(); ++i)
        read[files.names()[i]] = files.readStart(i, header, sizeof header);
    EXPECT_EQ(read,
              (std::map<std::string, std::optional<std::size_t>>{{"GONE.pro", std::nullopt},
                                                                 {"LATE.pro", 0u},
                                                                 {"REAL.pro", 56u},
                                                                 {"ZERO.pro", std::nullopt}}));
}

// caseTwinOf returns the name of an existing entry that differs only in letter case. It returns an
// empty string when the exact name exists or when nothing matches.
TEST(Commit, aCaseTwinIsTheExistingFileThatAWriteWouldReplace) {
    TempDir dir;
    dir.write("KNIFE.PRO", std::string("x"));
    EXPECT_EQ(caseTwinOf(dir.file("knife.pro")), "KNIFE.PRO");
    EXPECT_EQ(caseTwinOf(dir.file("KNIFE.PRO")), "");
    EXPECT_EQ(caseTwinOf(dir.file("fork.pro")), "");
}

// What a writer killed between two renames leaves: its complete temporaries, some
// already moved, and the journal in each folder. The next comer finishes the commit.
TEST(Commit, aCommitCutOffBetweenItsRenamesIsFinishedByTheNextComer) {
    // This rebuilds the state after a kill: the two item temporaries are still present, and the
    // text temporary is already gone because its content has been renamed into pro_item.msg.
    TempDir items;
    TempDir texts;
    const std::string item = items.write("a.pro", std::string("old item"));
    const std::string other = items.write("b.pro", std::string("old b"));
    const std::string msg = texts.write("pro_item.msg", std::string("old names"));
    const std::string itemTemp = items.write(".zt-aaaaaa", std::string("new item"));
    texts.write("pro_item.msg", std::string("new names")); // renamed before the kill
    const std::string otherTemp = items.write(".zt-bbbbbb", std::string("new b"));
    // The journal has a header line, one "temporary<TAB>target" line per file, and a closing "end"
    // line. The same journal is written into both folders.
    const std::string journal = "zantor commit journal 1\n" + texts.file(".zt-cccccc") + "\t" +
                                msg + "\n" + itemTemp + "\t" + item + "\n" + otherTemp + "\t" +
                                other + "\nend\n";
    items.write(kJournalName, journal);
    texts.write(kJournalName, journal);

    // Recovery counts only the 2 of 3 pairs whose temporaries still exist. Once both folders are
    // handled, a second call finds no journal and returns nothing.
    const auto done = recoverInterruptedCommits({item, msg});
    ASSERT_EQ(done.size(), 1u); // both folders in one go: the second has no journal left
    EXPECT_NE(done[0].find("finished a save that was cut off: 2 of its 3 files"), std::string::npos)
        << done[0];
    EXPECT_EQ(readText(item), "new item");
    EXPECT_EQ(readText(other), "new b");
    EXPECT_EQ(readText(msg), "new names");
    // Recovery leaves a lock file in each folder, so those are removed before checking that no
    // temporary or journal remains.
    fs::remove(items.path() / kLockFileName);
    fs::remove(texts.path() / kLockFileName);
    EXPECT_EQ(names(items.path()), (std::vector<std::string>{"a.pro", "b.pro"}));
    EXPECT_EQ(names(texts.path()), (std::vector<std::string>{"pro_item.msg"}));
    EXPECT_TRUE(recoverInterruptedCommits({item, msg}).empty());
}

// Three journals must each be refused: one lacks its "end" line, one targets a file in another
// folder, and one names the target itself as its temporary. Each refusal yields one message, moves
// nothing and deletes the journal.
TEST(Commit, aJournalNotWholeOrPointingElsewhereMovesNothing) {
    TempDir dir;
    TempDir elsewhere;
    const std::string item = dir.write("a.pro", std::string("old"));
    const std::string temp = dir.write(".zt-aaaaaa", std::string("new"));
    const std::string far = elsewhere.write("x.pro", std::string("keep"));
    for (const std::string& journal : {
             "zantor commit journal 1\n" + temp + "\t" + item + "\n", // cut off while written
             "zantor commit journal 1\n" + temp + "\t" + far + "\nend\n",
             "zantor commit journal 1\n" + dir.file("a.pro") + "\t" + far + "\nend\n",
         }) {
        dir.write(kJournalName, journal);
        const auto done = recoverInterruptedCommits({item});
        ASSERT_EQ(done.size(), 1u);
        EXPECT_NE(done[0].find("the files are as they were before it"), std::string::npos);
        EXPECT_EQ(readText(item), "old");
        EXPECT_EQ(readText(far), "keep");
        EXPECT_FALSE(fs::exists(dir.file(kJournalName)));
    }
    // The next commit there takes the killed writer's temporary for what it is.
    commitFiles({writeOf(item, "newer")});
    // The unlocked ".zt-aaaaaa" is gone after the commit. The lock file is the one the recovery
    // runs left behind.
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".zantor.lock", "a.pro"}));
}

// A commit of several files leaves no journal behind, and one of one file writes none.
TEST(Commit, aJournalLastsOnlyWhileTheRenamesDo) {
    // After a two-file commit only the targets remain: no journal, temporary or lock file.
    TempDir dir;
    const std::string a = dir.write("a.pro", std::string("a"));
    const std::string b = dir.write("b.pro", std::string("b"));
    commitFiles({writeOf(a, "A"), writeOf(b, "B")});
    EXPECT_EQ(readText(a), "A");
    EXPECT_EQ(readText(b), "B");
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"a.pro", "b.pro"}));
}
