// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the core asks of the operating system beyond the standard library. Each system
// has its own implementation in a folder of its own beside this header.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zantor::platform {

// What tells one version of a file from another without reading it: the file itself
// (device and file number), its size, and its last modification and change times (a
// change time moves with every write and cannot be set back).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0; // nanoseconds since 1970-01-01 UTC
    std::int64_t changedNs = 0;  // the same
    bool operator==(const FileIdentity&) const = default;
};

/// The identity of the file at `path`, links followed, from one query of the system;
/// nothing when no file is there or it cannot be asked.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);

/// The identity of an open file: a file descriptor on POSIX, a HANDLE on Windows;
/// nothing when it cannot be asked.
std::optional<FileIdentity> openFileIdentity(std::intptr_t file);

/// The time now, in nanoseconds since the epoch of FileIdentity's times.
std::int64_t fileClockNowNs();

/// Asks the system to back a large buffer that is about to be filled with large pages:
/// filling tens of megabytes page by page otherwise costs a fault per small page and
/// many address-translation misses, which in a virtual machine take longer than the
/// copying itself. A hint only; nothing changes where the system has no such pages.
void preferLargePages(void* data, std::size_t size);

/// Reserves room for `count` elements in an empty `container` (a vector or string) and
/// asks for large pages for all of it, before anything is written there.
template <class Container> void reserveInLargePages(Container& container, std::size_t count) {
    container.reserve(count);
    preferLargePages(container.data(), container.capacity() * sizeof(*container.data()));
}

// What became of a try to lock a file.
enum class LockTry {
    Locked, // the lock is ours until unlockFile
    Busy,   // another process holds it
    Absent, // the lock file cannot be made or opened (a read-only folder, say)
};

/// Tries once to take an exclusive lock on the file at `path`, making the file when
/// it is not there. The system drops the lock when the process ends, however it ends,
/// so a lock left by a killed process is free again. `handle` is set when Locked.
LockTry tryLockFile(const std::filesystem::path& path, std::intptr_t& handle);
/// Drops a lock that tryLockFile took.
void unlockFile(std::intptr_t handle);

/// The user's home folder. Throws Error when the system names none.
std::filesystem::path homeFolder();

/// True when the folder can be entered and listed.
bool canEnterFolder(const std::filesystem::path& folder);

/// The program's arguments, without its own name, as UTF-8 text.
std::vector<std::string> commandLineArguments(int argc, char** argv);

/// Runs a program found on the search path (argv[0]) with the arguments, with this
/// process's standard streams, and waits for it: its exit status, or -1 when it could not
/// be started or did not end by itself.
int runProgram(const std::vector<std::string>& argv);

#ifdef _WIN32
/// One argument of a Windows command line, quoted so that the program's start-up code
/// splits it back out whole.
std::wstring commandLineArgument(const std::wstring& arg);
#endif

/// The character of each byte in the single-byte code page of that number (1250 for
/// Windows-1250), from the system's own conversion; -1 for a byte the code page leaves
/// undefined. Throws Error when the system cannot convert that code page.
std::array<std::int32_t, 256> codePageCharacters(unsigned number);

/// Lets the standard output and error streams carry the program's bytes unchanged (no
/// line-end translation) and a console show them as UTF-8.
void useBinaryStandardStreams();

} // namespace zantor::platform
