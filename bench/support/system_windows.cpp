// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmarks' system calls on Windows (run under Wine by scripts/windows-bench.sh).
#include "common/files.h"
#include "common/system.h"
#include "support/bench_world.h"

#include <atomic>
#include <cstdlib>
#include <cwchar>
#include <windows.h>

namespace zantor::bench {

namespace fs = std::filesystem;

namespace {

// The UTF-8 text goes through pathFromUtf8 to become the wide string the W functions take.
std::wstring wide(const std::string& utf8) {
    return pathFromUtf8(utf8).wstring();
}

// The environment block of this process with `extra` ("NAME=value") put over it.
std::wstring environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::wstring> added;
    for (const std::string& e : extra)
        added.push_back(wide(e));
    // An entry counts as overridden when its text up to and including '=' matches an added entry's
    // name, ignoring case: PATH=x replaces Path=y.
    const auto overridden = [&](const wchar_t* entry) {
        for (const std::wstring& a : added) {
            const std::size_t eq = a.find(L'=');
            if (_wcsnicmp(entry, a.c_str(), eq + 1) == 0)
                return true;
        }
        return false;
    };
    std::wstring block;
    // The block is a run of NUL-terminated strings ended by an empty one; the loop stops at that
    // empty string.
    wchar_t* const current = ::GetEnvironmentStringsW();
    for (const wchar_t* e = current; *e; e += std::wcslen(e) + 1)
        if (!overridden(e))
            block.append(e).push_back(L'\0');
    ::FreeEnvironmentStringsW(current);
    // Added entries follow the kept ones, and the last NUL closes the block.
    for (const std::wstring& a : added)
        block.append(a).push_back(L'\0');
    block.push_back(L'\0');
    return block;
}

} // namespace

int runProcess(const std::vector<std::string>& argv, const fs::path& cwd,
               const std::vector<std::string>& env) {
    std::wstring commandLine;
    for (const std::string& a : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + platform::commandLineArgument(wide(a));
    std::wstring environment = environmentWith(env);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets data() of a non-const string;
    // CREATE_UNICODE_ENVIRONMENT tells it the block is wide.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(),
                          cwd.empty() ? nullptr : cwd.wstring().c_str(), &startup, &process))
        return -1;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    const bool got = ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // -1 when the exit code could not be read, as when the process could not be started.
    return got ? static_cast<int>(status) : -1;
}

std::size_t walkAndRead56(const std::string& dir) {
    std::size_t bytes = 0;
    const fs::path folder = pathFromUtf8(dir);
    WIN32_FIND_DATAW found;
    // The pattern folder\* lists every entry; a folder that cannot be opened returns 0.
    const HANDLE find = ::FindFirstFileW((folder / L"*").wstring().c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if (found.cFileName[0] == L'.')
            continue;
        const HANDLE file =
            ::CreateFileW((folder / found.cFileName).wstring().c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        // A file that cannot be opened is skipped and adds nothing.
        if (file == INVALID_HANDLE_VALUE)
            continue;
        unsigned char buf[56];
        DWORD read = 0;
        // Only a successful read adds its count.
        if (::ReadFile(file, buf, sizeof buf, &read, nullptr))
            bytes += read;
        ::CloseHandle(file);
    } while (::FindNextFileW(find, &found));
    ::FindClose(find);
    return bytes;
}

std::string selfPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // When the path does not fit, GetModuleFileNameW truncates it and returns the buffer size,
        // so only n < size means a whole path: MAX_PATH, then double, until it fits.
        const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return utf8Of(fs::path(path));
        }
        path.resize(path.size() * 2);
    }
}

fs::path makeTempFolder() {
    // The counter and the process id make each name new within the process; one that already
    // exists moves on to the next number.
    static std::atomic<unsigned> made{0};
    for (;;) {
        const fs::path folder =
            fs::temp_directory_path() / ("zantor-bench-" + std::to_string(::GetCurrentProcessId()) +
                                         "-" + std::to_string(made++));
        std::error_code ec;
        // create_directory returns false with no error when the folder exists, so the loop tries
        // the next name; any other failure aborts.
        if (fs::create_directory(folder, ec))
            return folder;
        if (ec)
            std::abort();
    }
}

} // namespace zantor::bench
