// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/system.h"

#include "common/error.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zantor::platform {

// Advises only the 2 MiB pages that lie wholly inside the buffer, so a buffer smaller than one
// aligned large page gets no advice.
void preferLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#ifdef MADV_HUGEPAGE
    // Only whole large pages inside the buffer: the advice applies to pages, and its
    // neighbours' memory is not ours to advise.
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    // Rounds the start up and the end down to 2 MiB. For example, begin 0x1F0000 with size
    // 0x500000 gives first 0x200000 and last 0x600000, so 4 MiB are advised.
    const std::uintptr_t first = (begin + kLarge - 1) & ~(kLarge - 1);
    const std::uintptr_t last = (begin + size) & ~(kLarge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

LockTry tryLockFile(const std::filesystem::path& path, std::intptr_t& handle) {
    // Creates the lock file when it is missing, with 0666 narrowed by the umask. Any failure to
    // open is reported as Absent, not as an error.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return LockTry::Absent;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno. Only EWOULDBLOCK means another holder;
        // any other flock failure counts as Absent.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? LockTry::Busy : LockTry::Absent;
    }
    // The descriptor stays open as the handle, since the lock lasts exactly as long as it does.
    handle = fd;
    return LockTry::Locked;
}

void unlockFile(std::intptr_t handle) {
    ::close(static_cast<int>(handle)); // closing drops the lock
}

std::filesystem::path homeFolder() {
    // An empty HOME is skipped like an unset one, and the password entry of the real user id is
    // tried next.
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    throw Error("Cannot find the settings store: neither XDG_CONFIG_HOME nor a home folder is set");
}

bool canEnterFolder(const std::filesystem::path& folder) {
    return ::access(folder.c_str(), R_OK | X_OK) == 0;
}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip, so the result is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void useBinaryStandardStreams() {}

namespace {

FileIdentity identityOf(const struct stat& st) {
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    // For example, 2 s and 5 ns give 2000000005.
    id.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                    static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    id.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 +
                   static_cast<std::int64_t>(st.st_ctim.tv_nsec);
    return id;
}

} // namespace

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::optional<FileIdentity> openFileIdentity(std::intptr_t file) {
    struct stat st {};
    if (::fstat(static_cast<int>(file), &st) != 0)
        return std::nullopt;
    return identityOf(st);
}

std::int64_t fileClockNowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

int runProgram(const std::vector<std::string>& argv) {
    if (argv.empty())
        return -1;
    // A copy, because posix_spawnp takes non-const char pointers, and these strings must outlive
    // the call.
    std::vector<std::string> strings = argv;
    std::vector<char*> args;
    for (std::string& a : strings)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    // A nonzero return is an error number, not -1. No file actions are given, so the child
    // inherits this process's streams and environment.
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // A child ended by a signal has no exit status, so it gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace zantor::platform
