// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/system.h"

#include "common/error.h"
#include "common/windows/wide_text.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
// shellapi.h needs the types of windows.h.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

namespace zantor::platform {

namespace {

// Windows counts 100-nanosecond ticks since 1601; in nanoseconds that passes the range of
// 64 bits in 1893, so the times are given from 1970 as on other systems.
std::int64_t nsSince1970(std::uint64_t ticksSince1601) {
    // The constant counts the 100-ns ticks between the two epochs. Subtracting before multiplying
    // keeps present-day values within 64 bits: a tick count equal to the constant gives 0, and
    // 10,000,000 ticks more gives 1,000,000,000 ns. Times before 1970 come out negative.
    constexpr std::int64_t kTicksFrom1601To1970 = 116'444'736'000'000'000;
    return (static_cast<std::int64_t>(ticksSince1601) - kTicksFrom1601To1970) * 100;
}

} // namespace

// Large pages need a privilege that users rarely hold: small pages it is.
void preferLargePages(void*, std::size_t) {}

// Opens the lock file, or creates it, and takes an exclusive lock on its first byte without
// waiting. A sharing or lock violation means another holder and gives Busy; any other failure
// gives Absent. Only on Locked is `handle` written, and it then owns the open file until
// unlockFile closes it.
LockTry tryLockFile(const std::filesystem::path& path, std::intptr_t& handle) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? LockTry::Busy : LockTry::Absent;
    // A zeroed OVERLAPPED places the locked range at offset 0, and the counts 1 and 0 make it one
    // byte long.
    OVERLAPPED at{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        // The error is read before CloseHandle, which may overwrite the last-error value.
        const DWORD error = ::GetLastError();
        ::CloseHandle(file);
        return error == ERROR_LOCK_VIOLATION ? LockTry::Busy : LockTry::Absent;
    }
    // The file stays open, because the lock lasts only as long as this handle.
    handle = reinterpret_cast<std::intptr_t>(file);
    return LockTry::Locked;
}

void unlockFile(std::intptr_t handle) {
    ::CloseHandle(reinterpret_cast<HANDLE>(handle)); // closing drops the lock
}

std::filesystem::path homeFolder() {
    // An unset USERPROFILE and an empty one both count as missing.
    if (const wchar_t* home = ::_wgetenv(L"USERPROFILE"); home && *home)
        return home;
    throw Error("Cannot find the settings store: neither XDG_CONFIG_HOME nor a home folder is set");
}

bool canEnterFolder(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    // A path that does not exist or cannot be queried yields INVALID_FILE_ATTRIBUTES and so false.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The narrow arguments are in the system's 8-bit code page; the wide command line holds
// every character.
std::vector<std::string> commandLineArguments(int, char**) {
    int count = 0;
    // Index 0 is the program itself and is skipped. If splitting fails, words is null and the
    // result is empty.
    wchar_t** words = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; words && i < count; ++i)
        args.push_back(utf8FromWide(words[i]));
    ::LocalFree(words);
    return args;
}

// Binary mode stops the run time from turning "\n" into "\r\n", and the UTF-8 output code page
// lets a console show the UTF-8 that the program writes.
void useBinaryStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

// The handle stays open and belongs to the caller. Both queries must succeed, or nothing is
// returned. The volume serial number and the file index together identify the file, and size and
// times are joined from their 32-bit halves.
std::optional<FileIdentity> openFileIdentity(std::intptr_t handle) {
    const auto file = reinterpret_cast<HANDLE>(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (::GetFileInformationByHandle(file, &info) == 0 ||
        ::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic) == 0)
        return std::nullopt;
    // Joins two 32-bit halves: high 1 and low 5 give 4,294,967,301.
    const auto wide = [](DWORD high, DWORD low) {
        return std::uint64_t{high} << 32 | std::uint64_t{low};
    };
    FileIdentity id;
    id.device = info.dwVolumeSerialNumber;
    id.file = wide(info.nFileIndexHigh, info.nFileIndexLow);
    id.size = wide(info.nFileSizeHigh, info.nFileSizeLow);
    id.modifiedNs =
        nsSince1970(wide(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    // ChangeTime comes from the second query and also moves when only the file's metadata changes,
    // which the last-write time does not track.
    id.changedNs = nsSince1970(static_cast<std::uint64_t>(basic.ChangeTime.QuadPart));
    return id;
}

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder, so folders get an identity
// too.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    // Asking only for the attributes lets them be read also of a file that another
    // program holds open.
    const HANDLE file = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // The handle is closed whether or not the query succeeded.
    auto id = openFileIdentity(reinterpret_cast<std::intptr_t>(file));
    ::CloseHandle(file);
    return id;
}

// Uses the same clock and epoch as the file times above, so the result compares directly with
// modifiedNs and changedNs.
std::int64_t fileClockNowNs() {
    FILETIME now{};
    ::GetSystemTimePreciseAsFileTime(&now);
    return nsSince1970(std::uint64_t{now.dwHighDateTime} << 32 | std::uint64_t{now.dwLowDateTime});
}

std::wstring commandLineArgument(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them.
    out.append(slashes * 2, L'\\');
    return out + L"\"";
}

// Runs argv[0] with the rest as its arguments and waits for it to end. It returns the exit code,
// or -1 for an empty argv, a failed start or an unreadable exit code.
int runProgram(const std::vector<std::string>& argv) {
    if (argv.empty())
        return -1;
    std::wstring line;
    for (const std::string& a : argv)
        line += (line.empty() ? L"" : L" ") + commandLineArgument(wideFromUtf8(a));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // With no application name, the program is the first word of the line. CreateProcessW may
    // write into the line buffer, so a mutable string is passed.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool ended = GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // An exit code above the int range turns negative in the cast.
    return ended ? static_cast<int>(code) : -1;
}

} // namespace zantor::platform
